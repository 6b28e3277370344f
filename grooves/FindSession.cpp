/*
 * Decodes captured-note records into two vectors, notes_ and tempos_, kept aligned index for
 * index. It then passes the notes to the finder with a tempo chosen from them by majority.
 */
#include "grooves/FindSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bf {
namespace {

// Assembles the bits in little-endian order whatever the host's byte order, then reinterprets them
// through memcpy.
float readFloat(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

void FindSession::take(const uint8_t* bytes, size_t size) noexcept
{
    if (bytes == nullptr)
        return;
    try {
        // A partial record at the end is skipped. With size 30, records start at 0 and 12, and the
        // last 6 bytes are ignored.
        for (size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
            const uint8_t* r = bytes + at;
            const float seconds = readFloat(r);
            const float tempo = readFloat(r + 4);
            // Velocity 0 is left out along with non-finite times and notes above 127.
            if (!std::isfinite(seconds) || r[8] > 127 || r[9] == 0)
                continue;
            // At kMaxNotes, the oldest note and its tempo are dropped together, so the two vectors
            // stay aligned.
            if (notes_.size() >= size_t{GrooveFinder::kMaxNotes}) {
                notes_.erase(notes_.begin());
                tempos_.erase(tempos_.begin());
            }
            PlayedNote n;
            n.seconds = seconds;
            n.note = r[8];
            // The velocity byte may be up to 255 and is clamped to 127.
            n.velocity = std::min<int16_t>(r[9], 127);
            notes_.push_back(n);
            // A non-finite or non-positive tempo is stored as 0, meaning the host was not playing.
            tempos_.push_back(std::isfinite(tempo) && tempo > 0.0f ? tempo : 0.0f);
        }
    } catch (const std::exception&) {
        // On an exception (allocation), both vectors are emptied, so they never differ in length.
        clear();
    }
}

double FindSession::hostTempo() const noexcept
{
    size_t playing = 0;
    for (const float t : tempos_)
        playing += t > 0.0f;
    // The host's tempo needs a strict majority. With 4 notes and 2 played under a tempo, 4 <= 4
    // gives 0; with 3, the latest positive tempo is returned.
    if (playing * 2 <= tempos_.size())
        return 0.0;
    // The latest tempo the host played at.
    for (size_t i = tempos_.size(); i-- > 0;)
        if (tempos_[i] > 0.0f)
            return tempos_[i];
    return 0.0;
}

bool FindSession::search(const GrooveFinder& finder, const int8_t* noteMap, size_t top,
                         FinderResult& result) const noexcept
{
    return finder.search(notes_, kitNotesFor(noteMap), hostTempo(), top, result);
}

}  // namespace bf
