// Builds standard MIDI file bytes by hand for the reader tests, including malformed ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace bf::test {

// Each method appends bytes and returns *this, so a whole file is written as one chain of calls.
class SmfBytes
{
public:
    // The cast keeps only the low byte of each value, so malformed bytes can be written as well as
    // valid ones.
    SmfBytes& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    SmfBytes& text(std::string_view s)
    {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // Big-endian, most significant byte first, as the chunk headers use.
    SmfBytes& be32(uint32_t v)
    {
        return raw({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
    }
    SmfBytes& be16(uint32_t v) { return raw({int(v >> 8 & 0xFF), int(v & 0xFF)}); }
    // Seven-bit groups are collected least significant first and then emitted in reverse, with the
    // top bit set on every group but the last; 200 becomes 0x81 0x48, and 0 becomes the single
    // byte 0x00.
    SmfBytes& vlq(uint32_t v)
    {
        // Five groups of seven bits cover all 32 bits of the input.
        uint8_t groups[5];
        int n = 0;
        do {
            groups[n++] = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n > 1)
            bytes_.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
        bytes_.push_back(groups[0]);
        return *this;
    }

    SmfBytes& header(int format = 0, int tracks = 1, int division = 480)
    {
        return text("MThd").be32(6).be16(format).be16(tracks).be16(division);
    }
    // Starts a track chunk; endTrack() patches its length.
    SmfBytes& beginTrack()
    {
        // The length field is written as zero for now and overwritten once the track's contents
        // are known.
        text("MTrk").be32(0);
        // Points just past the length field, so the patched length counts only the event bytes.
        trackStart_ = bytes_.size();
        return *this;
    }
    SmfBytes& endTrack(uint32_t delta = 0)
    {
        // Appends the end-of-track meta event FF 2F 00 after the given delta.
        vlq(delta).raw({0xFF, 0x2F, 0x00});
        return patchTrackLength();
    }
    // Writes the number of bytes since trackStart_ into the four bytes just before it, big-endian;
    // calling it without endTrack builds a track that has no end-of-track event.
    SmfBytes& patchTrackLength()
    {
        const size_t length = bytes_.size() - trackStart_;
        for (int i = 0; i < 4; ++i)
            bytes_[trackStart_ - 4 + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
        return *this;
    }
    SmfBytes& trackName(std::string_view name)
    {
        vlq(0).raw({0xFF, 0x03}).vlq(static_cast<uint32_t>(name.size()));
        return text(name);
    }
    SmfBytes& timeSignature(int numerator, int exponent, uint32_t delta = 0)
    {
        // The last two data bytes are 24 MIDI clocks per click and 8 thirty-second notes per
        // quarter; exponent is the power of two of the denominator.
        return vlq(delta).raw({0xFF, 0x58, 0x04, numerator, exponent, 24, 8});
    }
    SmfBytes& tempo(uint32_t microsPerQuarter)
    {
        return vlq(0).raw({0xFF, 0x51, 0x03, int(microsPerQuarter >> 16),
                           int(microsPerQuarter >> 8 & 0xFF), int(microsPerQuarter & 0xFF)});
    }
    SmfBytes& on(uint32_t delta, int note, int velocity, int channel = 0)
    {
        // The status byte is written again for every event, so these helpers never produce running
        // status.
        return vlq(delta).raw({0x90 | channel, note, velocity});
    }
    SmfBytes& off(uint32_t delta, int note, int velocity = 0, int channel = 0)
    {
        return vlq(delta).raw({0x80 | channel, note, velocity});
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t trackStart_ = 0;
};

}  // namespace bf::test
