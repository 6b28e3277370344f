// The hi-hat pedal controller's timing: a history of recent pedal positions on the way to
// "closed", from which the velocity of the closing sound (the pedal chick) follows: the faster
// the pedal closes, the louder the chick. Times are in frames of a counter that the core
// advances by every block. Fixed storage, no allocation: RT-safe.
#pragma once

#include <cstdint>

namespace bf {

class HiHatPedal
{
public:
    static constexpr int32_t kHistorySize = 1000;
    // Pedal speed scale at 44.1 kHz; it grows in proportion to the rate so that the same
    // movement in seconds gives the same velocity at any rate.
    static constexpr float kScaleAt44k = 1270.0f;

    // Sets the speed scale for a sample rate in Hz (ignored unless rate > 0).
    void setSampleRate(double rate);
    float timeScale() const { return timeScale_; }

    // Frames since the history was last cleared; grows by every block (saturating).
    int32_t time() const { return time_; }
    void advance(int32_t frames);

    // Forgets the last position (after the processor's setup).
    void forgetLastValue() { lastValue_ = -1; }
    int32_t lastValue() const { return lastValue_; }

    // Records a pedal movement to controller value v (0..127) at frame time t. Near the open
    // limit (within 10) and on a clear backward movement (more than 6) the history starts over;
    // a small backward movement is ignored.
    void push(int32_t t, int32_t v, int32_t openLimit);

    // Chick velocity 1..127 at frame time t for the current value v, or -1 for none: none when
    // the pedal was already closed; int(sensitivity x 127) (at most 127) without history;
    // otherwise the speed since the middle recorded step, scaled by the time scale and the
    // sensitivity.
    int32_t velocityAt(int32_t t, int32_t v, int32_t closedValue, float sensitivity) const;

    // After a chick: empty history, counter at 0, last value = closed value.
    void closed(int32_t closedValue);

    int32_t historyCount() const { return count_; }

private:
    void clear();

    struct Step
    {
        int32_t value;
        int32_t time;
    };

    Step history_[kHistorySize] = {};
    int32_t count_ = 0;
    int32_t time_ = 0;
    int32_t lastValue_ = -1;
    float timeScale_ = kScaleAt44k;
};

}  // namespace bf
