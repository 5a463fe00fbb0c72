#pragma once
// What every window of the program and of its tools needs before the first
// one opens: the faces the forms are designed with mapped to installed ones,
// and Qt's own texts (button captions, context menus, calendar names) in
// Simplified Chinese whatever the system's locale, since the program is
// Chinese by design.
#include <QStringList>

namespace velmora {

// Installs the font substitutions and Qt's Chinese translation (once; a
// second call only checks again). Answers what is missing, one line each,
// empty when all is in place; the caller decides how loudly to fail.
QStringList installAppEnvironment();

// The faces the design faces are drawn with; all must be installed.
QStringList requiredFontFamilies();

// Loads Qt's own Simplified Chinese translation (qtbase_zh_CN.qm) from
// `dir` into the application; false when it is not there.
bool installQtTranslation(const QString &dir);

} // namespace velmora
