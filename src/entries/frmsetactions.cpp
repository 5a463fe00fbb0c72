// The editor's three buttons: Submit, Delete and New.
#include "frmset.h"

#include "data/mdlsql.h"
#include "journal/actionrecord.h"
#include "entries/entrytexts.h"
#include "entries/frmrecyclebin.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/longtext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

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
    refreshRecycleBin(); // the bin shows what the journal now holds
}

// The entry number the statement will name, when it names one at all: a
// text the statement refuses, or one that is no whole number, matches no
// entry and so has nothing to keep.
std::optional<qint64> entryNumber(const data::Statement &st, const QString &idText)
{
    if (st.refused())
        return std::nullopt;
    bool ok = false;
    const double v = idText.trimmed().toDouble(&ok);
    if (!ok || v != double(qint64(v)))
        return std::nullopt;
    return qint64(v);
}

// The safety copy is written before the statement runs; when it cannot be,
// the statement does not run and the box says why. A ledger that cannot be
// read reports as the statement would have.
bool safetyCopyWritten(const journal::ActionRecord &record, const data::DbError &e)
{
    if (!e.failed())
        return true;
    msgBox(record.ledgerFault() ? e.description : journal::refusalText(e), QString(), MsgIcon::None);
    return false;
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
        const auto st = data::statements::insertEntry(title, amount, date, place, kind);
        journal::ActionRecord record;
        if (!st.refused() && !safetyCopyWritten(record, record.beforeInsert(title, date, place, kind)))
            return;
        const bool ran = MdlSql::ExecSql(st).isEmpty();
        record.finish(ran);
        if (!ran)
            return;
        outcome(entries::kInsertedText);
    } else if (caption == t(entries::kModifyingCaption)) {
        const QString id = ledgerText(ID);
        const auto st = data::statements::updateEntry(title, amount, date, place, kind, id);
        journal::ActionRecord record;
        if (const auto n = entryNumber(st, id); n && !safetyCopyWritten(record, record.beforeChange(*n)))
            return;
        const bool ran = MdlSql::ExecSql(st).isEmpty();
        record.finish(ran);
        if (!ran)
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
    const QString id = ledgerText(ID);
    const auto st = data::statements::deleteEntry(id);
    journal::ActionRecord record;
    if (const auto n = entryNumber(st, id); n && !safetyCopyWritten(record, record.beforeDelete(*n)))
        return;
    const bool ran = MdlSql::ExecSql(st).isEmpty();
    record.finish(ran);
    if (!ran)
        return;
    outcome(entries::kDeletedText);
    Command2->hide();
    resetFields();
    setWindowTitle(t(entries::kAddingCaption));
    closeBrowser();
}

void FrmSet::entriesTakenBack(const QList<qint64> &ids)
{
    if (!modifying())
        return;
    bool ok = false;
    const qint64 id = ledgerText(ID).trimmed().toLongLong(&ok);
    if (!ok || !ids.contains(id))
        return;
    Command2->hide();
    resetFields();
    setWindowTitle(t(entries::kAddingCaption));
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
