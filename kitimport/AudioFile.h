#pragma once
// Reading recordings: WAV (integer PCM of 8 to 32 bits, 32/64-bit float, extensible), AIFF
// and AIFF-C (integer PCM, little-endian "sowt", 32/64-bit float) by our own readers on every
// system, FLAC through libFLAC where the build has it. Any rate and channel count; files with
// more than two channels keep their first two.
//
// Every file is hostile input: sizes are checked against the file before anything is
// allocated, and a recording whose samples would take more than kMaxSampleBytes is refused.
//
// Thread: any; each call works on its own file.
#include "kitimport/Audio.h"

#include <cstdint>
#include <string>

namespace bf::kitimport {

// Largest recording read: its frames, as the floats kept, take at most this many bytes.
inline constexpr uint64_t kMaxSampleBytes = uint64_t{1} << 31;

enum class AudioFormat
{
    Unknown,
    Wave,
    Aiff,
    Flac,
};

struct AudioFileInfo
{
    AudioFormat format = AudioFormat::Unknown;
    int rate = 0;      // Hz
    int channels = 0;  // in the file
    int bits = 0;      // per sample
    bool isFloat = false;
    uint64_t frames = 0;
};

// True when this build decodes FLAC files.
bool canDecodeFlac();

// Reads the header of the file at `path` (UTF-8) without decoding its samples. False with a
// message naming the file and the cause when it cannot be opened, is of no format read here,
// holds no frames, or is too large.
bool probeAudioFile(const std::string& path, AudioFileInfo& info, std::string& error);

// Reads the whole file at `path` into `out` (float, planar, nominally -1..1: integer samples
// are scaled by 2^-(bits-1), 8-bit WAV being unsigned). False with a message naming the file
// and the cause when it cannot be read in full (a truncated file included).
bool readAudioFile(const std::string& path, AudioBuffer& out, std::string& error);

}  // namespace bf::kitimport
