// Writes a stereo WAV file (16- or 24-bit PCM or 32-bit float), gathering blocks into large
// pieces that a thread of their own writes while the next one is gathered. The header holds the
// fields and chunks libsndfile writes for the same settings ("fmt ", and for float files
// "fact" and "PEAK"), and the samples are converted as libsndfile converts them, so the files
// match those the Linux tool wrote through libsndfile. Keeps the peak of everything written and
// counts the samples beyond full scale, which integer files clip and float files keep as they
// are. Used from one thread; the peak, the count and the frames are complete once the file is
// closed. Paths are UTF-8 (wide file calls on Windows).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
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
    bool isFloat() const { return bits_ == 32; }
    // Frames written to the file so far (all of them once closed).
    int64_t frames() const { return frames_; }

    // The time stamp of a float file's "PEAK" chunk (seconds since 1970); the time of opening
    // unless set after open().
    void setPeakTime(std::time_t time) { peakTime_ = time; }

private:
    static constexpr size_t kPieceFrames = 65536;

    // Waits for the piece being written; false when it failed.
    bool finishPiece();
    // Starts writing the gathered piece once the one before is written.
    bool handOver();
    // Converts a piece, writes it and adds it to the peaks and the count beyond full scale.
    bool writePiece(const std::vector<float>& samples);
    // The header for the data written so far.
    std::vector<uint8_t> header() const;

    std::FILE* file_ = nullptr;
    std::vector<float> gathering_;
    std::vector<float> written_;  // the piece being written
    std::vector<uint8_t> bytes_;  // the converted piece
    std::future<bool> writing_;
    float peak_ = 0.0f;
    std::array<float, 2> channelPeak_{};
    std::array<int64_t, 2> channelPeakFrame_{};
    int64_t overFullScale_ = 0;
    int32_t bits_ = 24;
    int32_t sampleRate_ = 0;
    std::time_t peakTime_ = 0;
    int64_t frames_ = 0;
};

}  // namespace bf::tool
