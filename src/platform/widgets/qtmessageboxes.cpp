/*
 * Shows a message as a modal QMessageBox with one OK button, parented to the active window, and
 * shows nothing once quitting has been requested.
 */
#include "qtmessageboxes.h"

#include "platform/quitguard.h"
#include "platform/unhandlederror.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

void QtMessageBoxes::show(const QString &text, const QString &title, MsgIcon icon)
{
    if (quitRequested())
        return;
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    if (icon == MsgIcon::Information)
        qIcon = QMessageBox::Information;
    else if (icon == MsgIcon::Critical)
        qIcon = QMessageBox::Critical;
    QMessageBox box(qIcon, title.isEmpty() ? applicationTitle() : title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Plain text, so the message is shown exactly as given and never parsed as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace velmora
