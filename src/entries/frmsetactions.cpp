// The editor's three buttons: Submit, Delete and New.
#include "frmset.h"

#include "data/mdlsql.h"
#include "entries/entrytexts.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/longtext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {
namespace {

QString t(const char16_t *text) { return QString::fromUtf16(text); }

void outcome(const char16_t *text) { msgBox(t(text), t(entries::kOutcomeTitle), MsgIcon::None); }

// The browser and the statistics window show totals over the whole ledger;
// closing them makes their next opening query afresh. A window that is not
// open is left alone.
void closeBrowser()
{
    forms().unload(formName(kFrmBooks));
    forms().unload(formName(kFrmStats));
}

} // namespace

// A refused statement changes nothing: the fields keep what the user typed,
// the mode stays, and the browser stays open, so that the entry can be sent
// again once the cause is mended. The error box is the only message.
void FrmSet::submit()
{
    const QString title = ledgerText(Text1);
    const QString amount = ledgerText(Text2);
    // Only truly empty fields are refused here: blanks are content, and
    // whether the amount is a number is for the statement to decide.
    if (title.isEmpty() || amount.isEmpty()) {
        msgBox(t(entries::kIncompleteText), t(entries::kIncompleteTitle), MsgIcon::None);
        return;
    }
    const QString date = data::canonicalDateTime(TextDate->Value());
    const QString place = ledgerText(Text3), kind = ledgerText(Combo1->lineEdit());
    const QString caption = windowTitle();
    if (caption == t(entries::kAddingCaption)) {
        if (!MdlSql::ExecSql(data::statements::insertEntry(title, amount, date, place, kind)).isEmpty())
            return;
        outcome(entries::kInsertedText);
    } else if (caption == t(entries::kModifyingCaption)) {
        const auto st = data::statements::updateEntry(title, amount, date, place, kind, ledgerText(ID));
        if (!MdlSql::ExecSql(st).isEmpty())
            return;
        outcome(entries::kUpdatedText);
        setWindowTitle(t(entries::kAddingCaption));
        Command2->hide();
    }
    resetFields();
    closeBrowser();
}

void FrmSet::deleteEntry()
{
    if (!MdlSql::ExecSql(data::statements::deleteEntry(ledgerText(ID))).isEmpty())
        return;
    outcome(entries::kDeletedText);
    Command2->hide();
    resetFields();
    setWindowTitle(t(entries::kAddingCaption));
    closeBrowser();
}

void FrmSet::newEntry()
{
    Command2->hide();
    ID->clear();
    Text1->clear();
    Text2->clear();
    Text3->clear();
    TextDate->setValue(clock().now());
    setWindowTitle(t(entries::kAddingCaption));
}

// The kind stays: consecutive entries are usually of the same kind.
void FrmSet::resetFields()
{
    ID->clear();
    Text1->clear();
    Text2->clear();
    TextDate->setValue(clock().now());
    Text3->clear();
}

} // namespace velmora
