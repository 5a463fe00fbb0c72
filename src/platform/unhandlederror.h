#pragma once
// An error that no routine catches (HasRows, the browser's own query). It
// travels up to the event handler that started the work, which ends there;
// the handler's guard reports it and the program keeps running.
#include <QString>
#include <stdexcept>

namespace velmora {

class UnhandledError : public std::runtime_error {
public:
    UnhandledError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString &description() const { return description_; }

private:
    int number_;
    QString description_;
};

// Application title shown on boxes that have no title of their own.
QString applicationTitle();

// The text of the box that reports an unhandled error.
QString unhandledErrorText(int number, const QString &description);

// Shows the unhandled-error box for `e`.
void reportUnhandled(const UnhandledError &e);

// Runs `handler`; an UnhandledError ends it at the failing step and is
// reported. Use it around every event handler that reaches the database.
template <typename F>
void guarded(F &&handler)
{
    try {
        handler();
    } catch (const UnhandledError &e) {
        reportUnhandled(e);
    }
}

} // namespace velmora
