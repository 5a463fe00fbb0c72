// The forms on a high-DPI screen. Positions are designed in twips and go
// through the logical DPI, and Qt scales logical pixels by the screen's
// device pixel ratio; either way a form at 192 DPI must be the 96-DPI form
// at twice the size, with every control inside its form and no text cut.
// Run three times by CTest: a 96-DPI screen, a 192-DPI screen as Qt scales
// it (device pixel ratio 2), and a 192-DPI screen with Qt's scaling off
// (logical DPI 192). VELMORA_EXPECT_SCALE says which.
#include "appfixture.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

double expectedScale() { return qEnvironmentVariable("VELMORA_EXPECT_SCALE", QStringLiteral("1")).toDouble(); }

// Device pixels per 96-DPI pixel, as this run sees it.
double scale(QWidget *w) { return logicalDpi() / 96.0 * w->devicePixelRatioF(); }

QRect devicePx(const QRect &r, double f)
{
    return QRect(qRound(r.x() * f), qRound(r.y() * f), qRound(r.width() * f), qRound(r.height() * f));
}

void openEveryForm(AppFixture &app)
{
    app.signIn(QStringLiteral("admin"), QStringLiteral("123"));
    app.click(kMDIForm1, QStringLiteral("Command1")); // the browser
    app.click(kMDIForm1, QStringLiteral("Command2")); // the entry editor
    forms().showAndFocus(formName(kFrmEdit));
    forms().show(formName(kFrmAbout));
    QApplication::processEvents();
}

// The form's own named controls, not those of forms nested in it.
QList<QWidget *> ownControls(QWidget *form)
{
    QList<QWidget *> out;
    for (QWidget *c : form->findChildren<QWidget *>())
        if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")) &&
            forms().owningForm(c) == form && c->isVisibleTo(form))
            out << c;
    return out;
}

} // namespace

class TstHighDpi : public QObject {
    Q_OBJECT
private slots:
    void screenIsAsConfigured();
    void designedGeometryScales_data();
    void designedGeometryScales();
    void nothingOutsideOrCut_data();
    void nothingOutsideOrCut();
};

void TstHighDpi::screenIsAsConfigured()
{
    AppFixture app;
    QWidget *login = app.form(kFrmLogin);
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QCOMPARE(scale(login), expectedScale());
    // One inch is one inch in device pixels, whichever way the scale comes.
    QCOMPARE(qRound(twipsToPx(1440) * login->devicePixelRatioF()), qRound(96 * expectedScale()));
    const QImage shot = login->grab().toImage();
    QCOMPARE(shot.size(), login->size() * login->devicePixelRatioF());
}

void TstHighDpi::designedGeometryScales_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control"); // empty: the form's client area
    QTest::addColumn<QRectF>("twips");
    // As designed.
    QTest::newRow("login dialog") << "frmLogin" << "" << QRectF(0, 0, 5790, 3900);
    QTest::newRow("login user name") << "frmLogin" << "txtUserName" << QRectF(2130, 1200, 2325, 345);
    QTest::newRow("login password") << "frmLogin" << "txtPassword" << QRectF(2130, 1845, 2325, 345);
    QTest::newRow("login OK") << "frmLogin" << "cmdOK" << QRectF(1800, 2640, 1140, 390);
    QTest::newRow("login cancel") << "frmLogin" << "cmdCancel" << QRectF(3240, 2640, 1140, 390);
    QTest::newRow("login link") << "frmLogin" << "HyperLink1" << QRectF(720, 3360, 4410, 195);
    QTest::newRow("editor ID") << "frmSet" << "ID" << QRectF(1800, 600, 975, 375);
    QTest::newRow("editor kind") << "frmSet" << "Combo1" << QRectF(6800, 600, 1815, 300);
    QTest::newRow("editor title") << "frmSet" << "Text1" << QRectF(1800, 1500, 3255, 375);
    QTest::newRow("editor date") << "frmSet" << "TextDate" << QRectF(1800, 2700, 3255, 375);
    QTest::newRow("editor place") << "frmSet" << "Text3" << QRectF(6800, 2700, 3255, 375);
    QTest::newRow("editor submit") << "frmSet" << "Command1" << QRectF(6720, 3720, 3135, 495);
    QTest::newRow("password change") << "frmEdit" << "" << QRectF(0, 0, 4935, 4575);
    QTest::newRow("password change user") << "frmEdit" << "Text4" << QRectF(1680, 720, 2535, 375);
}

void TstHighDpi::designedGeometryScales()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QRectF, twips);
    AppFixture app;
    openEveryForm(app);
    if (form == QLatin1String("frmLogin")) {
        // The login dialog is gone once signed in; a fresh one to measure.
        forms().show(form);
        QApplication::processEvents();
    }
    QWidget *f = forms().find(form);
    QVERIFY(f);
    QWidget *w = control.isEmpty() ? f : forms().control<QWidget>(form, control);
    QVERIFY(w);
    const QRect actual = control.isEmpty() ? w->rect() : w->geometry();
    // 15 twips to the pixel at 96 DPI; each edge may be off by the
    // rounding to whole pixels (logical ones, when Qt does the scaling).
    const QRect device = devicePx(actual, w->devicePixelRatioF());
    const QRectF wanted(twips.x() / 15 * expectedScale(), twips.y() / 15 * expectedScale(),
                        twips.width() / 15 * expectedScale(), twips.height() / 15 * expectedScale());
    const double slack = 0.5 * w->devicePixelRatioF() + 0.01;
    const auto near = [slack](double a, double b) { return std::abs(a - b) <= slack; };
    QVERIFY2(near(device.x(), wanted.x()) && near(device.y(), wanted.y()) && near(device.width(), wanted.width()) &&
                 near(device.height(), wanted.height()),
             qPrintable(QDebug::toString(device) + QStringLiteral(" for ") + QDebug::toString(wanted)));
}

void TstHighDpi::nothingOutsideOrCut_data()
{
    QTest::addColumn<QString>("form");
    for (const char16_t *f : {kFrmLogin, kMDIForm1, kFrmBooks, kFrmSet, kFrmEdit, kFrmAbout})
        QTest::newRow(qPrintable(formName(f))) << formName(f);
}

void TstHighDpi::nothingOutsideOrCut()
{
    QFETCH(QString, form);
    AppFixture app;
    openEveryForm(app);
    if (form == formName(kFrmLogin)) {
        forms().show(form);
        QApplication::processEvents();
    }
    QWidget *f = forms().find(form);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f->window()));

    // The whole form on view: the main window and the dialogs on the
    // screen, the child forms inside the main window's MDI area.
    QWidget *frame = forms().frameOf(f);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()),
                 qPrintable(QDebug::toString(sub->geometry()) + QStringLiteral(" in ") + QDebug::toString(area)));
    } else {
        const QRect screen = f->screen()->availableGeometry();
        QVERIFY2(screen.contains(frame->frameGeometry()),
                 qPrintable(QDebug::toString(frame->frameGeometry()) + QStringLiteral(" on ") + QDebug::toString(screen)));
    }

    for (QWidget *c : ownControls(f)) {
        const QRect inForm(c->mapTo(f, QPoint(0, 0)), c->size());
        QVERIFY2(f->rect().contains(inForm), qPrintable(c->objectName() + QStringLiteral(" at ") + QDebug::toString(inForm)));

        // One-line texts fit their controls; the fonts grow with the DPI
        // just as the controls do.
        int need = 0;
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && !l->text().contains(QLatin1Char('\n')))
            need = l->fontMetrics().horizontalAdvance(QString(l->text()).remove(QLatin1Char('&'))) + l->margin() * 2
                + qMax(0, l->indent());
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        QVERIFY2(need <= c->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(c->objectName()).arg(need).arg(c->width())));
    }
}

QTEST_MAIN(TstHighDpi)
#include "tst_highdpi.moc"
