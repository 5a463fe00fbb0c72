// The faces the forms are designed with resolve to installed ones, and every
// Chinese caption of every form has glyphs (no boxes).
#include "appfixture.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Checks that the faces the forms are designed with resolve to installed families, and that every
// non-ASCII character in the forms' captions has a glyph. checkTexts gathers each form's title and
// the texts of its labels, buttons and group boxes, each with its own font, and passes every
// character to hasGlyph. hasGlyph tries the font itself, then its substitutes, then Noto Sans CJK
// SC. The login form is checked before signing in; the editor and the browser are opened from the
// main window before they are checked.
bool hasGlyph(const QFont &font, char32_t c)
{
    if (QFontMetrics(font).inFontUcs4(c))
        return true;
    // Qt falls back through the substitutes, then through the CJK face.
    const QStringList fallbacks = QFont::substitutes(font.family()) + QStringList{"Noto Sans CJK SC"};
    for (const QString &family : fallbacks)
        if (QFontMetrics(QFont(family)).inFontUcs4(c))
            return true;
    return false;
}

void checkTexts(QWidget *form)
{
    // The title is measured in the form's font and each child's text in that child's font, so a
    // control with a different face is checked in that face.
    QList<QPair<QString, QFont>> texts{{form->windowTitle(), form->font()}};
    for (auto *l : form->findChildren<QLabel *>())
        texts.append({l->text(), l->font()});
    for (auto *b : form->findChildren<QAbstractButton *>())
        texts.append({b->text(), b->font()});
    for (auto *g : form->findChildren<QGroupBox *>())
        texts.append({g->title(), g->font()});
    // QVERIFY2 returns only from checkTexts, so the first missing glyph ends the check of this
    // form and leaves the rest of its texts unchecked.
    for (const auto &[text, font] : texts)
        for (const char32_t c : text.toUcs4())
            if (c > 0x7F)
                QVERIFY2(hasGlyph(font, c), qPrintable(QStringLiteral("%1 in \"%2\" (%3) has no glyph")
                                                           .arg(QString::fromUcs4(&c, 1), text, font.family())));
}

} // namespace

class TstFonts : public QObject {
    Q_OBJECT
private slots:
    void designFacesResolve_data();
    void designFacesResolve();
    void everyCaptionHasGlyphs();
};

void TstFonts::designFacesResolve_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("installed");
    QTest::newRow("宋体 is a Song face") << "宋体" << "Noto Serif CJK SC";
    QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "DejaVu Sans";
}

void TstFonts::designFacesResolve()
{
    QFETCH(QString, design);
    QFETCH(QString, installed);
    AppFixture app; // sets up the substitutions as the program does
    // Checked first, so that a missing family fails with its name and not as a mismatch in the
    // next compare.
    QVERIFY2(QFontDatabase::families().contains(installed), qPrintable(installed + " is not installed"));
    // QFontInfo gives the family actually matched. For example, "宋体" at 9 points must come out as
    // Noto Serif CJK SC.
    QCOMPARE(QFontInfo(QFont(design, 9)).family(), installed);
}

void TstFonts::everyCaptionHasGlyphs()
{
    AppFixture app;
    checkTexts(app.form(kFrmLogin));
    app.signIn("admin", "123");
    // Command2 opens kFrmSet and Command1 opens kFrmBooks, so that both exist for the loop.
    app.click(kMDIForm1, "Command2");
    app.click(kMDIForm1, "Command1");
    for (const char16_t *name : {kMDIForm1, kFrmSet, kFrmBooks})
        checkTexts(app.form(name));
    // A failure inside checkTexts returns only from that call, so the loop goes on to later forms;
    // this line ends the slot on any failure already recorded.
    QVERIFY(!QTest::currentTestFailed());
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
