#pragma once
// Keyboard helpers of the entry editor: the Enter chain through title,
// amount and place to the submit button (platform/widgets/enterchain.h), and
// Tab out of the date field.
#include "platform/widgets/enterchain.h"

#include <QObject>
#include <functional>

namespace velmora {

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
