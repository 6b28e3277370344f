// Kit loading: the order of the sources, the resource form of a content file, rate
// conversion and clearing.
#include "content/KitContent.h"

#include "content/AttributeValues.h"
#include "content/ContentFileReader.h"
#include "content/ContentFormat.h"
#include "content/ContentLocator.h"
#include "content/RateConversion.h"
#include "content/XmlReader.h"
#include "platform/ModulePath.h"
#include "platform/ResourceLoader.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <chrono>

namespace bf {

ContentSources ContentSources::fromSystem() noexcept
{
    ContentSources sources;
    try {
        sources.moduleFolder = platform::moduleFolder();
        const std::string developer = platform::developerFolder();
        if (!developer.empty())
            sources.developmentDefinitions = developer + kDevDefinitionFile;
        sources.resourceName = kContentResourceName;
    } catch (...) {
        return ContentSources{};
    }
    return sources;
}

KitContent::KitContent() noexcept
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    seedRandom(static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32));
    resetTables();
}

KitContent::~KitContent() = default;

void KitContent::resetTables() noexcept
{
    instrumentCount_ = 0;
    definitions_.fill(DefinitionEntry{});
    definitionCount_ = 0;
    byId_.fill(nullptr);
    notes_.fill(NoteSlot{});
    aliases_.fill(-1);
    split_.fill(nullptr);
    mixerNotes_.fill(-1);
}

void KitContent::clear() noexcept
{
    resetTables();
    instruments_.clear();
    sounds_.clear();
    soundByOffset_.clear();
    soundByPath_.clear();
    waveFolderMode_ = false;
    wavePath_.clear();
    wavePath1_.clear();
    version_ = 0;
}

int32_t KitContent::load(double hostRate, int32_t& variant) noexcept
{
    return load(hostRate, variant, ContentSources::fromSystem());
}

int32_t KitContent::load(double hostRate, int32_t& variant, const ContentSources& sources) noexcept
{
    variant = -1;
    clear();
    developmentPath_.clear();
    try {
        bool loaded = false;
        if (!sources.developmentDefinitions.empty()) {
            developmentPath_ = sources.developmentDefinitions;
            if (const auto doc = XmlDocument::parseFile(developmentPath_.c_str()))
                loaded = readDefinitions(*doc->root(), nullptr) > 0;
        }

        if (!loaded) {
            clear();  // whatever the development definitions left without defining a piece
            if (const auto located = locateContentFile(sources.moduleFolder)) {
                // Found and readable: this file decides, whatever it defines. A file without
                // the content marker is not a content file and loads nothing.
                variant = located->variant;
                ContentFileReader reader;
                if (reader.open(located->path)) {
                    const size_t length = reader.xmlLength();
                    if (const auto doc = XmlDocument::parseBuffer(reader.takeXmlText(), length))
                        readDefinitions(*doc->root(), &reader);
                }
                loaded = true;
            }
        }

        if (!loaded && !sources.resourceName.empty()) {
            const platform::ResourceData resource =
                platform::loadResource(sources.resourceName, 0, true);
            if (resource.bytes)
                readContentBlock({resource.bytes.get(), resource.size});
        }

        if (hostRate >= 1.0 && hostRate < 2147483647.0)
            convertToRate(static_cast<int32_t>(hostRate));
    } catch (...) {
        // Out of memory part way: an incomplete kit is no kit.
        clear();
        return 0;
    }
    return instrumentCount_;
}

void KitContent::convertToRate(int32_t hostRate) noexcept
{
    for (const auto& entry : sounds_) {
        SoundEntry& sound = *entry;
        if (!sound.hasSamples() || sound.Rate > hostRate)
            continue;  // a sound recorded above the host rate keeps its own rate
        const int32_t length = convertedLength(sound.nSmp, sound.Rate, hostRate);
        if (length < 0)
            continue;
        for (auto* version : {&sound.samples, &sound.samples1}) {
            for (auto& channel : *version) {
                if (channel)
                    channel =
                        convertChannel(channel.get(), sound.nSmp, sound.Rate, hostRate, length);
            }
        }
        // Out of memory leaves a channel null: the sound (or its second version) goes silent
        // as a whole rather than playing mismatched channels.
        if (!sound.samples[0] || !sound.samples[1]) {
            sound.samples[0].reset();
            sound.samples[1].reset();
        }
        if (!sound.samples1[0] || !sound.samples1[1]) {
            sound.samples1[0].reset();
            sound.samples1[1].reset();
        }
        sound.nSmp = length;
        sound.Rate = hostRate;
    }
}

int32_t KitContent::readContentBlock(std::span<const uint8_t> bytes) noexcept
{
    clear();
    if (bytes.size() <= kContentMarkerBytes)
        return 0;
    // The marker must leave at least one byte of sample data behind it.
    const auto searchEnd = bytes.end() - 1;
    const auto marker =
        std::search(bytes.begin(), searchEnd, std::begin(kContentMarker), std::end(kContentMarker));
    const auto length = static_cast<size_t>(marker - bytes.begin());
    if (marker == searchEnd || length > kMaxDefinitionBytes)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), length);
    MemorySampleSource samples(bytes.subspan(length + kContentMarkerBytes));
    const auto doc = XmlDocument::parseText(text);
    return doc ? readDefinitions(*doc->root(), &samples) : 0;
}

int32_t KitContent::readDefinitions(const XmlElement& root, SampleSource* samples) noexcept
{
    try {
        clear();
        waveFolderMode_ = parseDecimal(root.attribute("FromFile")) == 1;
        version_ = parseDecimal(root.attribute("V"));
        if (waveFolderMode_) {
            const char* path = root.attribute("Path");
            const char* path1 = root.attribute("Path1");
            wavePath_ = path != nullptr ? path : "";
            wavePath1_ = path1 != nullptr ? path1 : "";
        }
        buildSoundTable(root, samples);
        readInstruments(root);
    } catch (...) {
        clear();
        return 0;
    }
    return instrumentCount_;
}

const SoundEntry* KitContent::soundAt(int32_t index) const noexcept
{
    if (index < 0 || index >= soundCount())
        return nullptr;
    return sounds_[static_cast<size_t>(index)].get();
}

const InstrumentDef* KitContent::definition(int32_t index) const noexcept
{
    if (index < 0 || index >= definitionCount_)
        return nullptr;
    return definitions_[static_cast<size_t>(index)].def;
}

const InstrumentDef* KitContent::instrumentById(int32_t index) const noexcept
{
    if (index < 0 || index >= kMaxDefinitions)
        return nullptr;
    return byId_[static_cast<size_t>(index)];
}

int32_t KitContent::aliasOf(int32_t note) const noexcept
{
    if (note < 0 || note >= kNoteSlots)
        return -1;
    return aliases_[static_cast<size_t>(note)];
}

}  // namespace bf
