#pragma once
// Reading recordings (WAV, FLAC, AIFF, ... through libsndfile) and writing 16/24-bit WAV
// files (synthetic test kits).
//
// Thread: any; each call works on its own file.
#include "tools/mkcontent/Audio.h"

#include <string>

namespace bf::mkcontent {

// Reads the whole file at `path` into `out` (float, planar). Files with more than two
// channels keep their first two. False with a message in `error` when the file cannot be
// opened or decoded, or holds no frames.
bool readAudioFile(const std::string& path, AudioBuffer& out, std::string& error);

// Writes `audio` as a PCM WAV file of 16 or 24 bits. False with a message on failure.
bool writeWavFile(const std::string& path, const AudioBuffer& audio, int bits, std::string& error);

}  // namespace bf::mkcontent
