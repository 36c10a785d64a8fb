#pragma once

#include <cstdint>
#include <functional>

namespace tk {

class Form;

// An interval timer of a window. While Enabled with an Interval above 0,
// onTimer runs every Interval milliseconds, also while a modal window is
// open. Switching it on starts a fresh interval; setting a new Interval
// restarts the count from that moment; setting what it already holds
// changes nothing. Ticks due at the same moment fire in the order in which
// their timers were last switched on.
class Timer {
public:
    Timer(Form* owner, int interval, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    void setInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    std::function<void()> onTimer;

    // Stops every timer of a window, for its unloading.
    static void stopAll(const Form* owner);

private:
    friend struct Scheduler;
    bool runs() const;
    void schedule(bool switchedOn);

    Form* owner_;
    int interval_;
    bool enabled_;
    bool scheduled_ = false;
    bool busy_ = false;
    int64_t due_ = 0; // microseconds on the clock
    uint64_t order_ = 0;
};

// The clock that drives every timer: real time in the program, a virtual
// clock in tests that moves only when told to.
namespace clock {

void useVirtual();
bool isVirtual();
int64_t nowMs();
// Moves the virtual clock forward and fires every tick that falls due, in
// time order, each at its own moment.
void advance(int64_t milliseconds);

} // namespace clock

} // namespace tk
