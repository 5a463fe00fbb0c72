#pragma once
// The one source of "now" for the whole program: the entry editor's date
// field, the browser's "today" and the SQL translator's Date() all read it,
// so tests can pin the time.
#include <QDateTime>

namespace velmora {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time, whole seconds
};

Clock &clock();
void setClock(Clock *c); // not owned; nullptr restores the system clock

inline QDate today() { return clock().now().date(); }

} // namespace velmora
