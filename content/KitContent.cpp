// Kit loading: the order of the sources, the resource form of a content file, rate
// conversion and clearing.
#include "content/KitContent.h"

#include "content/AttributeValues.h"
#include "content/ContentFileReader.h"
#include "content/ContentFormat.h"
#include "content/ContentLocator.h"
#include "content/KitLibrary.h"
#include "content/SampleSource.h"
#include "content/XmlReader.h"
#include "platform/ModulePath.h"
#include "platform/ResourceLoader.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

namespace bf {
namespace {

// The definition text of a whole content file held in memory: the bytes in front of its
// content marker, which must leave at least one byte of sample data behind it.
std::optional<std::string_view> definitionText(std::span<const uint8_t> bytes) noexcept
{
    // A span no longer than the marker cannot hold the marker plus a data byte.
    if (bytes.size() <= kContentMarkerBytes)
        return std::nullopt;
    // Searching only up to the last byte means any match ends before that byte, so at least one
    // data byte follows. For a 20-byte span, a marker at 12..19 is not found.
    const auto searchEnd = bytes.end() - 1;
    const auto marker =
        std::search(bytes.begin(), searchEnd, std::begin(kContentMarker), std::end(kContentMarker));
    const auto length = static_cast<size_t>(marker - bytes.begin());
    // A failed search returns searchEnd itself.
    if (marker == searchEnd || length > kMaxDefinitionBytes)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), length);
}

}  // namespace

ContentSources ContentSources::fromSystem() noexcept
{
    ContentSources sources;
    try {
        // Any throw here, such as a failed allocation, yields empty sources, so the load finds
        // nothing.
        sources.moduleFolder = platform::moduleFolder();
        const std::string developer = platform::developerFolder();
        if (!developer.empty())
            sources.developmentDefinitions = developer + kDevDefinitionFile;
        sources.resourceName = kContentResourceName;
        sources.userKitFolder = bf::userKitFolder(false);
    } catch (...) {
        return ContentSources{};
    }
    return sources;
}

KitContent::KitContent() noexcept
{
    // Folds the clock count into 32 bits by XOR of its low and high halves.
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
    // Drops this kit's share of the store; ownStore_ pointed into it, so it is nulled too.
    store_.reset();
    ownStore_ = nullptr;
    version_ = 0;
}

int32_t KitContent::load(double hostRate, int32_t& variant) noexcept
{
    return load(hostRate, variant, ContentSources::fromSystem());
}

int32_t KitContent::load(double hostRate, int32_t& variant, const ContentSources& sources) noexcept
{
    // -1 stays unless a content file is used.
    variant = -1;
    clear();
    developmentPath_.clear();
    try {
        bool loaded = false;
        if (!sources.developmentDefinitions.empty()) {
            developmentPath_ = sources.developmentDefinitions;
            // Development definitions count only when they yield at least one instrument.
            if (const auto doc = XmlDocument::parseFile(developmentPath_.c_str()))
                loaded = readDefinitions(*doc->root(), nullptr) > 0;
        }

        if (!loaded) {
            clear();  // whatever the development definitions left without defining a piece
            // A chosen kit that is not found leaves the default kit to play.
            if (!sources.kit.empty() && !sources.moduleFolder.empty()) {
                if (const auto chosen =
                        findKit(sources.moduleFolder, sources.userKitFolder, sources.kit)) {
                    // A chosen kit always reports variant 0.
                    variant = 0;
                    // Returns before convertToRate: loadContentFile passes the rate to
                    // SampleStore::acquire instead.
                    return loadContentFile(chosen->path, hostRate);
                }
            }
            if (const auto located = locateContentFile(sources.moduleFolder)) {
                // Found and readable: this file decides, whatever it defines. A file without
                // the content marker is not a content file and loads nothing. Its samples are
                // converted as they load.
                variant = located->variant;
                return loadContentFile(located->path, hostRate);
            }
        }

        // Reached only when the development definitions failed and no content file was chosen or
        // located; a located file returns above, even when it loads nothing.
        if (!loaded && !sources.resourceName.empty()) {
            const platform::ResourceData resource =
                platform::loadResource(sources.resourceName, 0, true);
            if (resource.bytes)
                readContentBlock({resource.bytes.get(), resource.size});
        }

        // Rates outside 1 up to INT32_MAX pass 0, which convertToRate ignores. 44100.5 becomes
        // 44100. This converts the store of development definitions or of the resource, both of
        // which set ownStore_.
        convertToRate(hostRate >= 1.0 && hostRate < 2147483647.0 ? static_cast<int32_t>(hostRate)
                                                                 : 0);
    } catch (...) {
        // Out of memory part way: an incomplete kit is no kit.
        clear();
        return 0;
    }
    return instrumentCount_;
}

int32_t KitContent::loadDefinitionsOnly(const ContentSources& sources) noexcept
{
    clear();
    try {
        if (!sources.developmentDefinitions.empty()) {
            if (const auto doc = XmlDocument::parseFile(sources.developmentDefinitions.c_str()))
                readTables(*doc->root());
            // The same rule as in load(): development definitions are used only when they define a
            // piece.
            if (instrumentCount_ > 0)
                return instrumentCount_;
            clear();
        }
        std::optional<std::string> path;
        if (!sources.kit.empty() && !sources.moduleFolder.empty()) {
            if (const auto chosen =
                    findKit(sources.moduleFolder, sources.userKitFolder, sources.kit))
                path = chosen->path;
        }
        if (!path) {
            if (const auto located = locateContentFile(sources.moduleFolder))
                path = located->path;
        }
        if (path) {
            // The text in front of the content marker; the sample block is never touched.
            ContentFileReader reader;
            // An unreadable or markerless file gives 0; the resource is not tried.
            if (!reader.open(*path))
                return 0;
            const size_t length = reader.xmlLength();
            // The parser takes ownership of the text buffer; length excludes the final zero.
            if (const auto doc = XmlDocument::parseBuffer(reader.takeXmlText(), length))
                readTables(*doc->root());
            // Returned even when parsing failed, in which case the count is 0.
            return instrumentCount_;
        }
        if (!sources.resourceName.empty()) {
            const platform::ResourceData resource =
                platform::loadResource(sources.resourceName, 0, true);
            if (resource.bytes) {
                const std::span<const uint8_t> bytes(resource.bytes.get(), resource.size);
                if (const auto text = definitionText(bytes))
                    if (const auto doc = XmlDocument::parseText(*text))
                        readTables(*doc->root());
            }
        }
    } catch (...) {
        clear();
        return 0;
    }
    return instrumentCount_;
}

int32_t KitContent::loadContentFile(const std::string& path, double hostRate) noexcept
{
    clear();
    // The same rate rule as in load().
    const int32_t rate =
        hostRate >= 1.0 && hostRate < 2147483647.0 ? static_cast<int32_t>(hostRate) : 0;
    std::shared_ptr<const SampleStore> store = SampleStore::acquire(path, rate);
    // A missing store, or one without a parsed document, loads nothing.
    if (!store || store->definitions() == nullptr)
        return 0;
    store_ = std::move(store);
    try {
        // The tables point into the shared store's document and sounds; on a throw, clear()
        // releases the share.
        readTables(*store_->definitions()->root());
    } catch (...) {
        clear();
        return 0;
    }
    return instrumentCount_;
}

void KitContent::convertToRate(int32_t hostRate) noexcept
{
    // Only a store owned by this kit alone is changed; a shared store already has its rate.
    if (ownStore_ != nullptr && hostRate >= 1)
        ownStore_->convertToRate(hostRate);
}

int32_t KitContent::readContentBlock(std::span<const uint8_t> bytes) noexcept
{
    clear();
    const std::optional<std::string_view> found = definitionText(bytes);
    if (!found)
        return 0;
    const std::string_view text = *found;
    // The samples start right after the marker; definitionText() has ensured at least one byte
    // there.
    MemorySampleSource samples(bytes.subspan(text.size() + kContentMarkerBytes));
    const auto doc = XmlDocument::parseText(text);
    return doc ? readDefinitions(*doc->root(), &samples) : 0;
}

int32_t KitContent::readDefinitions(const XmlElement& root, const SampleSource* samples) noexcept
{
    clear();
    std::unique_ptr<SampleStore> store = SampleStore::build(root, samples, 0);
    if (!store)
        return 0;
    try {
        // Taken before the move, while store still holds the pointer.
        ownStore_ = store.get();
        store_ = std::move(store);
        readTables(root);
    } catch (...) {
        clear();
        return 0;
    }
    return instrumentCount_;
}

void KitContent::readTables(const XmlElement& root)
{
    // Root attribute V; see version().
    version_ = parseDecimal(root.attribute("V"));
    readInstruments(root);
}

const SoundEntry* KitContent::soundAt(int32_t index) const noexcept
{
    return store_ ? store_->soundAt(index) : nullptr;
}

const InstrumentDef* KitContent::definition(int32_t index) const noexcept
{
    // Bounded by the entries filled, not by the table size.
    if (index < 0 || index >= definitionCount_)
        return nullptr;
    return definitions_[static_cast<size_t>(index)].def;
}

const InstrumentDef* KitContent::instrumentById(int32_t index) const noexcept
{
    // Indexed over the whole by-Id table; empty slots give null.
    if (index < 0 || index >= kMaxDefinitions)
        return nullptr;
    return byId_[static_cast<size_t>(index)];
}

int32_t KitContent::aliasOf(int32_t note) const noexcept
{
    // Covers notes 0..130; unmapped notes give -1.
    if (note < 0 || note >= kNoteSlots)
        return -1;
    return aliases_[static_cast<size_t>(note)];
}

}  // namespace bf
