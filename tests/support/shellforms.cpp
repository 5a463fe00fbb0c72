/*
 * Provides a form registry holding only four real forms, each built fresh by its own factory: the
 * login dialog, the main window and the about box as top-level forms, and FrmEdit as an MDI child.
 * It also runs pending deferred deletions on demand.
 */
#include "shellforms.h"

#include "platform/appinfo.h"
#include "platform/widgets/forms.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

#include <QCoreApplication>

namespace velmora::test {

void registerShellForms()
{
    Forms &f = forms();
    f.reset();
    f.registerForm(formName(kFrmLogin), Forms::Kind::TopLevel, [] { return new FrmLogin; });
    f.registerForm(formName(kMDIForm1), Forms::Kind::TopLevel, [] { return new MDIForm1; });
    f.registerForm(formName(kFrmAbout), Forms::Kind::TopLevel, [] { return new FrmAbout; });
    f.registerForm(formName(kFrmEdit), Forms::Kind::MdiChild, [] { return new FrmEdit; });
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace velmora::test
