// Reading a standard MIDI file. Every read is bounds-checked: running out of data ends the
// reading and keeps what was read.
#include "grooves/MidiFile.h"

#include <cstring>

namespace bf {
namespace {

// Meta event types handled by the reader.
constexpr uint8_t kMetaTextFirst = 0x01;
constexpr uint8_t kMetaTextLast = 0x07;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;

constexpr int kMaxVariableLengthBytes = 4;

class ByteCursor
{
public:
    ByteCursor(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    size_t remaining() const { return static_cast<size_t>(end_ - p_); }

    bool byte(uint8_t& out)
    {
        if (p_ == end_)
            return false;
        out = *p_++;
        return true;
    }
    void unread() { --p_; }

    bool bigEndian(int bytes, uint32_t& out)
    {
        if (remaining() < static_cast<size_t>(bytes))
            return false;
        out = 0;
        for (int i = 0; i < bytes; ++i)
            out = (out << 8) | *p_++;
        return true;
    }

    // A variable-length number: groups of 7 bits, most significant first, at most 4 bytes.
    bool variableLength(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < kMaxVariableLengthBytes; ++i) {
            uint8_t b = 0;
            if (!byte(b))
                return false;
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0)
                break;
        }
        return true;
    }

    bool skip(size_t n)
    {
        if (remaining() < n) {
            p_ = end_;
            return false;
        }
        p_ += n;
        return true;
    }

    bool bytes(size_t n, const uint8_t*& out)
    {
        if (remaining() < n) {
            p_ = end_;
            return false;
        }
        out = p_;
        p_ += n;
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace

class MidiFileParser
{
public:
    MidiFileParser(MidiFile& file, const uint8_t* data, size_t size) : f_(file), in_(data, size) {}

    void run()
    {
        // A chunk is an identifier and a length; fewer than 5 bytes cannot start one.
        while (in_.remaining() >= 5) {
            const uint8_t* id = nullptr;
            uint32_t length = 0;
            if (!in_.bytes(4, id) || !in_.bigEndian(4, length))
                return;
            if (std::memcmp(id, "MThd", 4) == 0 && length == 6) {
                if (!readHeader())
                    return;
            } else if (std::memcmp(id, "MTrk", 4) == 0) {
                // A track runs to its end-of-track event; its length field is not needed.
                const bool more = readTrack();
                updateLongest();
                if (!more)
                    return;
            } else if (!in_.skip(length)) {
                return;
            }
        }
    }

private:
    bool readHeader()
    {
        uint32_t format = 0, tracks = 0, division = 0;
        if (!in_.bigEndian(2, format) || !in_.bigEndian(2, tracks) || !in_.bigEndian(2, division))
            return false;
        f_.format_ = static_cast<int32_t>(format);
        f_.trackCount_ = static_cast<int32_t>(tracks);
        f_.division_ = static_cast<int32_t>(division);
        f_.ticksPerWholeNote_ = division * 4;
        return true;
    }

    void updateLongest()
    {
        if (f_.ticksPerWholeNote_ == 0)
            return;
        const double wholeNotes = static_cast<double>(trackTicks_) / f_.ticksPerWholeNote_;
        const double longest =
            wholeNotes >= double{INT32_MAX - 1} ? double{INT32_MAX - 1} : wholeNotes;
        const int32_t length = static_cast<int32_t>(longest) + 1;
        if (length > f_.longestLength_)
            f_.longestLength_ = length;
    }

    // Reads events until end of track. False when the data ran out first.
    bool readTrack()
    {
        trackTicks_ = 0;
        f_.runningStatus_ = 0;
        for (;;) {
            uint32_t delta = 0;
            uint8_t status = 0;
            if (!in_.variableLength(delta) || !in_.byte(status))
                return false;
            if (status < 0x80 && (f_.runningStatus_ & 0x80) != 0) {
                in_.unread();  // the byte is data of a message with the running status
                status = f_.runningStatus_;
            }
            // Every event's delta moves the track's time, whatever the event.
            trackTicks_ += delta;
            if (status == 0xFF) {
                bool trackEnded = false;
                if (!readMeta(trackEnded))
                    return false;
                f_.runningStatus_ = 0xFF;
                if (trackEnded)
                    return true;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t length = 0;
                if (!in_.variableLength(length) || !in_.skip(length))
                    return false;
                f_.runningStatus_ = status;
            } else if (!readChannelMessage(status)) {
                return false;
            }
        }
    }

    bool readMeta(bool& trackEnded)
    {
        uint8_t type = 0;
        if (!in_.byte(type))
            return false;
        if (type >= kMetaTextFirst && type <= kMetaTextLast) {
            uint32_t length = 0;
            const uint8_t* text = nullptr;
            if (!in_.variableLength(length) || !in_.bytes(length, text))
                return false;
            if (type == kMetaTrackName) {
                try {
                    f_.trackName_.assign(reinterpret_cast<const char*>(text), length);
                } catch (...) {
                    f_.trackName_.clear();
                }
            }
            return true;
        }
        if (type == kMetaEndOfTrack) {
            uint8_t length = 0;
            in_.byte(length);  // a file may end right after the type
            trackEnded = true;
            return true;
        }
        if (type == kMetaTempo || type == kMetaTimeSignature) {
            // Both carry a one-byte length; bytes beyond the fields are skipped.
            uint8_t length = 0;
            if (!in_.byte(length))
                return false;
            const size_t fields = type == kMetaTempo ? 3 : 4;
            const uint8_t* b = nullptr;
            if (length < fields)
                return in_.skip(length);
            if (!in_.bytes(fields, b))
                return false;
            if (type == kMetaTempo) {
                const uint32_t microseconds = (uint32_t{b[0]} << 16) | (uint32_t{b[1]} << 8) | b[2];
                f_.tempo_ = microseconds / 1'000'000.0;
            } else {
                f_.source_.setTimeSignature(TimeSignature{b[0], b[1], b[2], b[3]});
                if (length == 4)
                    f_.timeSignaturePresent_ = true;
            }
            return in_.skip(length - fields);
        }
        uint32_t length = 0;
        return in_.variableLength(length) && in_.skip(length);
    }

    // Note messages and everything else that is neither meta nor system exclusive.
    bool readChannelMessage(uint8_t status)
    {
        if (status >= 0x80)
            f_.runningStatus_ = status;
        const uint8_t kind = status & 0xF0;
        if (kind == 0xC0 || kind == 0xD0) {  // program change, channel pressure: one byte
            uint8_t unused = 0;
            return in_.byte(unused);
        }
        uint8_t note = 0, velocity = 0;
        if (!in_.byte(note) || !in_.byte(velocity))
            return false;
        if (f_.ticksPerWholeNote_ == 0)
            return true;  // without a division there is no position to give the note
        MidiEventList& list = f_.source_;
        const double position = static_cast<double>(trackTicks_) / f_.ticksPerWholeNote_;
        if (position / list.barLength() >= MidiFile::kMaxBars)
            return true;
        MidiEvent e;
        e.note = note;
        e.velocity = velocity;
        e.position = static_cast<float>(position);
        e.tick = static_cast<uint32_t>(trackTicks_);
        // Note-on with velocity 0 ends a note; so does note-off. Key pressure, controllers and
        // pitch bend (not used by the library) count as "on".
        e.on = status >= 0x90 && velocity > 0;
        list.add(e);
        return true;
    }

    MidiFile& f_;
    ByteCursor in_;
    uint64_t trackTicks_ = 0;
};

void MidiFile::resetForRead() noexcept
{
    format_ = 0;
    trackCount_ = 0;
    division_ = 0;
    ticksPerWholeNote_ = 0;
    runningStatus_ = 0;
    trackName_.clear();
    tempo_ = 0.0;
    timeSignaturePresent_ = false;
    longestLength_ = 0;
    source_.clear();
    source_.setTimeSignature(TimeSignature{});
}

void MidiFile::read(const uint8_t* data, size_t size) noexcept
{
    resetForRead();
    if (data == nullptr)
        return;
    MidiFileParser(*this, data, size).run();
}

}  // namespace bf
