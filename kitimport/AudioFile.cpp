/*
 * Reads WAV, AIFF/AIFF-C and, when built with libFLAC, FLAC recordings into planar float buffers.
 * openLayout sniffs the first 12 bytes, walks the RIFF or IFF chunks to find the coding and where
 * the interleaved samples begin, and checkInfo applies the shared bounds. probeAudioFile stops
 * there. readAudioFile goes on to decodePcm, or for FLAC to a header pass and then a full decode
 * through FlacReader. Only the first two channels are kept. Errors come back as text prefixed with
 * the path, and a failed read leaves the buffer empty.
 */
#include "kitimport/AudioFile.h"

#include "content/RiffReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(BF_HAVE_FLAC)
#include <FLAC/stream_decoder.h>
#endif

namespace bf::kitimport {
namespace {

// decodePcm reads whole frames up to this many bytes, and always at least one frame.
constexpr size_t kReadSlice = 1 << 16;  // bytes read at a time

// These helpers build integers byte by byte, so the result does not depend on host byte order. For
// example, bytes 0x34 0x12 give le16 0x1234 and be16 0x3412.
uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool isId(const uint8_t* p, const char (&id)[5])
{
    // Compares exactly four bytes; the fifth char of `id` is the terminator.
    return std::memcmp(p, id, 4) == 0;
}

// The 80-bit IEEE extended number of an AIFF COMM chunk (the sample rate); 0 when it is not
// a positive finite number of sensible size.
double extended80(const uint8_t* p)
{
    // The layout is a sign bit, a 15-bit exponent biased by 16383, and a 64-bit mantissa with an
    // explicit integer bit. 44100 Hz is stored as exponent 16398 and mantissa 44100·2^48, and
    // ldexp(44100·2^48, 16398-16383-63 = -48) gives 44100.
    const int exponent = ((p[0] & 0x7F) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | p[2 + i];
    if ((p[0] & 0x80) != 0 || exponent == 0x7FFF || mantissa == 0)
        return 0.0;
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    // The cap keeps lround's result inside int; checkInfo then narrows the rate to 1000..1000000.
    return value < 1e7 ? value : 0.0;
}

// Where a file's interleaved samples are and how they are coded.
struct PcmLayout
{
    AudioFileInfo info;
    // Byte offset of the first frame in the file.
    uint64_t dataOffset = 0;
    bool bigEndian = false;
    bool unsigned8 = false;  // 8-bit WAV: 128 is silence
};

std::string describe(const std::string& path, const std::string& cause)
{
    return path + ": " + cause;
}

// Checks what every format shares. The size rule counts the floats kept (at most two
// channels), so that an 8-bit file cannot grow past the bound when decoded.
bool checkInfo(const std::string& path, const AudioFileInfo& info, std::string& error)
{
    if (info.channels < 1) {
        error = describe(path, "the recording has no channel");
        return false;
    }
    if (info.rate < 1000 || info.rate > 1000000) {
        error = describe(path, "unusable sample rate " + std::to_string(info.rate) + " Hz");
        return false;
    }
    if (info.frames == 0) {
        error = describe(path, "the recording holds no samples (0 frames)");
        return false;
    }
    // Only kept channels count. A 6-channel 8-bit file has the same frame limit as a stereo one,
    // kMaxSampleBytes / 8, because only two floats per frame are stored.
    const uint64_t kept = static_cast<uint64_t>(std::min(info.channels, 2));
    if (info.frames > kMaxSampleBytes / (kept * sizeof(float))) {
        error = describe(path, "the recording is larger than 2 GB; it is left out");
        return false;
    }
    return true;
}

bool pcmBitsSupported(const AudioFileInfo& info)
{
    if (info.isFloat)
        return info.bits == 32 || info.bits == 64;
    // These are exactly the sizes sampleAt can convert, all whole bytes.
    return info.bits == 8 || info.bits == 16 || info.bits == 24 || info.bits == 32;
}

bool readWaveLayout(const SampleSource& file, const std::string& path, PcmLayout& layout,
                    std::string& error)
{
    uint8_t header[12];
    if (!file.read(0, sizeof header, header) || !isId(header + 8, "WAVE")) {
        error = describe(path, "not a WAV file");
        return false;
    }
    // The RIFF size counts from byte 8 and is capped at the real file size, so a header that
    // claims more stops the walk at the end of the file.
    const uint64_t end = std::min<uint64_t>(8 + uint64_t{le32(header + 4)}, file.size());
    bool haveFormat = false;
    bool haveData = false;
    uint64_t dataBytes = 0;
    int blockAlign = 0;
    uint16_t tag = 0;
    // Each step moves on by at least the 8 header bytes, so the walk ends.
    for (uint64_t at = 12; at + 8 <= end && !(haveFormat && haveData);) {
        uint8_t chunk[8];
        // A failed read ends the walk; a missing chunk is then reported below.
        if (!file.read(at, sizeof chunk, chunk))
            break;
        const uint64_t body = at + 8;
        const uint64_t size = le32(chunk + 4);
        if (!haveFormat && isId(chunk, "fmt ")) {
            uint8_t fmt[26] = {};
            // At most 26 bytes are read. A 16-byte chunk leaves the rest zeroed, which is why the
            // extensible case also needs size >= 26.
            if (size < 16 || !file.read(body, std::min<uint64_t>(size, sizeof fmt), fmt)) {
                error = describe(path, "damaged WAV format chunk");
                return false;
            }
            tag = le16(fmt);
            layout.info.channels = le16(fmt + 2);
            // Clamped before the cast to int; checkInfo rejects such a rate anyway.
            layout.info.rate = static_cast<int>(std::min<uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
            blockAlign = le16(fmt + 12);
            layout.info.bits = le16(fmt + 14);
            // The extensible format carries the real tag in its sub-format's first bytes.
            if (tag == 0xFFFE && size >= 26)
                tag = le16(fmt + 24);
            haveFormat = true;
        } else if (!haveData && isId(chunk, "data")) {
            layout.dataOffset = body;
            // The data size is cut to what follows in the file. A chunk claiming 1000 bytes with
            // 600 left gives 600.
            dataBytes = body < file.size() ? std::min(size, file.size() - body) : 0;
            haveData = true;
        }
        // Chunk bodies are padded to even length: a 13-byte body puts the next chunk at body + 14.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        error = describe(path, haveFormat ? "the WAV file has no data chunk"
                                          : "the WAV file has no format chunk");
        return false;
    }
    layout.info.format = AudioFormat::Wave;
    // In the WAV format, tag 1 is integer PCM and tag 3 is IEEE float. Only 8-bit WAV integers are
    // unsigned.
    layout.info.isFloat = tag == 3;
    layout.unsigned8 = layout.info.bits == 8;
    if ((tag != 1 && tag != 3) || !pcmBitsSupported(layout.info)) {
        error =
            describe(path, "WAV coding " + std::to_string(tag) + " with " +
                               std::to_string(layout.info.bits) + " bits per sample is not read");
        return false;
    }
    // Stereo 24-bit gives 6 bytes. A blockAlign of 0 is accepted; any other value must match.
    const int frameBytes = layout.info.channels * (layout.info.bits / 8);
    if (frameBytes == 0 || (blockAlign != 0 && blockAlign != frameBytes)) {
        error = describe(path, "inconsistent WAV frame size");
        return false;
    }
    // A partial trailing frame is dropped: 601 bytes at 6 per frame give 100 frames.
    layout.info.frames = dataBytes / static_cast<uint64_t>(frameBytes);
    return true;
}

bool readAiffLayout(const SampleSource& file, const std::string& path, PcmLayout& layout,
                    std::string& error)
{
    uint8_t header[12];
    if (!file.read(0, sizeof header, header) ||
        !(isId(header + 8, "AIFF") || isId(header + 8, "AIFC"))) {
        error = describe(path, "not an AIFF file");
        return false;
    }
    const bool compressedForm = isId(header + 8, "AIFC");
    const uint64_t end = std::min<uint64_t>(8 + uint64_t{be32(header + 4)}, file.size());
    bool haveCommon = false;
    bool haveData = false;
    uint64_t dataBytes = 0;
    // AIFF samples are big-endian unless an AIFF-C "sowt" type says otherwise.
    layout.bigEndian = true;
    for (uint64_t at = 12; at + 8 <= end && !(haveCommon && haveData);) {
        uint8_t chunk[8];
        if (!file.read(at, sizeof chunk, chunk))
            break;
        const uint64_t body = at + 8;
        const uint64_t size = be32(chunk + 4);
        if (!haveCommon && isId(chunk, "COMM")) {
            uint8_t comm[22] = {};
            if (size < 18 || !file.read(body, std::min<uint64_t>(size, sizeof comm), comm)) {
                error = describe(path, "damaged AIFF common chunk");
                return false;
            }
            layout.info.channels = be16(comm);
            // This is the header's own count. It is cut further down to what the sound chunk
            // holds.
            layout.info.frames = be32(comm + 2);
            layout.info.bits = be16(comm + 6);
            layout.info.rate = static_cast<int>(std::lround(extended80(comm + 8)));
            if (compressedForm) {
                if (size < 22) {
                    error = describe(path, "damaged AIFF-C common chunk");
                    return false;
                }
                const uint8_t* type = comm + 18;
                if (isId(type, "sowt")) {
                    layout.bigEndian = false;
                } else if (isId(type, "fl32") || isId(type, "FL32")) {
                    layout.info.isFloat = true;
                    layout.info.bits = 32;
                } else if (isId(type, "fl64") || isId(type, "FL64")) {
                    layout.info.isFloat = true;
                    layout.info.bits = 64;
                } else if (!isId(type, "NONE")) {
                    error = describe(path, "compressed AIFF-C (" +
                                               std::string(reinterpret_cast<const char*>(type), 4) +
                                               ") is not read");
                    return false;
                }
            }
            haveCommon = true;
        } else if (!haveData && isId(chunk, "SSND")) {
            uint8_t ssnd[8];
            if (size < 8 || !file.read(body, sizeof ssnd, ssnd)) {
                error = describe(path, "damaged AIFF sound chunk");
                return false;
            }
            // The sound chunk opens with a 4-byte offset and a 4-byte block size. Samples begin
            // after those 8 bytes plus the offset, so offset 0 gives body + 8.
            const uint64_t skip = 8 + uint64_t{be32(ssnd)};
            layout.dataOffset = body + skip;
            const uint64_t inFile =
                layout.dataOffset < file.size() ? file.size() - layout.dataOffset : 0;
            dataBytes = size > skip ? std::min(size - skip, inFile) : 0;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    // A missing sound chunk is not reported here. dataBytes stays 0, frames become 0, and
    // checkInfo then reports a recording with no samples.
    if (!haveCommon) {
        error = describe(path, "the AIFF file has no common chunk");
        return false;
    }
    layout.info.format = AudioFormat::Aiff;
    if (!pcmBitsSupported(layout.info)) {
        error = describe(
            path, "AIFF with " + std::to_string(layout.info.bits) + " bits per sample is not read");
        return false;
    }
    // Whole bytes per sample; the frame count of the common chunk is cut to what the file
    // holds.
    const uint64_t frameBytes =
        static_cast<uint64_t>(layout.info.channels) * static_cast<uint64_t>(layout.info.bits / 8);
    // frameBytes is 0 only with no channels, which checkInfo reports.
    if (frameBytes != 0)
        layout.info.frames = std::min(layout.info.frames, dataBytes / frameBytes);
    return true;
}

AudioFormat sniff(const SampleSource& file)
{
    uint8_t head[12] = {};
    // If the first 12 bytes cannot be read, the format is Unknown.
    if (!file.read(0, sizeof head, head))
        return AudioFormat::Unknown;
    if (isId(head, "RIFF") && isId(head + 8, "WAVE"))
        return AudioFormat::Wave;
    if (isId(head, "FORM") && (isId(head + 8, "AIFF") || isId(head + 8, "AIFC")))
        return AudioFormat::Aiff;
    if (isId(head, "fLaC"))
        return AudioFormat::Flac;
    // FLAC files may begin with an ID3 tag.
    if (std::memcmp(head, "ID3", 3) == 0)
        return AudioFormat::Flac;
    return AudioFormat::Unknown;
}

// One sample as float. Integer samples are scaled by a power of two, so each value is exact.
float sampleAt(const uint8_t* p, const PcmLayout& layout)
{
    const int bits = layout.info.bits;
    const bool be = layout.bigEndian;
    if (layout.info.isFloat) {
        if (bits == 32) {
            const uint32_t raw = be ? be32(p) : le32(p);
            float v;
            std::memcpy(&v, &raw, sizeof v);
            return v;
        }
        uint64_t raw = 0;
        // Byte i of the result comes from p[i], or from p[7-i] when big-endian, giving a
        // little-endian integer whose bits are the double's.
        for (int i = 0; i < 8; ++i)
            raw |= static_cast<uint64_t>(p[be ? 7 - i : i]) << (8 * i);
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return static_cast<float>(v);
    }
    switch (bits) {
        case 8:
            // Unsigned 8-bit: 0 gives -1.0, 128 gives 0, 255 gives 0.9921875. Signed 8-bit, as in
            // AIFF, divides the same way.
            return layout.unsigned8 ? static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f
                                    : static_cast<float>(static_cast<int8_t>(p[0])) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(be ? be16(p) : le16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of 32 bits, and the arithmetic shift right by 8
            // sign-extends them. Little-endian bytes 00 00 80 give 0x80000000, then -8388608, then
            // -1.0.
            const uint32_t raw =
                be ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8)
                   : (uint32_t{p[2]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[0]} << 8);
            return static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
        }
        default:
            // Integer 32-bit samples are scaled by 2^-31.
            return static_cast<float>(static_cast<int32_t>(be ? be32(p) : le32(p))) *
                   (1.0f / 2147483648.0f);
    }
}

// Runs only after checkInfo passed, so frameBytes is non-zero and frames times kept floats is
// within the bound. The output is allocated at full length before any read.
bool decodePcm(const SampleSource& file, const std::string& path, const PcmLayout& layout,
               AudioBuffer& out, std::string& error)
{
    const size_t channels = static_cast<size_t>(layout.info.channels);
    const size_t kept = std::min<size_t>(channels, 2);
    const size_t sampleBytes = static_cast<size_t>(layout.info.bits / 8);
    const size_t frameBytes = channels * sampleBytes;
    // For example, 6-byte frames give 65536 / 6 = 10922 frames per read. A frame larger than the
    // slice is still read one at a time.
    const size_t framesPerSlice = std::max<size_t>(1, kReadSlice / frameBytes);
    const size_t frames = static_cast<size_t>(layout.info.frames);
    out.rate = layout.info.rate;
    out.channels.assign(kept, std::vector<float>(frames));
    std::vector<uint8_t> bytes(framesPerSlice * frameBytes);
    for (size_t done = 0; done < frames;) {
        const size_t count = std::min(framesPerSlice, frames - done);
        if (!file.read(layout.dataOffset + done * frameBytes, count * frameBytes, bytes.data())) {
            error = describe(path,
                             "cannot read the samples (the file is damaged or shorter "
                             "than it says)");
            // A failed read discards the partly filled buffer.
            out = AudioBuffer{};
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* frame = bytes.data() + i * frameBytes;
            // Channels past the second are skipped inside each frame.
            for (size_t c = 0; c < kept; ++c)
                out.channels[c][done + i] = sampleAt(frame + c * sampleBytes, layout);
        }
        done += count;
    }
    return true;
}

#if defined(BF_HAVE_FLAC)
// Decodes with libFLAC, checking the stream's own frame count against what arrives.
class FlacReader
{
public:
    explicit FlacReader(const std::string& path) : path_(path) {}
    ~FlacReader()
    {
        if (decoder_ != nullptr)
            FLAC__stream_decoder_delete(decoder_);
    }
    FlacReader(const FlacReader&) = delete;
    FlacReader& operator=(const FlacReader&) = delete;

    // Reads the header only (headerOnly) or the whole stream into `out`.
    bool run(bool headerOnly, AudioFileInfo& info, AudioBuffer* out, std::string& error)
    {
        // out_ is null for a header-only pass, so onMetadata allocates nothing and onWrite never
        // stores samples.
        out_ = out;
        decoder_ = FLAC__stream_decoder_new();
        if (decoder_ == nullptr) {
            error = describe(path_, "out of memory");
            return false;
        }
        FLAC__stream_decoder_set_md5_checking(decoder_, false);
        // The callbacks receive `this` as client data, so the reader must stay in place during the
        // call; it cannot be copied.
        if (FLAC__stream_decoder_init_file(decoder_, path_.c_str(), &FlacReader::onWrite,
                                           &FlacReader::onMetadata, &FlacReader::onError,
                                           this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
            error = describe(path_, "cannot open the FLAC file");
            return false;
        }
        const bool ok = headerOnly ? FLAC__stream_decoder_process_until_end_of_metadata(decoder_)
                                   : FLAC__stream_decoder_process_until_end_of_stream(decoder_);
        // The decoder is finished before the results are read. `info` is copied out even on
        // failure.
        FLAC__stream_decoder_finish(decoder_);
        info = info_;
        // A reason set by onWrite takes precedence over the generic message.
        if (!failure_.empty()) {
            error = describe(path_, failure_);
            return false;
        }
        if (!ok || !haveInfo_) {
            error = describe(path_, "not a readable FLAC stream");
            return false;
        }
        // A shortfall is reported here; onWrite already prevents an excess.
        if (!headerOnly && done_ < info_.frames) {
            error =
                describe(path_, "the FLAC file is truncated or damaged (" + std::to_string(done_) +
                                    " of " + std::to_string(info_.frames) + " frames decoded)");
            return false;
        }
        return true;
    }

private:
    static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                           void* self)
    {
        auto& r = *static_cast<FlacReader*>(self);
        // Only the STREAMINFO block sets the format; other metadata blocks are ignored.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        const auto& s = metadata->data.stream_info;
        r.info_.format = AudioFormat::Flac;
        r.info_.rate = static_cast<int>(s.sample_rate);
        r.info_.channels = static_cast<int>(s.channels);
        r.info_.bits = static_cast<int>(s.bits_per_sample);
        r.info_.frames = s.total_samples;
        r.haveInfo_ = true;
        // Capacity is reserved only with an output buffer, a known length (0 means unknown in
        // FLAC) and a count within the bound. Otherwise the channels stay empty and onWrite
        // aborts.
        if (r.out_ != nullptr && r.info_.frames != 0 && r.info_.frames <= kMaxSampleBytes) {
            const size_t kept = std::min<size_t>(s.channels, 2);
            r.out_->rate = r.info_.rate;
            r.out_->channels.assign(kept, std::vector<float>());
            for (auto& channel : r.out_->channels)
                channel.reserve(static_cast<size_t>(r.info_.frames));
        }
    }

    static FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*,
                                                  const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* self)
    {
        auto& r = *static_cast<FlacReader*>(self);
        // No output, or channels left unprepared by onMetadata, stops decoding.
        if (r.out_ == nullptr || r.out_->channels.empty())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        const unsigned bits = frame->header.bits_per_sample;
        const uint64_t blocksize = frame->header.blocksize;
        // Never more than the stream said it holds: the bound checked before decoding.
        if (bits < 4 || bits > 32 || r.done_ + blocksize > r.info_.frames ||
            frame->header.channels < r.out_->channels.size()) {
            r.failure_ = "the FLAC file holds more or other samples than its header says";
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Scales by 2^-(bits-1): 16-bit samples get 1/32768, the same as PCM.
        const float scale = std::ldexp(1.0f, -static_cast<int>(bits - 1));
        const size_t kept = r.out_->channels.size();
        for (size_t c = 0; c < kept; ++c) {
            auto& channel = r.out_->channels[c];
            // Stays inside the reserved capacity, because done_ + blocksize never exceeds the
            // header's frame count.
            for (uint64_t i = 0; i < blocksize; ++i)
                channel.push_back(static_cast<float>(buffer[c][i]) * scale);
        }
        r.done_ += blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // Decoder errors are not recorded here; lost frames show up as the shortfall checked at the
    // end of run.
    static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    std::string path_;
    FLAC__StreamDecoder* decoder_ = nullptr;
    AudioBuffer* out_ = nullptr;
    AudioFileInfo info_;
    bool haveInfo_ = false;
    uint64_t done_ = 0;
    std::string failure_;
};
#endif

bool openLayout(const std::string& path, FileByteSource& file, PcmLayout& layout,
                std::string& error)
{
    if (!file.open(path)) {
        error = describe(path, "the file is missing or cannot be opened");
        return false;
    }
    // The switch handles every AudioFormat value.
    switch (sniff(file)) {
        case AudioFormat::Wave:
            if (!readWaveLayout(file, path, layout, error))
                return false;
            break;
        case AudioFormat::Aiff:
            if (!readAiffLayout(file, path, layout, error))
                return false;
            break;
        case AudioFormat::Flac:
            // FLAC returns before checkInfo because the layout has no sizes yet; callers check
            // after reading the FLAC header.
            layout.info.format = AudioFormat::Flac;
            return true;
        case AudioFormat::Unknown:
            error = describe(
                path, file.size() == 0 ? "the file is empty" : "not a WAV, AIFF or FLAC file");
            return false;
    }
    return checkInfo(path, layout.info, error);
}

#if !defined(BF_HAVE_FLAC)
bool flacUnavailable(const std::string& path, std::string& error)
{
    error = describe(path,
                     "FLAC files cannot be read on this system; convert the kit's "
                     "recordings to WAV or AIFF");
    return false;
}
#endif

}  // namespace

float peakOf(const AudioBuffer& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio.channels) {
        for (float v : channel)
            peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

bool canDecodeFlac()
{
#if defined(BF_HAVE_FLAC)
    return true;
#else
    return false;
#endif
}

bool probeAudioFile(const std::string& path, AudioFileInfo& info, std::string& error)
{
    FileByteSource file;
    PcmLayout layout;
    if (!openLayout(path, file, layout, error))
        return false;
    if (layout.info.format == AudioFormat::Flac) {
#if defined(BF_HAVE_FLAC)
        FlacReader reader(path);
        // The FLAC header is read by libFLAC from the path, then the shared bounds are checked on
        // what it reported.
        return reader.run(true, info, nullptr, error) && checkInfo(path, info, error);
#else
        return flacUnavailable(path, error);
#endif
    }
    info = layout.info;
    return true;
}

bool readAudioFile(const std::string& path, AudioBuffer& out, std::string& error)
{
    // Reset first, so every early return leaves an empty buffer.
    out = AudioBuffer{};
    FileByteSource file;
    PcmLayout layout;
    if (!openLayout(path, file, layout, error))
        return false;
    if (layout.info.format == AudioFormat::Flac) {
#if defined(BF_HAVE_FLAC)
        AudioFileInfo info;
        {
            // The header first, so that the size bound holds before any sample is stored.
            FlacReader probe(path);
            if (!probe.run(true, info, nullptr, error) || !checkInfo(path, info, error))
                return false;
        }
        // A fresh reader decodes the whole stream and overwrites `info` with the same header
        // values.
        FlacReader reader(path);
        if (!reader.run(false, info, &out, error)) {
            // A partly decoded buffer is discarded.
            out = AudioBuffer{};
            return false;
        }
        return true;
#else
        return flacUnavailable(path, error);
#endif
    }
    return decodePcm(file, path, layout, out, error);
}

}  // namespace bf::kitimport
