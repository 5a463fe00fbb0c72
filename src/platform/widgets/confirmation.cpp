/*
 * Asks yes/no questions through a modal Qt message box unless a test has installed its own
 * Confirmations; the box registers a CancelScope, so a quit request rejects it and the answer
 * becomes 取消.
 */
#include "confirmation.h"

#include "platform/quitguard.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace velmora {
namespace {

// The outcome title of the forms' boxes.
constexpr char16_t kTitle[] = u"欢迎使用Velmora's Books";

class BoxConfirmations final : public Confirmations {
public:
    bool confirm(QWidget *parent, const QString &question) override
    {
        // Once quit is requested, no box opens and the answer is 取消.
        if (quitRequested())
            return false;
        QMessageBox box(QMessageBox::Question, QString::fromUtf16(kTitle), question, QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton *yes = box.addButton(QStringLiteral("确定"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("取消"), QMessageBox::NoRole);
        // 取消 is the default button, so pressing Enter alone does not confirm.
        box.setDefaultButton(no);
        QPointer<QMessageBox> guard(&box);
        CancelScope scope([guard] {
            if (guard)
                guard->reject();
        });
        box.exec();
        // A quit requested while the box was open counts as 取消, even if 确定 was clicked.
        return !quitRequested() && box.clickedButton() == yes;
    }
};

Confirmations *g_installed = nullptr;

} // namespace

Confirmations &confirmations()
{
    static BoxConfirmations boxes;
    return g_installed ? *g_installed : boxes;
}

void setConfirmations(Confirmations *c) { g_installed = c; }

} // namespace velmora
