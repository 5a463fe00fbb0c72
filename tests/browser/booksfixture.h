#pragma once
// What the browser tests share: a real ledger in a temporary working
// directory, the clock pinned at 2026-12-12 10:00, recorded boxes, and the
// browser and the entry editor registered as the program registers them.
#include "browser/frmbooks.h"
#include "entries/frmset.h"
#include "platform/appinfo.h"
#include "platform/widgets/flexgrid.h"
#include "platform/widgets/forms.h"
#include "testsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace velmora::test {

struct Entry {
    QString title;
    QString money; // SQL literal: a number or NULL
    QString date;
    QString place;
    QString kind;
};

class BooksFixture {
public:
    BooksFixture()
    {
        dir.createLedger();
        forms().reset();
        forms().registerForm(formName(kFrmBooks), Forms::Kind::MdiChild, [] { return new FrmBooks; });
        forms().registerForm(formName(kFrmSet), Forms::Kind::MdiChild, [] { return new FrmSet; });
    }
    ~BooksFixture() { forms().reset(); }

    void add(const QList<Entry> &entries) const
    {
        for (const Entry &e : entries)
            execFile(dir.ledgerPath(), QString("insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('%1',%2,'%3','%4','%5')")
                                           .arg(e.title, e.money, e.date, e.place, e.kind));
    }

    FrmBooks *open() const
    {
        auto *w = qobject_cast<FrmBooks *>(forms().show(formName(kFrmBooks)));
        return w;
    }
    static QWidget *books() { return forms().find(formName(kFrmBooks)); }
    static FlexGrid *grid() { return forms().control<FlexGrid>(formName(kFrmBooks), "MSHFlexGrid1"); }
    static QString label(const char *name) { return forms().control<QLabel>(formName(kFrmBooks), name)->text(); }
    static void click(const char *button)
    {
        QTest::mouseClick(forms().control<QPushButton>(formName(kFrmBooks), button), Qt::LeftButton);
    }
    // Column 1 of every data row.
    static QStringList ids()
    {
        QStringList out;
        for (int r = 1; r < grid()->Rows(); ++r)
            out << grid()->TextMatrix(r, 1);
        return out;
    }

    TempWorkDir dir;
    RecordingBoxes boxes;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
};

} // namespace velmora::test
