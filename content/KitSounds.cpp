// The sound table: entries from the <Sound> elements, identity, and their samples from the
// content data block or, in wave-folder mode, from wave files.
#include "content/AttributeValues.h"
#include "content/KitContent.h"
#include "content/RiffReader.h"
#include "content/SampleSource.h"
#include "content/XmlReader.h"

#include <algorithm>
#include <new>

namespace bf {
namespace {

constexpr size_t kDecodeChunkValues = 8192;

bool hasRequiredAttributes(const XmlElement& sound)
{
    for (const char* name : {"Path", "Chan", "nSmp", "Rate", "Offset", "Offset1"}) {
        if (sound.attribute(name) == nullptr)
            return false;
    }
    return true;
}

// Signed 16-bit little-endian values at byte `offset` of the block, / 32768.
bool decodeValues(SampleSource& source, uint64_t offset, size_t count, float* out)
{
    uint8_t bytes[kDecodeChunkValues * 2];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kDecodeChunkValues, count - done);
        if (!source.read(offset + done * 2, n * 2, bytes))
            return false;
        for (size_t k = 0; k < n; ++k) {
            const auto value = static_cast<int16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
            out[done + k] = static_cast<float>(value) / 32768.0f;
        }
        done += n;
    }
    return true;
}

using Channels = std::unique_ptr<float[]>[2];

// `zeroed`: the arrays start silent (for a decode that may fill only a part of them).
bool allocateChannels(Channels& channels, size_t frames, bool zeroed)
{
    channels[0].reset(zeroed ? new (std::nothrow) float[frames]()
                             : new (std::nothrow) float[frames]);
    channels[1].reset(zeroed ? new (std::nothrow) float[frames]()
                             : new (std::nothrow) float[frames]);
    if (channels[0] && channels[1])
        return true;
    channels[0].reset();
    channels[1].reset();
    return false;
}

// One version of a content-mode sound: nSmp values of channel 1, then (for two or more
// channels) nSmp values of channel 2, at `offset` of the block. The range must lie inside
// the block and within `budget`, the bytes of the block not yet claimed by other versions:
// in a valid file every byte belongs to one version, so sounds that overlap cannot make the
// load allocate more than the block holds.
bool loadVersion(const SoundEntry& entry, SampleSource& source, uint64_t offset, Channels& channels,
                 uint64_t& budget)
{
    if (entry.Chan < 1 || entry.nSmp < 1)
        return false;
    const auto frames = static_cast<uint64_t>(entry.nSmp);
    const uint64_t bytes = frames * static_cast<uint64_t>(entry.Chan) * 2;
    if (offset > source.size() || bytes > source.size() - offset || bytes > budget)
        return false;
    budget -= bytes;
    if (!allocateChannels(channels, static_cast<size_t>(frames), false))
        return false;
    bool ok = decodeValues(source, offset, static_cast<size_t>(frames), channels[0].get());
    if (ok && entry.Chan >= 2)
        ok = decodeValues(source, offset + frames * 2, static_cast<size_t>(frames),
                          channels[1].get());
    else if (ok)
        std::copy_n(channels[0].get(), frames, channels[1].get());
    if (!ok) {
        channels[0].reset();
        channels[1].reset();
    }
    return ok;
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

}  // namespace

void KitContent::buildSoundTable(const XmlElement& root, SampleSource* samples)
{
    sounds_.clear();
    soundByOffset_.clear();
    soundByPath_.clear();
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
                soundByPath_.emplace(entry->Path, index);
            else
                soundByOffset_.emplace(entry->Offset, index);
            sounds_.push_back(std::move(entry));
        }
    }

    if (waveFolderMode_) {
        uint32_t counter = 0;
        for (const auto& entry : sounds_)
            loadWaveSamples(*entry, counter);
    } else if (samples != nullptr) {
        uint64_t budget = samples->size();
        for (const auto& entry : sounds_)
            loadContentSamples(*entry, *samples, budget);
    }
}

void KitContent::loadContentSamples(SoundEntry& entry, SampleSource& samples, uint64_t& budget)
{
    loadVersion(entry, samples, entry.Offset, entry.samples, budget);
    if (entry.Offset1 >= 0)
        loadVersion(entry, samples, static_cast<uint64_t>(entry.Offset1), entry.samples1, budget);
}

// The offsets assigned here are those a content file built from the folders would carry.
void KitContent::loadWaveSamples(SoundEntry& entry, uint32_t& counter)
{
    FileByteSource file;
    std::optional<WaveFormat> format;
    if (file.open(wavePath_ + entry.Path))
        format = readWaveFormat(file);
    if (format) {
        entry.Chan = format->channels;
        entry.nSmp = waveFrames(*format);
        entry.Rate = static_cast<int32_t>(std::min<uint32_t>(format->sampleRate, INT32_MAX));
        entry.Offset = counter;
        if (isPlayableWave(*format) && entry.nSmp > 0 &&
            allocateChannels(entry.samples, static_cast<size_t>(entry.nSmp), false) &&
            !decodeWave16(file, *format, entry.nSmp, entry.samples[0].get(),
                          entry.samples[1].get())) {
            entry.samples[0].reset();
            entry.samples[1].reset();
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
    if (file1.open(wavePath1_ + entry.Path))
        format1 = readWaveFormat(file1);
    if (!format1) {
        entry.Offset1 = -1;
        return;
    }
    entry.Offset1 = static_cast<int32_t>(counter);
    const int32_t frames1 = waveFrames(*format1);
    // The second version plays with the main version's length: a longer file is cut, a
    // shorter one ends in silence.
    if (isPlayableWave(*format1) && entry.nSmp > 0 &&
        allocateChannels(entry.samples1, static_cast<size_t>(entry.nSmp), true) &&
        !decodeWave16(file1, *format1, std::min(frames1, entry.nSmp), entry.samples1[0].get(),
                      entry.samples1[1].get())) {
        entry.samples1[0].reset();
        entry.samples1[1].reset();
    }
    counter += static_cast<uint32_t>(uint64_t{format1->bitsPerSample} *
                                     static_cast<uint64_t>(frames1) * format1->channels / 8);
}

int32_t KitContent::findSound(const SoundEntry& description) const noexcept
{
    if (waveFolderMode_) {
        const auto found = soundByPath_.find(description.Path);
        return found != soundByPath_.end() ? found->second : -1;
    }
    const auto found = soundByOffset_.find(description.Offset);
    return found != soundByOffset_.end() ? found->second : -1;
}

const SoundEntry* KitContent::lookUpSound(const XmlElement& element) const
{
    SoundEntry description;
    if (waveFolderMode_) {
        const char* path = element.attribute("Path");
        if (path == nullptr)
            return nullptr;
        description.Path = path;
    } else {
        const char* offset = element.attribute("Offset");
        if (offset == nullptr)
            return nullptr;
        description.Offset = parseUnsignedDecimal(offset);
    }
    return soundAt(findSound(description));
}

}  // namespace bf
