#pragma once
// A separate dialog window of fixed size (no resizing, no minimise or
// maximise button) for a registered top-level form. Every way of leaving
// it (its cancel button, Esc, the close box) unloads the form, so the next
// use creates it anew.
#include <QDialog>

namespace velmora {

class FixedDialog : public QDialog {
    Q_OBJECT
public:
    // `formName` is the name the form is registered under; the client area
    // is `widthTwips` x `heightTwips`.
    FixedDialog(const QString &formName, double widthTwips, double heightTwips);

    // Unloads the form.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString formName_;
};

} // namespace velmora
