#include "application.h"

#include "browser/frmbooks.h"
#include "entries/frmrecyclebin.h"
#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/widgets/forms.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "stats/frmstats.h"
#include "transfer/ui/transfermenu.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

namespace velmora {

void registerForms()
{
    Forms &f = forms();
    using K = Forms::Kind;
    f.registerForm(formName(kFrmLogin), K::TopLevel, [] { return new FrmLogin; });
    f.registerForm(formName(kMDIForm1), K::TopLevel, [] { return new MDIForm1; });
    f.registerForm(formName(kFrmAbout), K::TopLevel, [] { return new FrmAbout; });
    f.registerForm(formName(kFrmBooks), K::MdiChild, [] { return new FrmBooks; });
    f.registerForm(formName(kFrmSet), K::MdiChild, [] { return new FrmSet; });
    f.registerForm(formName(kFrmEdit), K::MdiChild, [] { return new FrmEdit; });
    f.registerForm(formName(kFrmStats), K::MdiChild, [] { return new FrmStats; });
    f.registerForm(formName(kFrmRecycleBin), K::MdiChild, [] { return new FrmRecycleBin; });
    transfer::registerTransferForms();
}

} // namespace velmora
