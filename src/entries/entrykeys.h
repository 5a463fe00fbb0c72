#pragma once
// Keyboard helpers of the entry editor.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace velmora {

// Enter in a linked field gives the focus to the next field (from the last
// one to the submit button) so an entry can be typed title, amount, place
// and submitted without the mouse. The key itself is neither eaten nor
// changed: it still reaches the field it was pressed in.
class EnterChain : public QObject {
public:
    explicit EnterChain(QObject *parent = nullptr) : QObject(parent) {}
    void link(QWidget *field, QWidget *next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::map<QObject *, QPointer<QWidget>> next_;
};

// Tab and Shift+Tab leave a watched widget by the form's own tab order. The
// date picker would otherwise spend Tab walking its year, month, day and time
// sections, and the date field could only be left with the mouse.
class TabLeaves : public QObject {
public:
    using Move = std::function<void(bool forward)>;
    TabLeaves(Move move, QObject *parent = nullptr) : QObject(parent), move_(std::move(move)) {}
    void watch(QObject *o) { o->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Move move_;
};

} // namespace velmora
