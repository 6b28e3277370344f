#pragma once
// A sound held in memory while the content file is being built: planar float channels.
//
// Thread: plain data; one owner at a time.
#include <cstddef>
#include <vector>

namespace bf::kitimport {

struct AudioBuffer
{
    int rate = 0;  // Hz
    // One vector per channel (1 or 2), all of the same length; values nominally -1..1.
    std::vector<std::vector<float>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
    int channelCount() const { return static_cast<int>(channels.size()); }
};

// Largest absolute sample value over all channels (0 for an empty buffer).
float peakOf(const AudioBuffer& audio);

}  // namespace bf::kitimport
