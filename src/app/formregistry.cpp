#include "application.h"

#include "browser/frmbooks.h"
#include "entries/frmrecyclebin.h"
#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/forms.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "stats/frmstats.h"
#include "transfer/ui/transfermenu.h"
#include "users/frmedit.h"
#include "users/frmlogin.h"

namespace velmora {
namespace {

// The entries behind a figure of the statistics window, in the browser:
// opened as 我的帐本 opens it when it is not open, then on the entries the
// figure counts, with its find bar showing the period and the group.
void showEntries(const data::EntryFilter &filter)
{
    guarded([&] {
        const QString name = formName(kFrmBooks);
        const bool wasOpen = forms().find(name) != nullptr;
        auto *books = qobject_cast<FrmBooks *>(forms().showAndFocus(name));
        if (!books)
            return;
        if (!wasOpen)
            books->setWindowTitle(QStringLiteral("我的帐本"));
        books->showFiltered(filter);
    });
}

FrmStats *newStats()
{
    auto *stats = new FrmStats;
    QObject::connect(stats, &FrmStats::entriesRequested, stats, [](const data::EntryFilter &f) { showEntries(f); });
    return stats;
}

} // namespace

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
    f.registerForm(formName(kFrmStats), K::MdiChild, [] { return newStats(); });
    f.registerForm(formName(kFrmRecycleBin), K::MdiChild, [] { return new FrmRecycleBin; });
    transfer::registerTransferForms();
}

} // namespace velmora
