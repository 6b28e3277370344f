/*
 * Parses a standard MIDI file into one time-ordered list of channel events timed in seconds, and
 * writes single-track format-0 files. readSmf checks the header and hands each MTrk chunk to
 * readTrack. readTrack walks the chunk with a bounds-checked Cursor, gathering channel messages as
 * RawEvents, tempo meta events into a map keyed by tick, and the latest tick seen. The events are
 * then sorted by tick and file order, and a TempoMap built from the division and the tempos
 * converts each tick to seconds. writeSmf does the reverse: a meta prelude, delta-timed events and
 * end of track, wrapped in a header and one MTrk chunk.
 */
#include "tools/boomforge/Smf.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

namespace bf::tool {
namespace {

constexpr double kDefaultTempo = 120.0;  // quarter notes per minute when the file gives none
// readSmf stops after this many MTrk chunks; any later chunks are ignored without an error.
constexpr uint32_t kMaxTracks = 65535;

// Big-endian; the caller guarantees four readable bytes.
uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Every read checks the end first, so a failed read returns false without reading past the range.
class Cursor
{
public:
    Cursor(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool atEnd() const { return p_ >= end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    bool byte(uint8_t& out)
    {
        if (p_ >= end_)
            return false;
        out = *p_++;
        return true;
    }
    // Variable-length quantity of at most four bytes.
    bool vlq(uint32_t& out)
    {
        // Each byte adds its low seven bits, and a set high bit means more follow: 0x81 0x00 gives
        // 128. A fifth continuation byte or running out of data gives false.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(b))
                return false;
            out = (out << 7) | (b & 0x7f);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool skip(uint32_t n)
    {
        // Refuses when fewer than n bytes remain, leaving the position unchanged.
        if (n > left())
            return false;
        p_ += n;
        return true;
    }
    // Lets meta data be read in place before it is skipped.
    const uint8_t* here() const { return p_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// An event as read from a track, before times are known.
struct RawEvent
{
    // Absolute tick from the start of its track.
    uint64_t tick;
    uint32_t order;  // file order, for stable sorting across tracks
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
// message carries two. Both the reader and the writer rely on this.
int32_t dataBytes(uint8_t status)
{
    const uint8_t kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

// Appends the track's channel messages, numbering them with an order counter shared across tracks,
// and raises endTick. Returns at the end-of-track meta event, ignoring any bytes after it.
bool readTrack(const uint8_t* data, size_t size, uint32_t& order, std::vector<RawEvent>& events,
               std::map<uint64_t, uint32_t>& tempos, uint64_t& endTick, std::string& error)
{
    Cursor in(data, size);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!in.atEnd()) {
        uint32_t delta;
        if (!in.vlq(delta)) {
            error = "a track ends inside an event time";
            return false;
        }
        tick += delta;
        // Raised before the event is read, so meta and system-exclusive events also count toward
        // the song length.
        endTick = std::max(endTick, tick);
        uint8_t status;
        if (!in.byte(status)) {
            error = "a track ends inside an event";
            return false;
        }
        if (status == 0xff) {
            uint8_t type;
            uint32_t length;
            // Checking length against what is left guarantees the tempo bytes read through here()
            // exist and that the skip below cannot fail.
            if (!in.byte(type) || !in.vlq(length) || length > in.left()) {
                error = "a track ends inside a meta event";
                return false;
            }
            if (type == 0x51 && length == 3) {
                const uint8_t* p = in.here();
                // Microseconds per quarter note in 24 bits (500000 is 120 bpm). A zero tempo is
                // ignored, and a later tempo at the same tick, from any track, replaces an earlier
                // one.
                const uint32_t micros = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                if (micros > 0)
                    tempos[tick] = micros;
            }
            in.skip(length);
            if (type == 0x2f)
                return true;
            continue;
        }
        // System-exclusive data is skipped entirely.
        if (status == 0xf0 || status == 0xf7) {
            uint32_t length;
            if (!in.vlq(length) || !in.skip(length)) {
                error = "a track ends inside a system-exclusive event";
                return false;
            }
            continue;
        }
        uint8_t first;
        if (status & 0x80) {
            // Any system status other than 0xF0, 0xF7 and 0xFF is rejected here, since it has no
            // length to skip by.
            if (status >= 0xf0) {
                error = "unexpected system message in a track";
                return false;
            }
            running = status;
            if (!in.byte(first)) {
                error = "a track ends inside a channel message";
                return false;
            }
        } else {
            // A data byte where a status was expected means running status: the last channel
            // status is reused and this byte is the first data byte.
            if (running == 0) {
                error = "running status without a preceding channel message";
                return false;
            }
            first = status;
            status = running;
        }
        uint8_t second = 0;
        if (dataBytes(status) == 2 && !in.byte(second)) {
            error = "a track ends inside a channel message";
            return false;
        }
        // Data bytes are masked to seven bits; every channel message kind is kept, note-offs
        // included.
        events.push_back(RawEvent{tick, order++, status, static_cast<uint8_t>(first & 0x7f),
                                  static_cast<uint8_t>(second & 0x7f)});
    }
    // A track without its end-of-track event still counts up to its last event.
    return true;
}

// Seconds at each tick through the tempo map.
class TempoMap
{
public:
    // An SMPTE division gives one fixed seconds-per-tick and no segments. Otherwise the map is
    // piecewise linear, with one segment starting at each tempo change.
    TempoMap(int32_t division, const std::map<uint64_t, uint32_t>& tempos, double tempoOverride)
    {
        if (division < 0) {
            // SMPTE: frames per second (negative high byte) times ticks per frame.
            const int32_t fps = -(division >> 8);
            // Example: division 0xE728 yields 25 frames per second and 40 ticks per frame, so one
            // tick lasts a millisecond.
            const int32_t perFrame = division & 0xff;
            secondsPerTick_ = 1.0 / (std::max(fps, 1) * std::max(perFrame, 1));
            return;
        }
        // Until the file's first tempo, the first segment runs at the override or at 120 bpm
        // (500000 µs per quarter). With an override, the file's tempos are never used.
        ticksPerQuarter_ = std::max(division, 1);
        const double fixedMicros = 60.0e6 / (tempoOverride > 0.0 ? tempoOverride : kDefaultTempo);
        segments_.push_back(Segment{0, 0.0, fixedMicros});
        if (tempoOverride > 0.0)
            return;
        // The tempos come in tick order, and each segment's start time extends the one before it.
        // A tempo at tick 0 replaces the default rate of the first segment.
        for (const auto& [tick, micros] : tempos) {
            const Segment& last = segments_.back();
            const double at = last.seconds + secondsFor(last, tick);
            if (tick == last.tick)
                segments_.back().microsPerQuarter = micros;
            else
                segments_.push_back(Segment{tick, at, static_cast<double>(micros)});
        }
    }

    double seconds(uint64_t tick) const
    {
        if (segments_.empty())
            return static_cast<double>(tick) * secondsPerTick_;
        // The segment before the first one starting after tick covers it; the segment at tick 0
        // keeps it - 1 valid.
        auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                   [](uint64_t t, const Segment& s) { return t < s.tick; });
        const Segment& s = *(it - 1);
        return s.seconds + secondsFor(s, tick);
    }

private:
    struct Segment
    {
        uint64_t tick;
        double seconds;
        double microsPerQuarter;
    };
    double secondsFor(const Segment& s, uint64_t tick) const
    {
        // Example: with 480 ticks per quarter at 500000 µs, 960 ticks last 1.0 s.
        return static_cast<double>(tick - s.tick) * s.microsPerQuarter * 1.0e-6 / ticksPerQuarter_;
    }

    int32_t ticksPerQuarter_ = 1;
    double secondsPerTick_ = 0.0;
    std::vector<Segment> segments_;
};

}  // namespace

bool readSmf(const uint8_t* data, size_t size, double tempoOverride, SmfSong& song,
             std::string& error)
{
    song = SmfSong{};
    if (data == nullptr || size < 14 ||
        std::string(reinterpret_cast<const char*>(data), 4) != "MThd") {
        error = "not a standard MIDI file (no MThd header)";
        return false;
    }
    const uint32_t headerLength = be32(data + 4);
    // size is at least 14 here, so size - 8 cannot wrap. A header longer than six bytes is stepped
    // over.
    if (headerLength < 6 || headerLength > size - 8) {
        error = "the MIDI file header is cut short";
        return false;
    }
    song.format = be16(data + 8);
    song.trackCount = be16(data + 10);
    // Read as signed so that an SMPTE division comes out negative.
    song.division = static_cast<int16_t>(be16(data + 12));
    if (song.format > 2) {
        error = "unknown MIDI file format " + std::to_string(song.format);
        return false;
    }
    if (song.division == 0) {
        error = "the MIDI file gives no time division";
        return false;
    }

    std::vector<RawEvent> raw;
    std::map<uint64_t, uint32_t> tempos;
    uint64_t endTick = 0;
    uint32_t order = 0;
    size_t pos = 8 + headerLength;
    uint32_t tracksRead = 0;
    // Each chunk begins with an 8-byte tag and length. Fewer trailing bytes are ignored, and
    // chunks with other tags are skipped.
    while (pos + 8 <= size && tracksRead < kMaxTracks) {
        const uint8_t* chunk = data + pos;
        const uint32_t length = be32(chunk + 4);
        if (length > size - pos - 8) {
            error = "a track chunk runs past the end of the file";
            return false;
        }
        if (std::string(reinterpret_cast<const char*>(chunk), 4) == "MTrk") {
            if (!readTrack(chunk + 8, length, order, raw, tempos, endTick, error))
                return false;
            ++tracksRead;
        }
        pos += 8 + static_cast<size_t>(length);
    }
    if (tracksRead == 0) {
        error = "the MIDI file holds no track";
        return false;
    }

    // The order tie-break keeps events at equal ticks in file order, tracks in chunk order.
    std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    const TempoMap map(song.division, tempos, tempoOverride);
    song.events.reserve(raw.size());
    for (const RawEvent& r : raw)
        song.events.push_back(SmfEvent{map.seconds(r.tick), r.tick, r.status, r.data1, r.data2});
    // endTick includes meta events, so a trailing end-of-track delta lengthens the song.
    song.lengthSeconds = map.seconds(endTick);
    song.tempoChanges = static_cast<int32_t>(tempos.size());
    // Taken from the lowest-tick tempo even when an override replaced the map.
    if (!tempos.empty())
        song.firstTempo = 60.0e6 / tempos.begin()->second;
    return true;
}

bool readSmfFile(const std::string& path, double tempoOverride, SmfSong& song, std::string& error)
{
    std::FILE* file = platform::openFile(path, "rb");
    if (file == nullptr) {
        error = "cannot open MIDI file " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n = 0;
    // The whole file is read into memory in 64 KiB reads.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool readOk = std::ferror(file) == 0;
    std::fclose(file);
    if (!readOk) {
        error = "cannot read MIDI file " + path;
        return false;
    }
    if (!readSmf(bytes.data(), bytes.size(), tempoOverride, song, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace {

// The low seven bits go first into the buffer, with the continuation bit on every later group, and
// are then emitted in reverse: 128 gives 0x81 0x00. Five bytes cover any 32-bit value.
void putVlq(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7f;
    while ((value >>= 7) != 0)
        bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7f));
    while (n > 0)
        out.push_back(bytes[--n]);
}

void putBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

std::vector<uint8_t> writeSmf(int32_t division, double tempo, const std::string& trackName,
                              std::vector<SmfOut> events)
{
    // The events arrive by value, so sorting them does not touch the caller's copy.
    std::stable_sort(events.begin(), events.end(),
                     [](const SmfOut& a, const SmfOut& b) { return a.tick < b.tick; });
    std::vector<uint8_t> track;
    // Track name, tempo and a 4/4 time signature at tick 0.
    const std::string name = trackName.substr(0, 127);
    track.insert(track.end(), {0x00, 0xff, 0x03});
    putVlq(track, static_cast<uint32_t>(name.size()));
    track.insert(track.end(), name.begin(), name.end());
    // The tempo is clamped to 1..1000 bpm and rounded: 120 gives 500000.
    const uint32_t micros = static_cast<uint32_t>(60.0e6 / std::clamp(tempo, 1.0, 1000.0) + 0.5);
    track.insert(track.end(), {0x00, 0xff, 0x51, 0x03, static_cast<uint8_t>(micros >> 16),
                               static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)});
    track.insert(track.end(), {0x00, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    uint32_t last = 0;
    for (const SmfOut& e : events) {
        // The ticks are sorted, so each delta is non-negative.
        putVlq(track, e.tick - last);
        last = e.tick;
        // Each event carries its full status byte; running status is not used.
        track.push_back(e.status);
        track.push_back(e.data1 & 0x7f);
        if (dataBytes(e.status) == 2)
            track.push_back(e.data2 & 0x7f);
    }
    track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});

    // Header length 6, format 0, one track; the division follows as two big-endian bytes.
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    out.push_back(static_cast<uint8_t>(division >> 8));
    out.push_back(static_cast<uint8_t>(division));
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBe32(out, static_cast<uint32_t>(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

bool writeSmfFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::FILE* file = platform::openFile(path, "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The result of fclose counts, so a failure to flush buffered data is reported too.
    if (file != nullptr)
        ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bf::tool
