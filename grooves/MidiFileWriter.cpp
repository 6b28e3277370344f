// Writing a standard MIDI file: one track with name, optional time signature and the notes.
#include "grooves/MidiFile.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>

namespace bf {
namespace {

// Initial capacity of the output in encodeInto, enough for the header and a short track before the
// vector must reallocate.
constexpr size_t kFirstOutputBytes = 128;
// Encodes as FF FF FF 7F: three groups with the continuation bit, then the last group.
constexpr uint32_t kMaxVariableLength = 0x0FFFFFFF;  // what four 7-bit groups can hold
constexpr int32_t kMaxDivision = 0x7FFF;             // above this the header means SMPTE time

// Appends the low `bytes` bytes of value, most significant first; for example, value 6 with 4
// bytes gives 00 00 00 06.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putVariableLength(std::vector<uint8_t>& out, uint32_t value)
{
    // Clamping keeps the number within four groups, so groups[4] cannot overflow and the reader's
    // four-byte limit reads it back.
    value = std::min(value, kMaxVariableLength);
    uint8_t groups[4];
    int n = 0;
    // Collects 7-bit groups from the least significant end; the do-while writes one group even for
    // 0, so a zero delta is the single byte 00.
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    // Emits the groups in reverse and sets the continuation bit on all but the last; for example,
    // 200 = 1·128 + 72 gives 81 48.
    while (n > 1)
        out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void putText(std::vector<uint8_t>& out, const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    out.insert(out.end(), bytes, bytes + length);
}

uint8_t dataByte(int32_t value)
{
    // Out-of-range values are clamped (200 becomes 127, −5 becomes 0), so a data byte never has
    // its top bit set and cannot look like a status byte.
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

}  // namespace

void MidiFile::setDivision(int32_t division) noexcept
{
    division_ = division;
    // The header keeps the raw division, and the ticks come from the clamped one: 480 gives 1920,
    // and a negative division gives 0.
    ticksPerWholeNote_ = static_cast<uint32_t>(std::clamp(division, 0, kMaxDivision)) * 4;
}

const std::vector<uint8_t>& MidiFile::encode() noexcept
{
    // Vector growth in encodeInto can throw; catching it lets this noexcept method return an empty
    // vector instead.
    try {
        encodeInto(output_);
    } catch (...) {  // out of memory: no file
        output_.clear();
    }
    return output_;
}

void MidiFile::encodeInto(std::vector<uint8_t>& out) const
{
    out.clear();
    out.reserve(kFirstOutputBytes);  // grows by doubling from here

    putText(out, "MThd", 4);
    putBigEndian(out, 6, 4);
    putBigEndian(out, static_cast<uint32_t>(std::clamp(format_, 0, 0xFFFF)), 2);
    // The track count is always 1 because exactly one MTrk chunk follows; the division is clamped
    // so it is never 0 and never has its top bit set.
    putBigEndian(out, 1, 2);
    putBigEndian(out, static_cast<uint32_t>(std::clamp(division_, 1, kMaxDivision)), 2);

    putText(out, "MTrk", 4);
    // The track length is known only after all events are written, so its four bytes are reserved
    // here and patched at the end.
    const size_t lengthAt = out.size();
    putBigEndian(out, 0, 4);  // patched below
    const size_t trackStart = out.size();

    // Track-name meta event at delta 0 (00 FF 03, length, text); a too-long name is cut so the
    // length and the bytes agree.
    out.push_back(0);
    out.push_back(0xFF);
    out.push_back(0x03);
    putVariableLength(
        out, static_cast<uint32_t>(std::min<size_t>(trackName_.size(), kMaxVariableLength)));
    putText(out, trackName_.data(), std::min<size_t>(trackName_.size(), kMaxVariableLength));

    if (timeSignaturePresent_) {
        const TimeSignature& ts = source_.timeSignature();
        for (uint8_t b : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x58}, uint8_t{4}, ts.numerator,
                          ts.denominatorExponent, ts.clocksPerClick, ts.thirtySecondsPerQuarter})
            out.push_back(b);
    }

    // Events hold absolute ticks, and each delta is measured from the latest tick so far;
    // previousTick never goes back, so ticks 100, 50, 120 give deltas 100, 0, 20.
    uint32_t previousTick = 0;
    for (int32_t i = 0; i < source_.count(); ++i) {
        const MidiEvent e = source_.event(i);
        putVariableLength(out, e.tick >= previousTick ? e.tick - previousTick : 0);
        previousTick = std::max(previousTick, e.tick);
        // Each event is written with its own status byte, 0x90 or 0x80 on the first channel, with
        // no running status.
        out.push_back(e.on ? 0x90 : 0x80);
        out.push_back(dataByte(e.note));
        out.push_back(dataByte(e.velocity));
    }

    // End-of-track meta event at delta 0; the reader ends the track here.
    for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00})
        out.push_back(b);

    // The length counts the bytes after its own field and is stored big-endian in the reserved
    // four bytes.
    const size_t trackLength = out.size() - trackStart;
    for (int i = 0; i < 4; ++i)
        out[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(trackLength >> (8 * (3 - i)));
}

bool MidiFile::write(const char* path) noexcept
{
    if (path == nullptr)
        return false;
    const std::vector<uint8_t>& bytes = encode();
    // An empty result means encoding failed, so no file is created.
    if (bytes.empty())
        return false;
    std::FILE* file = platform::openFile(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Both results count, since buffered bytes may fail to reach the file only when it is closed.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace bf
