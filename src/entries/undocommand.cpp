#include "undocommand.h"

#include "data/entryfields.h"
#include "entries/frmrecyclebin.h"
#include "entries/frmset.h"
#include "journal/undo.h"
#include "platform/appinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/confirmation.h"
#include "platform/widgets/forms.h"

namespace velmora {

void undoLastAction(QWidget *parent)
{
    const auto out = journal::undoNewest(journal::currentLedgerPath(), [parent](int count) {
        return confirmed(journal::undoImportQuestion(count), parent);
    });
    using R = journal::UndoOutcome::Result;
    if (out.result == R::Declined)
        return;
    msgBox(out.message, QString::fromUtf16(data::kOutcomeTitle), MsgIcon::None);
    refreshRecycleBin(); // a change set aside stays in the bin; a delete undone leaves it
    if (out.result != R::Done)
        return;
    if (auto *editor = qobject_cast<FrmSet *>(forms().find(formName(kFrmSet))))
        editor->entriesTakenBack(out.touched);
    // The browser's totals are stale now, as after a Submit.
    forms().unload(formName(kFrmBooks));
    forms().unload(formName(kFrmStats));
}

} // namespace velmora
