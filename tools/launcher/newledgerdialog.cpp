#include "newledgerdialog.h"

#include "platform/messagebox.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/passwordfield.h"
#include "platform/widgets/twips.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora::launcher {
namespace {

const QString kTitle = QStringLiteral("创建帐本");
// The login dialog takes at most this many password characters; a longer
// password could never be typed there.
constexpr int kPasswordMaxLength = 10;

QRect at(double left, double top, double width, double height) { return twipsRect(left, top, width, height); }

// The command as shown in `width` pixels of `fm`: on one line when it fits,
// else the tool and its folder on the first and the two words to replace on
// the second; a folder too long even for a line of its own loses its first
// parts ("…/share/velmora-books"). Never broken inside a word.
QString commandLines(const QString &dir, const QFontMetrics &fm, int width)
{
    const QString tool = QStringLiteral("velmora-newledger");
    const QString words = QStringLiteral("用户名称 密码");
    const auto quoted = [](const QString &d) { return QStringLiteral("\"%1\"").arg(d); };
    const QString whole = QStringLiteral("%1 %2 %3").arg(tool, quoted(dir), words);
    if (fm.horizontalAdvance(whole) <= width)
        return whole;
    QString shown = dir;
    QStringList parts = dir.split(u'/', Qt::SkipEmptyParts);
    while (fm.horizontalAdvance(tool + u' ' + quoted(shown)) > width && parts.size() > 1) {
        parts.removeFirst();
        shown = QStringLiteral("…/") + parts.join(u'/');
    }
    return QStringLiteral("%1 %2\n%3").arg(tool, quoted(shown), words);
}

QLineEdit *makeField(QWidget *parent, const char *name, QLabel *label, const QRect &geometry)
{
    // The accessible name is the label's text without its access-key mark.
    QLineEdit *t = makeTextBox(parent, name, label->text().section(QLatin1Char('('), 0, 0), geometry);
    label->setBuddy(t);
    return t;
}

} // namespace

NewLedgerDialog::NewLedgerDialog(const QString &dataDir, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewLedgerDialog"));
    setWindowTitle(kTitle);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(twipsToPx(7200, 4860));

    const QString dir = QDir::toNativeSeparators(dataDir);
    lblExplain = makeLabel(this, "lblExplain",
                           QStringLiteral("帐本目录 %1 中还没有帐本文件 ace_ini.ycd。\n"
                                          "请输入新帐本的用户名称和密码，登录时要用到它们。\n"
                                          "也可以在终端中用建帐工具创建：")
                               .arg(dir),
                           at(360, 240, 6480, 1200));
    lblExplain->setWordWrap(true);
    lblExplain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The command never breaks inside a word ("用户名称", "密码"), however
    // long the folder; the whole of it is in the tooltip.
    const QString command = QStringLiteral("velmora-newledger \"%1\" 用户名称 密码").arg(dir);
    lblCommand = makeLabel(this, "lblCommand", QString(), at(360, 1500, 6480, 600));
    lblCommand->setTextFormat(Qt::PlainText);
    lblCommand->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCommand->setText(commandLines(dir, lblCommand->fontMetrics(), lblCommand->contentsRect().width()));
    lblCommand->setToolTip(command);
    lblCommand->setAccessibleName(QStringLiteral("建帐工具命令"));
    lblCommand->setAccessibleDescription(command);
    lblCommand->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    lblLabels[0] = makeLabel(this, "lblLabels(0)", QStringLiteral("用户名称(&U):"), at(360, 2370, 1500, 270));
    txtUserName = makeField(this, "txtUserName", lblLabels[0], at(1980, 2325, 3000, 345));
    switchInputMethodOff(txtUserName);
    lblLabels[1] = makeLabel(this, "lblLabels(1)", QStringLiteral("密码(&P):"), at(360, 2910, 1500, 270));
    txtPassword = makeField(this, "txtPassword", lblLabels[1], at(1980, 2865, 3000, 345));
    makePasswordField(txtPassword, kPasswordMaxLength);
    lblLabels[2] = makeLabel(this, "lblLabels(2)", QStringLiteral("确认密码(&C):"), at(360, 3450, 1500, 270));
    txtConfirm = makeField(this, "txtConfirm", lblLabels[2], at(1980, 3405, 3000, 345));
    makePasswordField(txtConfirm, kPasswordMaxLength);

    cmdOK = makeControl<QPushButton>(this, "cmdOK", at(3960, 4140, 1260, 390), QStringLiteral("创建"));
    cmdOK->setDefault(true);
    cmdCancel = makeControl<QPushButton>(this, "cmdCancel", at(5460, 4140, 1260, 390), QStringLiteral("取消"));

    chainTabOrder({txtUserName, txtPassword, txtConfirm, cmdOK, cmdCancel});
    txtUserName->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

NewUser NewLedgerDialog::user() const { return {txtUserName->text(), txtPassword->text()}; }

void NewLedgerDialog::cmdOK_Click()
{
    // The login dialog compares the name exactly as typed, so blanks at
    // either end would make a name nobody can sign in with by accident.
    const QString name = txtUserName->text();
    QLineEdit *wrong = nullptr;
    if (name.trimmed().isEmpty()) {
        msgBox(QStringLiteral("请输入用户名称。"), kTitle);
        wrong = txtUserName;
    } else if (name.trimmed() != name) {
        msgBox(QStringLiteral("用户名称的开头和结尾不能有空格。"), kTitle);
        wrong = txtUserName;
    } else if (txtPassword->text().isEmpty()) {
        msgBox(QStringLiteral("请输入密码。"), kTitle);
        wrong = txtPassword;
    } else if (txtPassword->text() != txtConfirm->text()) {
        msgBox(QStringLiteral("两次输入的密码不一致，请重新输入。"), kTitle);
        txtConfirm->clear();
        wrong = txtConfirm;
    }
    if (wrong) {
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    accept();
}

std::optional<NewUser> askNewUser(const QString &dataDir)
{
    NewLedgerDialog dialog(dataDir);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.user();
}

} // namespace velmora::launcher
