/*
 * Builds the about box at fixed twip positions, filling its labels with placeholder texts that
 * formLoad replaces with the application's name, version and a description. The private helpers
 * wrap the shared control makers to give plain-text labels, underlined hyperlinks and one-colour
 * frames used as lines. 确定 closes the box by rejecting it, and showEvent puts the focus back on it
 * each time the box is shown.
 */
#include "frmabout.h"

#include "appicon.h"
#include "platform/appinfo.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace velmora {
namespace {

// Shorthand so that each control's geometry reads as the design's twip values, in left, top,
// width, height order.
QRect at(double left, double top, double width, double height) { return twipsRect(left, top, width, height); }

// Plain text, so a title or version that contains < or & shows literally rather than being read as
// markup.
QLabel *makePlainLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *l = makeLabel(parent, name, text, geometry);
    l->setTextFormat(Qt::PlainText);
    return l;
}

HyperLink *makeLink(QWidget *parent, const char *name, const QString &text, const QUrl &target, const QRect &geometry)
{
    auto *h = makeControl<HyperLink>(parent, name, geometry);
    h->setText(text);
    h->setTarget(target);
    h->setFont(QFont(QStringLiteral("宋体"), 9));
    h->setUnderline(true);
    return h;
}

// A horizontal line from x1 to x2 at y (twips), `widthPx` pixels thick.
QFrame *makeLine(QWidget *parent, const char *name, const QColor &colour, double x1, double x2, double y, int widthPx)
{
    // The width is the difference of the two rounded ends rather than the rounded span, so lines
    // that share x2 end on the same pixel whatever their x1.
    auto *line = makeControl<QFrame>(parent, name, QRect(twipsToPx(x1), twipsToPx(y), twipsToPx(x2) - twipsToPx(x1), widthPx));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    return line;
}

} // namespace

FrmAbout::FrmAbout() : FixedDialog(formName(kFrmAbout), 5730, 3855)
{
    setWindowTitle(QStringLiteral("关于Velmora's个人管理软件"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // Moves the box to 2340, 1935 twips and keeps the size that the FixedDialog constructor set.
    setGeometry(QRect(QPoint(twipsToPx(2340), twipsToPx(1935)), size()));

    cmdOK = makeControl<QPushButton>(this, "cmdOK", at(3480, 3360, 1500, 345), QStringLiteral("确定"));
    // Default button, so Enter presses 确定 unless the focused control uses Enter itself.
    cmdOK->setDefault(true);

    picIcon = makeControl<QLabel>(this, "picIcon", at(240, 240, 540, 540));
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(velmoraIcon(32));

    lblDescription = makePlainLabel(this, "lblDescription", QStringLiteral("应用程序描述"), at(1050, 1005, 3885, 210));
    lblTitle = makePlainLabel(this, "lblTitle", QStringLiteral("应用程序标题"), at(1050, 240, 3885, 480));
    lblVersion = makePlainLabel(this, "lblVersion", QStringLiteral("版本"), at(1050, 720, 3885, 225));
    Label1 = makePlainLabel(this, "Label1", QStringLiteral("网站："), at(1080, 2280, 615, 255));
    Label2 = makePlainLabel(this, "Label2", QStringLiteral("QQ：") + QString::fromUtf16(kMakerQQ), at(3960, 2640, 1455, 255));
    Label3 = makePlainLabel(this, "Label3", QStringLiteral("电子邮箱："), at(1080, 2640, 975, 255));

    const QString web = QString::fromUtf16(kMakerWebAddress);
    const QString email = QString::fromUtf16(kMakerEmail);
    HyperLink1 = makeLink(this, "HyperLink1", QString::fromUtf16(kMakerWebText), QUrl(web), at(2040, 2280, 1710, 180));
    // The e-mail link's target is the address with a mailto: scheme in front, while its shown text
    // is the bare address.
    HyperLink2 = makeLink(this, "HyperLink2", email, QUrl(QStringLiteral("mailto:") + email), at(2040, 2640, 1620, 180));

    RichTextBox1 = makeControl<QTextEdit>(this, "RichTextBox1", at(1080, 1320, 3855, 855));
    RichTextBox1->setAccessibleName(QStringLiteral("应用程序描述"));
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setFont(QFont(QStringLiteral("宋体"), 9));
    // Placeholder; formLoad replaces it with the description.
    RichTextBox1->setPlainText(QStringLiteral("RichTextBox1"));

    // The etched separator above the button: a white line over a grey one.
    Line1[1] = makeLine(this, "Line1(1)", QColor(0x80, 0x80, 0x80), 90, 5654, 3165, 1);
    // Made after its grey partner, so it is stacked above it wherever the two meet.
    Line1[0] = makeLine(this, "Line1(0)", QColor(0xFF, 0xFF, 0xFF), 105, 5654, 3060, 2);

    chainTabOrder({cmdOK, HyperLink1, HyperLink2, RichTextBox1});

    // reject() closes the dialog with a rejected result; nothing in the box needs accepting.
    connect(cmdOK, &QPushButton::clicked, this, [this] { reject(); });
}

void FrmAbout::formLoad()
{
    // The caption, title label and version are read from the application object at load time and
    // replace the constructor's placeholders.
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(QStringLiteral("关于 ") + title);
    lblVersion->setText(QStringLiteral("版本 ") + QCoreApplication::applicationVersion());
    lblTitle->setText(title);
    RichTextBox1->setPlainText(QStringLiteral("这是一款简单的小工具，如果在使用中有什么问题或者更好的建议，请联系Velmora，感谢您的支持。"));
}

void FrmAbout::showEvent(QShowEvent *e)
{
    FixedDialog::showEvent(e);
    // "确定" has the focus whenever the box opens, so Enter closes it.
    cmdOK->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace velmora
