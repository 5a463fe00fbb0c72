#pragma once
// Settings shared by the text boxes that take passwords or show a user name:
// no input method (a composition window would show what is typed and could
// slip in characters the password never meant), and for passwords a "*" for
// every character and a length limit.
#include <QColor>

class QLineEdit;

namespace velmora {

// Switches the input method off, also for a read-only field.
void switchInputMethodOff(QLineEdit *field);

// Masks the field with "*" (whatever the style's own mask character),
// limits it to `maxLength` characters and switches the input method off.
void makePasswordField(QLineEdit *field, int maxLength);

// Sets the field's background (and text) colour for every state but disabled.
void setFieldColours(QLineEdit *field, const QColor &background, const QColor &text = Qt::black);

} // namespace velmora
