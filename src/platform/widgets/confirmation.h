#pragma once
// Yes/no questions before something that cannot be taken back (emptying the
// bin, undoing an import). Behind an interface so that tests answer them;
// the box in use holds a CancelScope, so ending the program answers 取消.
#include <QString>

class QWidget;

namespace velmora {

class Confirmations {
public:
    virtual ~Confirmations() = default;
    // True for 确定, false for 取消.
    virtual bool confirm(QWidget *parent, const QString &question) = 0;
};

// The questions in use: Qt's message box until something is installed.
Confirmations &confirmations();
// Installs `c` (not owned); nullptr restores the message box.
void setConfirmations(Confirmations *c);

inline bool confirmed(const QString &question, QWidget *parent = nullptr)
{
    return confirmations().confirm(parent, question);
}

} // namespace velmora
