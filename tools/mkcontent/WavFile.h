#pragma once
// Writing 16/24-bit WAV files through libsndfile (the synthetic test kits).
//
// Thread: any; each call works on its own file.
#include "kitimport/Audio.h"

#include <string>

namespace bf::mkcontent {

// Writes `audio` as a PCM WAV file of 16 or 24 bits. False with a message on failure.
bool writeWavFile(const std::string& path, const kitimport::AudioBuffer& audio, int bits,
                  std::string& error);

}  // namespace bf::mkcontent
