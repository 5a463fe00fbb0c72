#pragma once
// Enter in a linked field gives the focus to the next field (from the last
// one to the form's confirm button), so a form can be typed through and
// confirmed without the mouse. The key itself is neither eaten nor changed:
// it still reaches the field it was pressed in.
#include <QObject>
#include <QPointer>
#include <map>

class QWidget;

namespace velmora {

class EnterChain : public QObject {
public:
    explicit EnterChain(QObject *parent = nullptr) : QObject(parent) {}
    void link(QWidget *field, QWidget *next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::map<QObject *, QPointer<QWidget>> next_;
};

} // namespace velmora
