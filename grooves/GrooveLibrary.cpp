// Loading the groove library: where the catalogue and the MIDI block come from, and building
// the tree with every item's notes parsed.
#include "grooves/GrooveLibrary.h"

#include "content/XmlReader.h"
#include "platform/Paths.h"
#include "platform/ResourceLoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

namespace bf {
namespace {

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

// Unsigned decimal: leading digits after optional spaces; anything else ends the number.
// Values beyond 32 bits are limited to the largest one.
uint32_t unsignedValue(const char* text)
{
    if (text == nullptr)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*text - '0'), UINT32_MAX);
    return static_cast<uint32_t>(value);
}

// A signed decimal integer, as FromFile is written; 0 when the text holds none.
int64_t integerValue(const char* text)
{
    if (text == nullptr)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    const int64_t magnitude = unsignedValue(text);
    return negative ? -magnitude : magnitude;
}

std::string textValue(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

size_t countNamed(const XmlElement* first)
{
    size_t n = 0;
    for (const XmlElement* e = first; e != nullptr; e = e->nextSameName())
        ++n;
    return n;
}

}  // namespace

GrooveLibrary::GrooveLibrary() = default;
GrooveLibrary::~GrooveLibrary() = default;

bool GrooveLibrary::load() noexcept
{
    std::string cataloguePath, blockPath;
    const char* folder = std::getenv(kDeveloperFolderVariable);
    if (folder != nullptr && *folder != '\0') {
        try {
            std::string base(folder);
            if (base.back() != platform::kPathSeparator)
                base += platform::kPathSeparator;
            cataloguePath = base + kCatalogueName;
            blockPath = base + kBlockName;
        } catch (...) {
            cataloguePath.clear();
            blockPath.clear();
        }
    }
    return load(cataloguePath, blockPath);
}

bool GrooveLibrary::load(const std::string& cataloguePath, const std::string& blockPath) noexcept
{
    clear();
    if (!cataloguePath.empty() && !blockPath.empty()) {
        bool parsed = false;
        if (loadPair(cataloguePath, blockPath, parsed))
            return parsed;
    }
    return loadResources();
}

bool GrooveLibrary::loadPair(const std::string& cataloguePath, const std::string& blockPath,
                             bool& parsed) noexcept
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
    block_ = std::move(block.bytes);
    blockSize_ = block.size;
    parsed = parseCatalogue(reinterpret_cast<const char*>(catalogue.bytes.get()), catalogue.size);
    return true;
}

bool GrooveLibrary::loadResources() noexcept
{
    platform::ResourceData block = platform::loadResource(kBlockName, kMaxBlockBytes, true);
    if (block.bytes) {
        block_ = std::move(block.bytes);
        blockSize_ = block.size;
    }
    const platform::ResourceData catalogue =
        platform::loadResource(kCatalogueName, kMaxCatalogueBytes, true);
    if (!catalogue.bytes)
        return false;
    return parseCatalogue(reinterpret_cast<const char*>(catalogue.bytes.get()), catalogue.size);
}

bool GrooveLibrary::loadFromMemory(std::string_view catalogue, const uint8_t* block,
                                   size_t blockSize) noexcept
{
    clear();
    if (block != nullptr && blockSize > 0) {
        block_.reset(new (std::nothrow) uint8_t[blockSize]);
        if (block_) {
            std::memcpy(block_.get(), block, blockSize);
            blockSize_ = blockSize;
        }
    }
    return parseCatalogue(catalogue.data(), catalogue.size());
}

bool GrooveLibrary::parseCatalogue(const char* text, size_t length) noexcept
{
    clearTree();
    const std::unique_ptr<XmlDocument> document =
        XmlDocument::parseText(std::string_view(text, length));
    if (!document)
        return false;
    try {
        const XmlElement* root = document->root();
        path_ = textValue(root->attribute("Path"));
        fromFile_ = integerValue(root->attribute("FromFile")) != 0;

        const XmlElement* firstSuper = root->child("SuperStyle");
        superStyles_.reserve(countNamed(firstSuper));
        for (const XmlElement* s = firstSuper; s != nullptr; s = s->nextSameName()) {
            GrooveSuperStyle& superStyle = superStyles_.emplace_back();
            superStyle.name = textValue(s->attribute("Name"));
            const XmlElement* firstStyle = s->child("Style");
            superStyle.styles.reserve(countNamed(firstStyle));
            for (const XmlElement* st = firstStyle; st != nullptr; st = st->nextSameName()) {
                GrooveStyle& style = superStyle.styles.emplace_back();
                style.name = textValue(st->attribute("Name"));
                const XmlElement* firstGroove = st->child("Groove");
                style.grooves.reserve(countNamed(firstGroove));
                for (const XmlElement* g = firstGroove; g != nullptr; g = g->nextSameName()) {
                    GrooveItem& groove = style.grooves.emplace_back();
                    readItem(*g, groove);
                    const XmlElement* firstFill = g->child("Fill");
                    groove.fills.reserve(countNamed(firstFill));
                    for (const XmlElement* f = firstFill; f != nullptr; f = f->nextSameName())
                        readItem(*f, groove.fills.emplace_back());
                }
            }
        }
    } catch (...) {  // out of memory: no catalogue
        clearTree();
        return false;
    }
    return true;
}

void GrooveLibrary::readItem(const XmlElement& element, GrooveItem& item)
{
    item.name = textValue(element.attribute("Name"));
    item.path = textValue(element.attribute("Path"));
    item.offset = unsignedValue(element.attribute("Offset"));
    item.size = unsignedValue(element.attribute("Size"));
    ++itemCount_;
    if (!block_ || item.offset >= blockSize_)
        return;
    // The file is read only as far as the block reaches.
    const size_t available = std::min<size_t>(item.size, blockSize_ - item.offset);
    scratch_.read(block_.get() + item.offset, available);
    // The item's lists take exactly the room of its notes from the pools; the working list
    // gets as much, so that resolving never allocates.
    const int32_t count = scratch_.source().count();
    item.file.source().useStorage(sourceEvents_.take(count), count);
    item.file.working().useStorage(workingEvents_.take(count), count);
    item.file = scratch_;
}

void GrooveLibrary::setNoteMap(const int8_t* map) noexcept
{
    for (GrooveSuperStyle& superStyle : superStyles_)
        for (GrooveStyle& style : superStyle.styles)
            for (GrooveItem& groove : style.grooves) {
                groove.file.source().setNoteMap(map);
                for (GrooveItem& fill : groove.fills)
                    fill.file.source().setNoteMap(map);
            }
}

void GrooveLibrary::clearTree() noexcept
{
    superStyles_.clear();
    superStyles_.shrink_to_fit();
    itemCount_ = 0;
    path_.clear();
    fromFile_ = false;
    sourceEvents_.clear();
    workingEvents_.clear();
}

void GrooveLibrary::clear() noexcept
{
    clearTree();
    block_.reset();
    blockSize_ = 0;
}

}  // namespace bf
