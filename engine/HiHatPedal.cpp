#include "engine/HiHatPedal.h"

#include "engine/ValueEncoding.h"

namespace bf {
namespace {

constexpr double kReferenceRate = 44100.0;
// Positions this close to the open limit count as open: the history starts over.
constexpr int32_t kOpenZone = 10;
// Backward jitter of up to this many steps is ignored while the pedal closes.
constexpr int32_t kJitter = 6;

}  // namespace

void HiHatPedal::setSampleRate(double rate)
{
    if (rate > 0.0 && rate < 1.0e9)
        timeScale_ = static_cast<float>(rate * kScaleAt44k / kReferenceRate);
}

void HiHatPedal::advance(int32_t frames)
{
    if (frames <= 0)
        return;
    time_ = time_ > INT32_MAX - frames ? INT32_MAX : time_ + frames;
}

void HiHatPedal::clear()
{
    count_ = 0;
    time_ = 0;
}

void HiHatPedal::push(int32_t t, int32_t v, int32_t openLimit)
{
    if (v - openLimit < kOpenZone) {
        clear();
        lastValue_ = v;
    } else if (v >= lastValue_) {
        // A movement longer than the history keeps overwriting its last place.
        history_[count_] = Step{v, t};
        if (count_ < kHistorySize - 1)
            ++count_;
        lastValue_ = v;
    } else if (v >= lastValue_ - kJitter) {
        // small backward movement: keep the history and the last value
    } else {
        clear();
        lastValue_ = v;
    }
}

int32_t HiHatPedal::velocityAt(int32_t t, int32_t v, int32_t closedValue, float sensitivity) const
{
    if (lastValue_ >= closedValue)
        return -1;
    if (count_ == 0)
        return sensitivity < 1.0f ? truncToInt(sensitivity * 127.0f) : 127;
    const Step& middle = history_[count_ / 2];
    const int32_t elapsed = t - middle.time;
    // No time since the middle step gives no usable speed.
    if (elapsed <= 0)
        return -1;
    const float speed = static_cast<float>(v - middle.value) * timeScale_ * sensitivity /
                        static_cast<float>(elapsed);
    const int32_t velocity = truncToInt(speed);
    if (velocity < 0)
        return -1;
    if (velocity >= 128)
        return 127;
    return velocity == 0 ? 1 : velocity;
}

void HiHatPedal::closed(int32_t closedValue)
{
    clear();
    lastValue_ = closedValue;
}

}  // namespace bf
