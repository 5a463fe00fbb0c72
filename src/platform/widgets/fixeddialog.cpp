#include "fixeddialog.h"

#include "forms.h"
#include "twips.h"

#include <QCloseEvent>

namespace velmora {

FixedDialog::FixedDialog(const QString &formName, double widthTwips, double heightTwips)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      formName_(formName)
{
    setSizeGripEnabled(false);
    setFixedSize(twipsToPx(widthTwips, heightTwips));
}

void FixedDialog::reject()
{
    if (forms().find(formName_) == this)
        forms().unload(formName_);
    else
        close();
}

void FixedDialog::closeEvent(QCloseEvent *e)
{
    // The close box comes here without passing through unload(): forget the
    // instance as well. (Within unload() it is already forgotten, and the
    // nested close() is a no-op while this one runs.)
    if (forms().find(formName_) == this)
        forms().unload(formName_);
    // Not QDialog::closeEvent: that would route back through reject().
    e->accept();
}

} // namespace velmora
