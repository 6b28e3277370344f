// Writes a stereo WAV file through libsndfile (16- or 24-bit PCM or 32-bit float), gathering
// blocks into large pieces that a thread of their own writes while the next one is gathered.
// Keeps the peak of everything written and counts the samples beyond full scale, which integer
// files clip and float files keep as they are. Used from one thread; the peak, the count and
// the frames are complete once the file is closed.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace bf::tool {

class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // bits: 16, 24 or 32 (float). False with a message when the file cannot be created.
    bool open(const std::string& path, int32_t sampleRate, int32_t bits, std::string& error);
    // False when a gathered piece could not be written.
    bool write(const float* left, const float* right, int32_t frames);
    // Writes what is gathered and finishes the file; false when it could not be completed.
    bool close();

    float peak() const { return peak_; }
    // Samples (left and right counted apart) whose magnitude exceeds 1.0.
    int64_t overFullScale() const { return overFullScale_; }
    bool isFloat() const { return float_; }
    // Frames written to the file so far (all of them once closed).
    int64_t frames() const { return frames_; }

private:
    static constexpr size_t kPieceFrames = 65536;

    // Waits for the piece being written; false when it failed.
    bool finishPiece();
    // Starts writing the gathered piece once the one before is written.
    bool handOver();
    // Writes a piece and adds it to the peak and the count beyond full scale.
    bool writePiece(const std::vector<float>& samples);

    void* file_ = nullptr;  // SNDFILE*
    std::vector<float> gathering_;
    std::vector<float> written_;  // the piece being written
    std::future<bool> writing_;
    float peak_ = 0.0f;
    int64_t overFullScale_ = 0;
    bool float_ = false;
    int64_t frames_ = 0;
};

}  // namespace bf::tool
