#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tk {

class Form;
class Timer;

// A value that timers' ticks read and set: a control's place, visibility,
// caption or picture, a timer's own settings. A tick that read only such
// values and changed none of them would do exactly the same again while
// they stay as they are; so its timer sleeps, skipping its ticks, until one
// of them changes, and then ticks again at its next due moment, as it
// would have all along. Setting a value to what it holds reads it.
class Watched {
public:
    Watched() = default;
    ~Watched();
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    // The tick under way, if any, depends on the value.
    void read() const
    {
        if (ticking)
            noteRead();
    }
    // The same, for a getter: returns what it is given.
    template <class T> const T& read(const T& value) const
    {
        read();
        return value;
    }
    // The value is now another one.
    void changed()
    {
        ++changes;
        if (!sleepers_.empty())
            wakeSleepers();
    }

private:
    friend struct Scheduler;
    void noteRead() const;
    void wakeSleepers();

    // The timers asleep on the value.
    mutable std::vector<Timer*> sleepers_;
    static inline bool ticking = false;
    // Every change of every watched value, so that a tick knows whether it
    // changed any.
    static inline uint64_t changes = 0;
};

// Marks the tick under way, if any, as one that read or did something
// that no watched value records (the clock, a sound, a box, a file, a text
// box's text, a picture box's drawing): it runs at every interval, as does
// a tick that read no watched value at all. Every toolkit call of that kind
// says so; a handler of a window keeps its state in the controls.
void unwatched();
// The same for a value so read, which it returns.
template <class T> const T& unwatched(const T& value)
{
    unwatched();
    return value;
}

// An interval timer of a window. While Enabled with an Interval above 0,
// onTimer runs every Interval milliseconds, also while a modal window is
// open. Switching it on starts a fresh interval; setting a new Interval
// restarts the count from that moment; setting what it already holds
// changes nothing. Ticks due at the same moment fire in the order in which
// their timers were last switched on. A tick that would change nothing is
// skipped (see Watched).
class Timer {
public:
    Timer(Form* owner, int interval, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return watched_.read(interval_); }
    void setInterval(int milliseconds);
    bool Enabled() const { return watched_.read(enabled_); }
    void setEnabled(bool on);
    // Asleep on the values its last tick read, none of which has changed.
    bool isAsleep() const { return asleep_; }

    std::function<void()> onTimer;

    // Stops every timer of a window, for its unloading.
    static void stopAll(const Form* owner);

private:
    friend struct Scheduler;
    friend class Watched;
    bool runs() const;
    void schedule(bool switchedOn);

    Form* owner_;
    int interval_;
    bool enabled_;
    bool scheduled_ = false;
    bool busy_ = false;
    bool asleep_ = false;
    bool unwatched_ = false;           // its tick under way did something unwatched
    std::vector<const Watched*> read_; // what its last tick read or set
    int64_t due_ = 0;                  // microseconds on the clock
    uint64_t order_ = 0;
    Watched watched_; // its Interval and Enabled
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
