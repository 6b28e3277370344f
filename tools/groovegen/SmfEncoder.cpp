/*
 * Encodes one item as a standard MIDI file with one track. The header fixes the division at 480
 * ticks per quarter; the track's length field is written as zero first and patched once the track
 * is complete. Meta events for name, time signature and optional tempo come at delta 0, then the
 * notes, then end of track. Deltas come from the order of events, so the caller must pass them
 * sorted by tick, as perform does.
 */
#include "SmfEncoder.h"

namespace bf::groovegen {
namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Variable-length quantity: 7-bit groups, most significant first, the top bit set on all but the
// last. For example 480 = 3 × 128 + 96 is written 0x83 0x60.
void putVariableLength(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 1)
        out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

}  // namespace

std::vector<uint8_t> encodeSmf(const SmfItem& item, const std::vector<NoteMessage>& events)
{
    std::vector<uint8_t> out;
    out.reserve(64 + item.name.size() + events.size() * 4);
    out.insert(out.end(), {'M', 'T', 'h', 'd'});
    putBigEndian(out, 6, 4);
    putBigEndian(out, 0, 2);  // format 0
    putBigEndian(out, 1, 2);  // one track
    putBigEndian(out, kTicksPerQuarter, 2);

    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    const size_t lengthAt = out.size();
    putBigEndian(out, 0, 4);
    const size_t trackStart = out.size();

    out.insert(out.end(), {0x00, 0xFF, 0x03});
    putVariableLength(out, static_cast<uint32_t>(item.name.size()));
    out.insert(out.end(), item.name.begin(), item.name.end());
    out.insert(out.end(),
               {0x00, 0xFF, 0x58, 0x04, item.meter->numerator, item.meter->exponent, 24, 8});
    if (item.tempo > 0) {
        // Microseconds per quarter: 120 bpm gives 500000.
        const uint32_t micros = 60'000'000u / static_cast<uint32_t>(item.tempo);
        out.insert(out.end(), {0x00, 0xFF, 0x51, 0x03});
        putBigEndian(out, micros, 3);
    }

    int previousTick = 0;
    int runningStatus = -1;
    for (const NoteMessage& e : events) {
        // Deltas are the gap to the previous event; an earlier tick than the one before would wrap
        // around as unsigned.
        putVariableLength(out, static_cast<uint32_t>(e.tick - previousTick));
        previousTick = e.tick;
        const int status = (e.on ? 0x90 : 0x80) | item.channel;
        // Running status leaves out a status byte that repeats the previous one; switching between
        // note-on and note-off always writes it again.
        if (status != runningStatus)
            out.push_back(static_cast<uint8_t>(status));
        runningStatus = status;
        out.push_back(static_cast<uint8_t>(e.note));
        out.push_back(static_cast<uint8_t>(e.velocity));
    }
    // The end-of-track delta pads the track to itemTicks, so the file lasts exactly the item's
    // length even when the last note-off comes earlier.
    putVariableLength(out, static_cast<uint32_t>(item.itemTicks - previousTick));
    out.insert(out.end(), {0xFF, 0x2F, 0x00});

    // The length counts the bytes after the four-byte length field.
    const uint32_t length = static_cast<uint32_t>(out.size() - trackStart);
    for (int i = 0; i < 4; ++i)
        out[lengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * (3 - i)));
    return out;
}

}  // namespace bf::groovegen
