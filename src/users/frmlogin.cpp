#include "frmlogin.h"

#include "data/entryfields.h"
#include "data/mdlsql.h"
#include "platform/appinfo.h"
#include "platform/messagebox.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/passwordfield.h"
#include "platform/widgets/twips.h"
#include "users/encodepwd.h"

#include <limits>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace velmora {
namespace {

const QColor kLightGreen(192, 255, 192);

QRect at(double left, double top, double width, double height) { return twipsRect(left, top, width, height); }

// QFont's constructor takes whole points only.
QFont pointFont(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessibleName, const QRect &geometry)
{
    QLineEdit *t = makeTextBox(parent, name, accessibleName, geometry);
    t->setFont(QFont(QStringLiteral("Verdana"), 9));
    setFieldColours(t, kLightGreen);
    return t;
}

} // namespace

FrmLogin::FrmLogin() : FixedDialog(formName(kFrmLogin), 5790, 3900)
{
    setWindowTitle(QStringLiteral("登录"));
    setFont(QFont(QStringLiteral("宋体"), 9));

    Label1 = makeLabel(this, "Label1", QStringLiteral("Velmora's 个人资料管理系统"), at(960, 360, 4575, 615));
    Label1->setFont(pointFont(QStringLiteral("Verdana"), 15.75));

    lblLabels[0] = makeLabel(this, "lblLabels(0)", QStringLiteral("用户名称(&U):"), at(945, 1230, 1080, 270));
    txtUserName = makeField(this, "txtUserName", QStringLiteral("用户名称"), at(2130, 1200, 2325, 345));
    // A user name has no length limit: never cut it at Qt's default.
    txtUserName->setMaxLength(std::numeric_limits<int>::max());
    lblLabels[0]->setBuddy(txtUserName);

    lblLabels[1] = makeLabel(this, "lblLabels(1)", QStringLiteral("密码(&P):"), at(945, 1860, 1080, 270));
    txtPassword = makeField(this, "txtPassword", QStringLiteral("密码"), at(2130, 1845, 2325, 345));
    makePasswordField(txtPassword, MdlSql::kPasswordMaxLength);
    lblLabels[1]->setBuddy(txtPassword);

    cmdOK = makeControl<QPushButton>(this, "cmdOK", at(1800, 2640, 1140, 390), QStringLiteral("登陆"));
    cmdOK->setDefault(true);

    cmdCancel = makeControl<QPushButton>(this, "cmdCancel", at(3240, 2640, 1140, 390), QStringLiteral("取消"));
    // Enter clicks whichever button has the focus, cmdOK everywhere else;
    // Esc reaches reject(), which cancels.

    HyperLink1 = makeControl<HyperLink>(this, "HyperLink1", at(720, 3360, 4410, 195));
    const QString web = QString::fromUtf16(kMakerWebAddress);
    HyperLink1->setText(QStringLiteral("了解工具更多情况，欢迎访问 ") + QString::fromUtf16(kMakerWebText)
                        + QStringLiteral("   by Velmora"));
    HyperLink1->setTarget(QUrl(web));
    HyperLink1->setFont(pointFont(QStringLiteral("MS Sans Serif"), 8.25));
    HyperLink1->setUnderline(true);
    HyperLink1->setNewLinkColour(QColor(192, 0, 0));
    HyperLink1->setVisitedLinkColour(QColor(128, 0, 128));
    HyperLink1->setErrorLinkColour(QColor(255, 0, 0));
    HyperLink1->setDisabledLinkColour(QColor(128, 128, 128));

    chainTabOrder({txtUserName, txtPassword, cmdOK, cmdCancel, HyperLink1});
    txtUserName->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FrmLogin::showEvent(QShowEvent *e)
{
    // Centred on the screen the dialog opens on, once it knows its size.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(s->availableGeometry().center());
        setGeometry(r);
    }
    FixedDialog::showEvent(e);
}

void FrmLogin::cmdOK_Click()
{
    guarded([this] {
        // Exactly as typed: no trimming, no change of case.
        const QString user = txtUserName->text();
        const QString password = txtPassword->text();
        const QString scrambled = MdlSql::EncodePwd(password);
        // A scrambled form the ledger cannot hold matches no stored password.
        if (MdlSql::IsStorablePwd(scrambled) && MdlSql::HasRows(data::statements::signIn(user, scrambled)) == 1) {
            // The main window first, so the program never stands without a
            // window; the label only once the dialog has gone.
            forms().show(formName(kMDIForm1));
            forms().unload(formName(kFrmLogin));
            if (auto *label = forms().control<QLabel>(formName(kMDIForm1), QStringLiteral("Label2")))
                label->setText(user);
        } else {
            msgBox(QStringLiteral("对不起，密码错误。"), QString::fromUtf16(data::kOutcomeTitle));
        }
    });
}

void FrmLogin::cmdCancel_Click() { forms().unload(formName(kFrmLogin)); }

} // namespace velmora
