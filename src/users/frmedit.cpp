#include "frmedit.h"

#include "data/entryfields.h"
#include "data/mdlsql.h"
#include "platform/appinfo.h"
#include "platform/messagebox.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/enterchain.h"
#include "platform/widgets/passwordfield.h"
#include "platform/widgets/twips.h"
#include "users/encodepwd.h"

#include <limits>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {
namespace {

const QColor kLightGrey(224, 224, 224);
const QColor kLightGreen(192, 255, 192);
const QString kTitle = QString::fromUtf16(data::kOutcomeTitle);

QRect at(double left, double top, double width, double height) { return twipsRect(left, top, width, height); }

// A text box beside its label, read aloud as the label's text.
QLineEdit *makeField(QWidget *parent, const char *name, QLabel *label, const QRect &geometry, const QColor &background)
{
    QLineEdit *t = makeTextBox(parent, name, label->text(), geometry);
    t->setFont(QFont(QStringLiteral("Verdana"), 9));
    setFieldColours(t, background);
    return t;
}

} // namespace

FrmEdit::FrmEdit()
{
    setWindowTitle(QStringLiteral("修改密码"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // Room for the controls' fixed places; the form does no resize layout.
    resize(sizeHint());

    Label4 = makeLabel(this, "Label4", QStringLiteral("用户名"), at(960, 720, 615, 255));
    Text4 = makeField(this, "Text4", Label4, at(1680, 720, 2535, 375), kLightGrey);
    // A user name has no length limit: never cut it at Qt's default.
    Text4->setMaxLength(std::numeric_limits<int>::max());
    Text4->setReadOnly(true);
    switchInputMethodOff(Text4);

    Label1 = makeLabel(this, "Label1", QStringLiteral("旧密码"), at(960, 1440, 615, 255));
    Text1 = makeField(this, "Text1", Label1, at(1680, 1440, 2535, 375), kLightGrey);
    makePasswordField(Text1, MdlSql::kPasswordMaxLength);

    Label2 = makeLabel(this, "Label2", QStringLiteral("新密码"), at(960, 2160, 615, 255));
    Text2 = makeField(this, "Text2", Label2, at(1680, 2160, 2535, 375), kLightGreen);
    makePasswordField(Text2, MdlSql::kPasswordMaxLength);

    Label3 = makeLabel(this, "Label3", QStringLiteral("确认新密码"), at(600, 2880, 975, 255));
    Text3 = makeField(this, "Text3", Label3, at(1680, 2880, 2535, 375), kLightGreen);
    makePasswordField(Text3, MdlSql::kPasswordMaxLength);

    Command1 = makeControl<QPushButton>(this, "Command1", at(2760, 3720, 1455, 375), QStringLiteral("修改"));
    // Enter on the focused button clicks it, as the Enter chain expects; it
    // is still not the form's default button.
    Command1->setAutoDefault(true);

    chainTabOrder(tabOrder());
    setFocusProxy(Text1);

    // Enter moves on: Text1, Text2, Text3, then the button.
    auto *enter = new EnterChain(this);
    enter->link(Text1, Text2);
    enter->link(Text2, Text3);
    enter->link(Text3, Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

QList<QWidget *> FrmEdit::tabOrder() const { return {Text1, Text2, Text3, Command1, Text4}; }

QSize FrmEdit::sizeHint() const { return twipsToPx(4935, 4575); }

void FrmEdit::formLoad()
{
    // The signed-in user is whoever the main window's label names.
    if (auto *user = forms().control<QLabel>(formName(kMDIForm1), QStringLiteral("Label2")))
        Text4->setText(user->text());
}

void FrmEdit::Command1_Click()
{
    guarded([this] {
        if (Text2->text() != Text3->text()) {
            msgBox(QStringLiteral("对不起，两次新密码输入不对称。"), kTitle);
            return;
        }
        const QString fresh = MdlSql::EncodePwd(Text3->text());
        if (!MdlSql::IsStorablePwd(fresh)) {
            msgBox(QStringLiteral("对不起，新密码中含有不能使用的控制字符，请换一个新密码。"), kTitle);
            return;
        }
        const QString user = Text4->text();
        const QString old = MdlSql::EncodePwd(Text1->text());
        // An old password the ledger cannot hold matches no stored one.
        if (!MdlSql::IsStorablePwd(old) || MdlSql::HasRows(data::statements::signIn(user, old)) != 1) {
            msgBox(QStringLiteral("对不起，旧密码错误。"), kTitle);
            return;
        }
        const QString failure = MdlSql::ExecSql(data::statements::changePassword(fresh, user));
        if (failure.isEmpty())
            msgBox(QStringLiteral("密码修改成功。"), kTitle);
        Text1->clear();
        Text2->clear();
        Text3->clear();
    });
}

} // namespace velmora
