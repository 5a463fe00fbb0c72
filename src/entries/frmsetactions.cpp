// The editor's three buttons: Submit, Delete and New.
#include "frmset.h"

#include "data/mdlsql.h"
#include "entries/entrytexts.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"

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

void FrmSet::submit()
{
    const QString title = Text1->text();
    const QString amount = Text2->text();
    // Only truly empty fields are refused here: blanks are content, and
    // whether the amount is a number is for the statement to decide.
    if (title.isEmpty() || amount.isEmpty()) {
        msgBox(t(entries::kIncompleteText), t(entries::kIncompleteTitle), MsgIcon::None);
        return;
    }
    const QString date = data::canonicalDateTime(TextDate->Value());
    const QString caption = windowTitle();
    if (caption == t(entries::kAddingCaption)) {
        const auto st = data::statements::insertEntry(title, amount, date, Text3->text(), Combo1->currentText());
        if (MdlSql::ExecSql(st).isEmpty())
            outcome(entries::kInsertedText);
    } else if (caption == t(entries::kModifyingCaption)) {
        const auto st =
            data::statements::updateEntry(title, amount, date, Text3->text(), Combo1->currentText(), ID->text());
        if (MdlSql::ExecSql(st).isEmpty())
            outcome(entries::kUpdatedText);
        setWindowTitle(t(entries::kAddingCaption));
        Command2->hide();
    }
    resetFields();
    closeBrowser();
}

void FrmSet::deleteEntry()
{
    if (MdlSql::ExecSql(data::statements::deleteEntry(ID->text())).isEmpty())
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
