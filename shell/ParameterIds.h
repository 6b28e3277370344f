#pragma once
// The host-facing parameter id space: the core's parameters, placeholders, and the ids
// that carry MIDI controllers into the processor.
#include <cstdint>

namespace bf {

// Ids 167..214 are placeholders the core ignores.
inline constexpr uint32_t kFirstControllerParameter = 215;
inline constexpr uint32_t kControllersPerChannel = 130;  // numbers 128 and 129 are unused
inline constexpr uint32_t kMidiChannels = 16;
inline constexpr uint32_t kHostParameterCount =
    kFirstControllerParameter + kControllersPerChannel * kMidiChannels;  // 2295
inline constexpr uint32_t kAuWrapperParameterCount = 218;

constexpr uint32_t controllerParameterId(uint32_t channel, uint32_t number)
{
    return kFirstControllerParameter + channel * kControllersPerChannel + number;
}

}  // namespace bf
