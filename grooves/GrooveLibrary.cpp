// Loading the groove library: where the catalogue and the MIDI block come from, the catalogue
// shared by the libraries of the process, and each library's own lists.
#include "grooves/GrooveLibrary.h"

#include "grooves/GroovePack.h"
#include "platform/EmbeddedResources.h"
#include "platform/Paths.h"
#include "platform/ResourceLoader.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

namespace bf {
namespace {

const std::string kEmpty;
const std::vector<GrooveSuperStyle> kNoSuperStyles;

// A file path as the resource loader takes it: a name beginning with the path separator.
std::string fileResourceName(const std::string& path)
{
    if (platform::kPathSeparator == '/') {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        return error ? path : absolute.string();
    }
    return platform::kPathSeparator + path;
}

// The module's own resources, read in place: the block stays where the module keeps it. The
// packed form of the catalogue, written at build time from the same two resources, serves
// as it is (its notes stay in the module too); without it the catalogue document is copied
// once, into the buffer the XML reader parses in place. A resource above its size limit is
// left out, as by the resource loader.
std::shared_ptr<const GrooveCatalogue> buildFromResources() noexcept
{
    std::span<const uint8_t> block;
    if (const auto found = platform::findEmbeddedResource(GrooveLibrary::kBlockName, "BIN"))
        if (found->size() <= GrooveLibrary::kMaxBlockBytes)
            block = *found;
    const auto document = platform::findEmbeddedResource(GrooveLibrary::kCatalogueName, "BIN");
    const auto pack = platform::findEmbeddedResource(kGroovePackName, "BIN");
    if (document && pack && !document->empty() &&
        document->size() <= GrooveLibrary::kMaxCatalogueBytes && !block.empty()) {
        if (auto packed =
                GrooveCatalogue::fromPack(*pack, document->size(), block.data(), block.size()))
            return packed;
    }
    std::unique_ptr<char[]> text;
    size_t textSize = 0;
    if (const auto found = platform::findEmbeddedResource(GrooveLibrary::kCatalogueName, "BIN")) {
        if (!found->empty() && found->size() <= GrooveLibrary::kMaxCatalogueBytes) {
            text.reset(new (std::nothrow) char[found->size()]);
            if (text) {
                std::memcpy(text.get(), found->data(), found->size());
                textSize = found->size();
            }
        }
    }
    return GrooveCatalogue::build(std::move(text), textSize, block.empty() ? nullptr : block.data(),
                                  block.size());
}

// The resources' catalogue, built by the first library that asks and kept while any library
// holds it.
std::shared_ptr<const GrooveCatalogue> sharedResourceCatalogue() noexcept
{
    static std::mutex mutex;
    static std::weak_ptr<const GrooveCatalogue> cache;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<const GrooveCatalogue> catalogue = cache.lock();
    if (!catalogue) {
        catalogue = buildFromResources();
        cache = catalogue;
    }
    return catalogue;
}

}  // namespace

GrooveLibrary::GrooveLibrary() = default;
GrooveLibrary::~GrooveLibrary() = default;

bool GrooveLibrary::load() noexcept
{
    std::string cataloguePath, blockPath;
    try {
        const std::string base = platform::developerFolder();
        if (!base.empty()) {
            cataloguePath = base + kCatalogueName;
            blockPath = base + kBlockName;
        }
    } catch (...) {
        cataloguePath.clear();
        blockPath.clear();
    }
    return load(cataloguePath, blockPath);
}

bool GrooveLibrary::load(const std::string& cataloguePath, const std::string& blockPath) noexcept
{
    clear();
    if (!cataloguePath.empty() && !blockPath.empty() && loadPair(cataloguePath, blockPath))
        return !superStyles().empty() || fromFile();
    return loadResources();
}

bool GrooveLibrary::loadPair(const std::string& cataloguePath,
                             const std::string& blockPath) noexcept
{
    platform::ResourceData catalogue, block;
    try {
        catalogue = platform::loadResource(fileResourceName(cataloguePath), 0, true);
        block = platform::loadResource(fileResourceName(blockPath), 0, true);
    } catch (...) {
        return false;
    }
    if (!catalogue.bytes || catalogue.size == 0 || !block.bytes || block.size == 0)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(catalogue.bytes.get()),
                                catalogue.size);
    use(GrooveCatalogue::build(text, std::move(block.bytes), block.size), false);
    return true;
}

bool GrooveLibrary::loadResources() noexcept
{
    return use(sharedResourceCatalogue(), true);
}

bool GrooveLibrary::loadFromMemory(std::string_view catalogue, const uint8_t* block,
                                   size_t blockSize) noexcept
{
    clear();
    std::unique_ptr<uint8_t[]> copy;
    size_t copied = 0;
    if (block != nullptr && blockSize > 0) {
        copy.reset(new (std::nothrow) uint8_t[blockSize]);
        if (copy) {
            std::memcpy(copy.get(), block, blockSize);
            copied = blockSize;
        }
    }
    return use(GrooveCatalogue::build(catalogue, std::move(copy), copied), false);
}

bool GrooveLibrary::use(std::shared_ptr<const GrooveCatalogue> catalogue, bool shared) noexcept
{
    clear();
    if (!catalogue)
        return false;
    // Room for the notes of the largest item: resolving never allocates. The events are only
    // touched when a resolve writes into them.
    int32_t largest = 0;
    for (size_t i = 0; i < catalogue->itemCount(); ++i)
        largest = std::max(largest, catalogue->notes(static_cast<uint32_t>(i)).count());
    if (largest > 0) {
        // MidiEvent is trivial: default-initialising leaves the memory untouched.
        workingEvents_.reset(new (std::nothrow) MidiEvent[static_cast<size_t>(largest)]);
        if (!workingEvents_)
            return false;
    }
    working_.useStorage(workingEvents_.get(), largest);
    catalogue_ = std::move(catalogue);
    shared_ = shared;
    return !catalogue_->superStyles().empty() || catalogue_->fromFile();
}

bool GrooveLibrary::setNoteMap(const int8_t* map) noexcept
{
    if (!catalogue_)
        return true;
    if (views_.empty() && map != nullptr) {
        try {
            views_.resize(catalogue_->itemCount());
        } catch (...) {
            views_.clear();
            return false;
        }
        for (size_t i = 0; i < views_.size(); ++i)
            views_[i].viewOf(catalogue_->notes(static_cast<uint32_t>(i)));
    }
    for (MidiEventList& list : views_)
        list.setNoteMap(map);
    return true;
}

void GrooveLibrary::clear() noexcept
{
    views_.clear();
    views_.shrink_to_fit();
    working_ = MidiEventList();
    workingEvents_.reset();
    catalogue_.reset();
    shared_ = false;
}

bool GrooveLibrary::fromFile() const noexcept
{
    return catalogue_ && catalogue_->fromFile();
}

const std::string& GrooveLibrary::path() const noexcept
{
    return catalogue_ ? catalogue_->path() : kEmpty;
}

const std::vector<GrooveSuperStyle>& GrooveLibrary::superStyles() const noexcept
{
    return catalogue_ ? catalogue_->superStyles() : kNoSuperStyles;
}

const uint8_t* GrooveLibrary::block() const noexcept
{
    return catalogue_ ? catalogue_->block() : nullptr;
}

size_t GrooveLibrary::blockSize() const noexcept
{
    return catalogue_ ? catalogue_->blockSize() : 0;
}

}  // namespace bf
