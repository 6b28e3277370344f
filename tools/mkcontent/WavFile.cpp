/*
 * Converts a planar AudioBuffer into one interleaved float block and hands it to libsndfile, which
 * writes it as 16- or 24-bit PCM in a WAV container.
 */
#include "tools/mkcontent/WavFile.h"

#include <sndfile.h>
#include <vector>

namespace bf::mkcontent {

bool writeWavFile(const std::string& path, const kitimport::AudioBuffer& audio, int bits,
                  std::string& error)
{
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = audio.channelCount();
    // Any bit depth other than 24 is written as 16-bit PCM.
    info.format = SF_FORMAT_WAV | (bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // sf_strerror with a null handle reports the error of the last failed sf_open.
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const size_t frames = audio.frames();
    const size_t channels = audio.channels.size();
    // Frames are laid out channel after channel: for stereo, frame i's left sample goes to index
    // 2i and its right sample to 2i+1.
    std::vector<float> interleaved(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            interleaved[i * channels + c] = audio.channels[c][i];
        }
    }
    const sf_count_t written =
        sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    // The file is closed even when the write came up short; a nonzero close or fewer frames than
    // asked both count as failure.
    const bool ok = sf_close(file) == 0 && written == static_cast<sf_count_t>(frames);
    if (!ok) {
        error = "cannot write " + path;
    }
    return ok;
}

}  // namespace bf::mkcontent
