#include "frmabout.h"

#include "appicon.h"
#include "platform/appinfo.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace velmora {
namespace {

QRect at(double left, double top, double width, double height) { return twipsToPx(QRectF(left, top, width, height)); }

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

HyperLink *makeLink(QWidget *parent, const char *name, const QString &text, const QUrl &target, const QRect &geometry)
{
    auto *h = new HyperLink(parent);
    h->setObjectName(QString::fromLatin1(name));
    h->setText(text);
    h->setTarget(target);
    h->setFont(QFont(QStringLiteral("宋体"), 9));
    h->setUnderline(true);
    h->setGeometry(geometry);
    return h;
}

// A horizontal line from x1 to x2 at y (twips), `widthPx` pixels thick.
QFrame *makeLine(QWidget *parent, const char *name, const QColor &colour, double x1, double x2, double y, int widthPx)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    line->setGeometry(twipsToPx(x1), twipsToPx(y), twipsToPx(x2) - twipsToPx(x1), widthPx);
    return line;
}

} // namespace

FrmAbout::FrmAbout() : FixedDialog(formName(kFrmAbout), 5730, 3855)
{
    setWindowTitle(QStringLiteral("关于Velmora's个人管理软件"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setGeometry(QRect(QPoint(twipsToPx(2340), twipsToPx(1935)), size()));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(at(3480, 3360, 1500, 345));
    cmdOK->setDefault(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(at(240, 240, 540, 540));
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(velmoraIcon(32));

    lblDescription = makeLabel(this, "lblDescription", QStringLiteral("应用程序描述"), at(1050, 1005, 3885, 210));
    lblTitle = makeLabel(this, "lblTitle", QStringLiteral("应用程序标题"), at(1050, 240, 3885, 480));
    lblVersion = makeLabel(this, "lblVersion", QStringLiteral("版本"), at(1050, 720, 3885, 225));
    Label1 = makeLabel(this, "Label1", QStringLiteral("网站："), at(1080, 2280, 615, 255));
    Label2 = makeLabel(this, "Label2", QStringLiteral("QQ：") + QString::fromUtf16(kMakerQQ), at(3960, 2640, 1455, 255));
    Label3 = makeLabel(this, "Label3", QStringLiteral("电子邮箱："), at(1080, 2640, 975, 255));

    const QString web = QString::fromUtf16(kMakerWebAddress);
    const QString email = QString::fromUtf16(kMakerEmail);
    HyperLink1 = makeLink(this, "HyperLink1", QString::fromUtf16(kMakerWebText), QUrl(web), at(2040, 2280, 1710, 180));
    HyperLink2 = makeLink(this, "HyperLink2", email, QUrl(QStringLiteral("mailto:") + email), at(2040, 2640, 1620, 180));

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAccessibleName(QStringLiteral("应用程序描述"));
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setFont(QFont(QStringLiteral("宋体"), 9));
    RichTextBox1->setPlainText(QStringLiteral("RichTextBox1"));
    RichTextBox1->setGeometry(at(1080, 1320, 3855, 855));

    // The etched separator above the button: a white line over a grey one.
    Line1[1] = makeLine(this, "Line1(1)", QColor(0x80, 0x80, 0x80), 90, 5654, 3165, 1);
    Line1[0] = makeLine(this, "Line1(0)", QColor(0xFF, 0xFF, 0xFF), 105, 5654, 3060, 2);

    setTabOrder(cmdOK, HyperLink1);
    setTabOrder(HyperLink1, HyperLink2);
    setTabOrder(HyperLink2, RichTextBox1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { reject(); });
}

void FrmAbout::formLoad()
{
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
