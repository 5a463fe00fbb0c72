#include "clock.h"

namespace velmora {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override
    {
        QDateTime t = QDateTime::currentDateTime();
        // The ledger stores whole seconds; dropping the milliseconds here
        // keeps a value read back from the file equal to the one written.
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        return t;
    }
};

SystemClock g_system;
Clock *g_clock = nullptr;

} // namespace

Clock &clock() { return g_clock ? *g_clock : g_system; }
void setClock(Clock *c) { g_clock = c; }

} // namespace velmora
