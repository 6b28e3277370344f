// Building a sample store: the sound table from the <Sound> elements, the samples decoded and
// converted from the content data block by worker threads, or read from wave files.
#include "content/SampleStore.h"

#include "content/AttributeValues.h"
#include "content/RateConversion.h"
#include "content/RiffReader.h"
#include "content/SampleSource.h"
#include "content/XmlReader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <thread>

namespace bf {
namespace {

// Output frames converted per read of the data block: the 16-bit values a worker reads for
// them stay in its cache while it converts them.
constexpr int64_t kChunkFrames = 32768;

bool hasRequiredAttributes(const XmlElement& sound)
{
    for (const char* name : {"Path", "Chan", "nSmp", "Rate", "Offset", "Offset1"}) {
        if (sound.attribute(name) == nullptr)
            return false;
    }
    return true;
}

// Frames of a wave file's data chunk, limited to what a SoundEntry can count.
int32_t waveFrames(const WaveFormat& format)
{
    const uint64_t frames = format.dataSize / (format.bitsPerSample / 8u) / format.channels;
    return static_cast<int32_t>(std::min<uint64_t>(frames, INT32_MAX));
}

bool isPlayableWave(const WaveFormat& format)
{
    return format.sampleRate == 44100 && format.bitsPerSample == 16;
}

// Arrays a version keeps: two for a stereo sound, one (played on both sides) for a mono one.
int32_t arraysOf(const SoundEntry& entry)
{
    return entry.Chan >= 2 ? 2 : 1;
}

// One channel of one version of a sound, decoded (and converted) by one worker.
struct ChannelJob
{
    uint64_t offset = 0;  // of the channel's first value in the data block
    int32_t frames = 0;   // recorded values
    int32_t fromRate = 0;
    int32_t toRate = 0;  // 0: decoded as recorded
    int32_t length = 0;  // output frames
    float* out = nullptr;
    uint32_t version = 0;  // index into the versions' failure flags
};

// Decodes and converts one channel chunk by chunk; false when the data cannot be read.
bool runJob(const ChannelJob& job, const SampleSource& samples, int16_t* window,
            int64_t windowValues)
{
    const RateConverter converter(job.frames, job.fromRate, job.toRate, job.length);
    for (int64_t begin = 0; begin < job.length; begin += kChunkFrames) {
        const int64_t end = std::min<int64_t>(begin + kChunkFrames, job.length);
        int64_t first = begin;
        int64_t last = end - 1;
        if (job.toRate > 0)
            converter.inputRange(begin, end, first, last);
        const int64_t count = last - first + 1;
        if (count > windowValues)
            return false;
        if (count > 0) {
            auto* bytes = reinterpret_cast<uint8_t*>(window);
            if (!samples.read(job.offset + static_cast<uint64_t>(first) * 2,
                              static_cast<size_t>(count) * 2, bytes))
                return false;
            if constexpr (std::endian::native == std::endian::big) {
                for (int64_t i = 0; i < count; ++i)
                    window[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            }
        }
        float* out = job.out + begin;
        if (job.toRate > 0)
            converter.run(window, first, kPcm16Scale, begin, end, out);
        else
            decodePcm16(window, count, out);
    }
    return true;
}

// Runs every job on `workers` threads (the calling one included), biggest first.
void runJobs(const std::vector<ChannelJob>& jobs, const SampleSource& samples,
             std::atomic<bool>* failed)
{
    std::atomic<size_t> next{0};
    const auto work = [&]() noexcept {
        // Enough for a chunk at any ratio up to 1 (sounds are only ever converted upwards).
        constexpr int64_t windowValues = kChunkFrames + 2;
        std::unique_ptr<int16_t[]> window(new (std::nothrow) int16_t[windowValues]);
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!window || !runJob(jobs[i], samples, window.get(), windowValues))
                failed[jobs[i].version].store(true, std::memory_order_relaxed);
        }
    };
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    try {
        const size_t extra = std::min<size_t>(workers - 1, jobs.size() > 0 ? jobs.size() - 1 : 0);
        helpers.reserve(extra);
        for (size_t t = 0; t < extra; ++t)
            helpers.emplace_back(work);
    } catch (...) {
        // Fewer helpers (or none): the calling thread does the rest.
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace

SampleStore::~SampleStore() = default;

void SampleStore::adoptDefinitions(std::unique_ptr<XmlDocument> document) noexcept
{
    definitions_ = std::move(document);
}

std::unique_ptr<SampleStore> SampleStore::build(const XmlElement& root, const SampleSource* samples,
                                                int32_t rate) noexcept
{
    std::unique_ptr<SampleStore> store(new (std::nothrow) SampleStore());
    if (!store)
        return nullptr;
    try {
        store->waveFolderMode_ = parseDecimal(root.attribute("FromFile")) == 1;
        store->readTable(root);
        if (store->waveFolderMode_) {
            const char* path = root.attribute("Path");
            const char* path1 = root.attribute("Path1");
            store->loadWaveSamples(path != nullptr ? path : "", path1 != nullptr ? path1 : "");
            if (rate >= 1)
                store->convertToRate(rate);
        } else if (samples != nullptr) {
            store->loadContentSamples(*samples, rate);
        }
    } catch (...) {
        return nullptr;
    }
    store->rate_ = rate >= 1 ? rate : 0;
    return store;
}

void SampleStore::readTable(const XmlElement& root)
{
    for (const XmlElement* instrument = root.child("Instrument"); instrument != nullptr;
         instrument = instrument->nextSameName()) {
        for (const XmlElement* element = instrument->child("Sound"); element != nullptr;
             element = element->nextSameName()) {
            if (!hasRequiredAttributes(*element))
                continue;
            auto entry = std::make_unique<SoundEntry>();
            entry->Path = element->attribute("Path");
            entry->Chan = parseDecimal(element->attribute("Chan"));
            entry->nSmp = parseDecimal(element->attribute("nSmp"));
            entry->Rate = parseDecimal(element->attribute("Rate"));
            entry->Offset = parseUnsignedDecimal(element->attribute("Offset"));
            entry->Offset1 = parseDecimal(element->attribute("Offset1"));
            entry->Vol = parseReal(element->attribute("Vol"), 1.0f);
            entry->MaxComp = parseReal(element->attribute("MaxComp"), 1.0f);
            if (findSound(*entry) >= 0)
                continue;  // the instruments naming it share the first entry
            const auto index = static_cast<int32_t>(sounds_.size());
            if (waveFolderMode_)
                byPath_.emplace(entry->Path, index);
            else
                byOffset_.emplace(entry->Offset, index);
            sounds_.push_back(std::move(entry));
        }
    }
}

float* SampleStore::allocate(size_t count) noexcept
{
    constexpr size_t kLargeBytes = size_t{256} * 1024;
    if (count == 0 || count > SIZE_MAX / sizeof(float))
        return nullptr;
    Block block;
    block.count = count;
    if (count * sizeof(float) < kLargeBytes)
        block.small.reset(new (std::nothrow) float[count]);
    else
        block.large = platform::LargeBlock::allocate(count * sizeof(float));
    if (block.data() == nullptr)
        return nullptr;
    try {
        memory_.push_back(std::move(block));
    } catch (...) {
        return nullptr;
    }
    sampleBytes_ += count * sizeof(float);
    return memory_.back().data();
}

// Each version of a sound is nSmp values of channel 1, then (for two or more channels) nSmp
// values of channel 2, at its offset in the block. The range must lie inside the block and
// within the budget, the bytes of the block not yet claimed by other versions: in a valid file
// every byte belongs to one version, so sounds that overlap cannot make the load allocate more
// than the block holds.
void SampleStore::loadContentSamples(const SampleSource& samples, int32_t rate)
{
    uint64_t budget = samples.size();
    const auto claim = [&samples, &budget](const SoundEntry& entry, uint64_t offset) {
        if (entry.Chan < 1 || entry.nSmp < 1)
            return false;
        const uint64_t bytes =
            static_cast<uint64_t>(entry.nSmp) * static_cast<uint64_t>(entry.Chan) * 2;
        if (offset > samples.size() || bytes > samples.size() - offset || bytes > budget)
            return false;
        budget -= bytes;
        return true;
    };

    // What each sound keeps: its versions, its length, the rate it is converted to.
    struct Plan
    {
        int versions = 0;  // 0: no samples, 1: main, 2: main and second
        int32_t length = 0;
        int32_t toRate = 0;  // 0: kept as recorded
    };
    std::vector<Plan> plans(sounds_.size());
    size_t total = 0;
    for (size_t s = 0; s < sounds_.size(); ++s) {
        const SoundEntry& entry = *sounds_[s];
        const bool main = claim(entry, entry.Offset);
        const bool second =
            entry.Offset1 >= 0 && claim(entry, static_cast<uint64_t>(entry.Offset1));
        if (!main)
            continue;  // a second version without its main one never plays
        Plan& plan = plans[s];
        plan.versions = second ? 2 : 1;
        plan.length = entry.nSmp;
        if (rate >= 1 && entry.Rate <= rate) {
            if (const int32_t converted = convertedLength(entry.nSmp, entry.Rate, rate);
                converted >= 1) {
                plan.length = converted;
                plan.toRate = rate;
            }
        }
        total +=
            static_cast<size_t>(plan.versions * arraysOf(entry)) * static_cast<size_t>(plan.length);
    }
    // A store converted as it loads is never converted again: one block holds every sound.
    // Otherwise each version gets its own, so that a later conversion can free it.
    float* shared = rate >= 1 && total > 0 ? allocate(total) : nullptr;
    size_t used = 0;

    std::vector<ChannelJob> jobs;
    // Per version (two per sound: main, second): the arrays it got, and whether a read failed.
    std::vector<float*> arrays(2 * sounds_.size(), nullptr);
    for (size_t s = 0; s < sounds_.size(); ++s) {
        SoundEntry& entry = *sounds_[s];
        const Plan& plan = plans[s];
        const int32_t length = plan.length;
        const int32_t toRate = plan.toRate;
        const int32_t count = arraysOf(entry);
        for (int v = 0; v < plan.versions; ++v) {
            const size_t floats = static_cast<size_t>(count) * static_cast<size_t>(length);
            float* block = nullptr;
            if (shared != nullptr) {
                block = shared + used;
                used += floats;
            } else if (rate < 1) {
                block = allocate(floats);
            }
            if (block == nullptr)
                continue;
            arrays[2 * s + static_cast<size_t>(v)] = block;
            const uint64_t offset = v == 0 ? entry.Offset : static_cast<uint64_t>(entry.Offset1);
            for (int32_t c = 0; c < count; ++c) {
                ChannelJob job;
                job.offset =
                    offset + static_cast<uint64_t>(c) * static_cast<uint64_t>(entry.nSmp) * 2;
                job.frames = entry.nSmp;
                job.fromRate = entry.Rate;
                job.toRate = toRate;
                job.length = length;
                job.out = block + static_cast<size_t>(c) * static_cast<size_t>(length);
                job.version = static_cast<uint32_t>(2 * s + static_cast<size_t>(v));
                jobs.push_back(job);
            }
        }
        if (toRate > 0) {
            entry.nSmp = length;
            entry.Rate = toRate;
        }
    }

    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const ChannelJob& a, const ChannelJob& b) { return a.length > b.length; });
    std::unique_ptr<std::atomic<bool>[]> failed(new std::atomic<bool>[arrays.size()]);
    for (size_t i = 0; i < arrays.size(); ++i)
        failed[i].store(false, std::memory_order_relaxed);
    runJobs(jobs, samples, failed.get());

    for (size_t s = 0; s < sounds_.size(); ++s) {
        SoundEntry& entry = *sounds_[s];
        for (int v = 0; v < 2; ++v) {
            const size_t version = 2 * s + static_cast<size_t>(v);
            float* block =
                failed[version].load(std::memory_order_relaxed) ? nullptr : arrays[version];
            if (v == 1 && entry.samples[0] == nullptr)
                block = nullptr;  // a second version without its main one never plays
            const auto length = static_cast<size_t>(entry.nSmp);
            const float* second = block != nullptr && arraysOf(entry) == 2 ? block + length : block;
            auto& target = v == 0 ? entry.samples : entry.samples1;
            target[0] = block;
            target[1] = second;
        }
    }
}

// The offsets assigned here are those a content file built from the folders would carry.
void SampleStore::loadWaveSamples(const std::string& path, const std::string& path1)
{
    uint32_t counter = 0;
    for (const auto& owned : sounds_) {
        SoundEntry& entry = *owned;
        FileByteSource file;
        std::optional<WaveFormat> format;
        if (file.open(path + entry.Path))
            format = readWaveFormat(file);
        if (format) {
            entry.Chan = format->channels;
            entry.nSmp = waveFrames(*format);
            entry.Rate = static_cast<int32_t>(std::min<uint32_t>(format->sampleRate, INT32_MAX));
            entry.Offset = counter;
            if (isPlayableWave(*format) && entry.nSmp > 0) {
                const auto frames = static_cast<size_t>(entry.nSmp);
                float* block = allocate(2 * frames);
                if (block != nullptr &&
                    decodeWave16(file, *format, entry.nSmp, block, block + frames)) {
                    entry.samples[0] = block;
                    entry.samples[1] = block + frames;
                }
            }
            counter += static_cast<uint32_t>(uint64_t{format->bitsPerSample} *
                                             static_cast<uint64_t>(entry.nSmp) * entry.Chan / 8);
        } else {
            entry.Chan = 0;
            entry.nSmp = 0;
            entry.Rate = 0;
        }

        FileByteSource file1;
        std::optional<WaveFormat> format1;
        if (file1.open(path1 + entry.Path))
            format1 = readWaveFormat(file1);
        if (!format1) {
            entry.Offset1 = -1;
            continue;
        }
        entry.Offset1 = static_cast<int32_t>(counter);
        const int32_t frames1 = waveFrames(*format1);
        // The second version plays with the main version's length: a longer file is cut, a
        // shorter one ends in silence.
        if (isPlayableWave(*format1) && entry.nSmp > 0) {
            const auto frames = static_cast<size_t>(entry.nSmp);
            float* block = allocate(2 * frames);
            if (block != nullptr) {
                std::fill_n(block, 2 * frames, 0.0f);
                if (decodeWave16(file1, *format1, std::min(frames1, entry.nSmp), block,
                                 block + frames)) {
                    entry.samples1[0] = block;
                    entry.samples1[1] = block + frames;
                }
            }
        }
        counter += static_cast<uint32_t>(uint64_t{format1->bitsPerSample} *
                                         static_cast<uint64_t>(frames1) * format1->channels / 8);
    }
}

void SampleStore::convertToRate(int32_t rate) noexcept
{
    const auto release = [this](const float* block) {
        for (auto it = memory_.begin(); it != memory_.end(); ++it) {
            if (it->data() == block) {
                sampleBytes_ -= it->count * sizeof(float);
                memory_.erase(it);
                return;
            }
        }
    };
    for (const auto& owned : sounds_) {
        SoundEntry& sound = *owned;
        if (!sound.hasSamples() || sound.Rate > rate)
            continue;  // a sound recorded above the host rate keeps its own rate
        const int32_t length = convertedLength(sound.nSmp, sound.Rate, rate);
        if (length < 0)
            continue;
        const RateConverter converter(sound.nSmp, sound.Rate, rate, length);
        const auto frames = static_cast<size_t>(length);
        for (auto* version : {&sound.samples, &sound.samples1}) {
            const float* old[2] = {(*version)[0], (*version)[1]};
            if (old[0] == nullptr)
                continue;
            const bool twoArrays = old[1] != nullptr && old[1] != old[0];
            float* block = allocate((twoArrays ? 2 : 1) * frames);
            // Out of memory: the version goes silent as a whole rather than playing mismatched
            // channels.
            (*version)[0] = block;
            (*version)[1] = block;
            if (block != nullptr) {
                converter.run(old[0], 0, 0, length, block);
                if (twoArrays) {
                    converter.run(old[1], 0, 0, length, block + frames);
                    (*version)[1] = block + frames;
                }
            }
            release(old[0]);
            if (twoArrays)
                release(old[1]);
        }
        if (sound.samples[0] == nullptr)
            sound.samples1[0] = sound.samples1[1] = nullptr;
        sound.nSmp = length;
        sound.Rate = rate;
    }
}

const SoundEntry* SampleStore::soundAt(int32_t index) const noexcept
{
    if (index < 0 || index >= soundCount())
        return nullptr;
    return sounds_[static_cast<size_t>(index)].get();
}

int32_t SampleStore::findSound(const SoundEntry& description) const noexcept
{
    if (waveFolderMode_) {
        const auto found = byPath_.find(description.Path);
        return found != byPath_.end() ? found->second : -1;
    }
    const auto found = byOffset_.find(description.Offset);
    return found != byOffset_.end() ? found->second : -1;
}

}  // namespace bf
