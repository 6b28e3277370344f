// A strict reader of single-track standard MIDI files for checking exported files, written
// apart from the library's own reader: every chunk length, variable-length number and the end
// of track must be right, or the parse fails with a reason.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace bf::test {

// One note-on or note-off event, with its absolute tick.
struct SmfNote
{
    uint32_t tick = 0;  // absolute
    bool on = false;    // status 0x9n with velocity > 0
    int note = 0;
    int velocity = 0;
    int channel = 0;

    friend bool operator==(const SmfNote&, const SmfNote&) = default;
    friend void PrintTo(const SmfNote& n, std::ostream* os)
    {
        *os << "{" << n.tick << (n.on ? " on " : " off ") << n.note << " v" << n.velocity << " ch"
            << n.channel << "}";
    }
};

struct SmfCheck
{
    std::string error;  // empty when the file is well formed
    int format = -1;
    int tracks = -1;
    int division = -1;
    std::string trackName;
    bool hasSignature = false;
    // The four data bytes of the time signature meta event, as stored.
    std::array<int, 4> signature{};
    // Only counted; tempo values are not kept.
    int tempoEvents = 0;
    std::vector<SmfNote> notes;
    uint32_t endTick = 0;  // the tick of the end of track

    bool ok() const { return error.empty(); }
};

// Accepts exactly one track chunk that must end at the last byte of the file, and reads events
// until an end-of-track meta event, which must also be the final bytes.
inline SmfCheck checkSmf(const std::vector<uint8_t>& b)
{
    SmfCheck r;
    size_t p = 0;
    // Records the reason with the current byte position and returns a copy of the result; whatever
    // was parsed before the failure stays in it.
    auto fail = [&](const std::string& why) {
        r.error = why + " at byte " + std::to_string(p);
        return r;
    };
    auto need = [&](size_t n) { return p + n <= b.size(); };
    // Reads n big-endian bytes without a bounds check, so every call must be preceded by a need()
    // that covers them.
    auto be = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | b[p++];
        return v;
    };
    // Allows at most four bytes (28 bits), the limit of the format; a fourth byte that still has
    // its top bit set fails, as does running out of data. 0x81 0x48 reads as 200.
    auto vlq = [&](uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!need(1))
                return false;
            const uint8_t c = b[p++];
            v = v << 7 | (c & 0x7F);
            if ((c & 0x80) == 0)
                return true;
        }
        return false;
    };

    // Fourteen bytes cover the tag, the length field and the three 16-bit header fields.
    if (!need(14) || std::string(b.begin(), b.begin() + 4) != "MThd")
        return fail("no MThd");
    p = 4;
    if (be(4) != 6)
        return fail("header length");
    r.format = static_cast<int>(be(2));
    r.tracks = static_cast<int>(be(2));
    r.division = static_cast<int>(be(2));
    // Checked at byte 14, so the eight bytes are the MTrk tag and its 32-bit length.
    if (!need(8) || std::string(b.begin() + 14, b.begin() + 18) != "MTrk")
        return fail("no MTrk");
    p += 4;
    const uint32_t length = be(4);
    // A track that stops short of the file end, trailing bytes and any second chunk all fail here.
    if (p + length != b.size())
        return fail("track length " + std::to_string(length) + " does not end the file");

    uint32_t tick = 0;
    uint8_t running = 0;
    while (true) {
        uint32_t delta = 0;
        if (!vlq(delta))
            return fail("bad delta");
        tick += delta;
        if (!need(1))
            return fail("no status");
        uint8_t status = b[p];
        // A data byte in the status position reuses the previous note status; p is not advanced,
        // so that byte is read as the note number.
        if (status < 0x80) {
            // running is set only after a note event, so a data byte that follows only meta events
            // fails.
            if (running < 0x80)
                return fail("data byte without running status");
            status = running;
        } else {
            ++p;
        }
        if (status == 0xFF) {
            if (!need(1))
                return fail("no meta type");
            const uint8_t type = b[p++];
            uint32_t len = 0;
            if (!vlq(len) || !need(len))
                return fail("bad meta length");
            if (type == 0x2F) {
                // The end-of-track event must have zero length and leave no byte after it.
                if (len != 0 || p != b.size())
                    return fail("end of track is not last");
                r.endTick = tick;
                return r;
            }
            // If several track name events occur, the last one wins.
            if (type == 0x03)
                r.trackName.assign(b.begin() + static_cast<long>(p),
                                   b.begin() + static_cast<long>(p + len));
            if (type == 0x58) {
                if (len != 4)
                    return fail("time signature length");
                r.hasSignature = true;
                for (int i = 0; i < 4; ++i)
                    r.signature[static_cast<size_t>(i)] = b[p + static_cast<size_t>(i)];
            }
            if (type == 0x51)
                ++r.tempoEvents;
            p += len;
            continue;
        }
        const int kind = status & 0xF0;
        // Anything other than note-on and note-off, including other channel messages and sysex,
        // fails the parse.
        if (kind != 0x80 && kind != 0x90)
            return fail("unexpected status " + std::to_string(status));
        if (!need(2) || b[p] > 127 || b[p + 1] > 127)
            return fail("bad note data");
        running = status;
        SmfNote n;
        n.tick = tick;
        n.note = b[p];
        n.velocity = b[p + 1];
        // A note-on with velocity 0 is recorded as an off event, though kind stays 0x90 in the
        // channel and status.
        n.on = kind == 0x90 && n.velocity > 0;
        n.channel = status & 0x0F;
        p += 2;
        r.notes.push_back(n);
    }
}

// Returns an empty vector when the file cannot be opened, the same as for an empty file.
inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    // Reads in 4096-byte blocks until fread returns 0, at end of file or on a read error.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

}  // namespace bf::test
