// Building the catalogue: the tree from the XML document, every item's notes from its file.
#include "grooves/GrooveCatalogue.h"

#include "content/XmlReader.h"
#include "grooves/MidiFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace bf {
namespace {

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

// A view of an attribute value of the document, which the catalogue keeps; "" when absent.
std::string_view viewValue(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view("");
}

// Children are walked as the first child of a name, then the next element of the same name.
size_t countNamed(const XmlElement* first)
{
    size_t n = 0;
    for (const XmlElement* e = first; e != nullptr; e = e->nextSameName())
        ++n;
    return n;
}

size_t countItems(const XmlElement* root)
{
    size_t n = 0;
    for (const XmlElement* s = root->child("SuperStyle"); s; s = s->nextSameName())
        for (const XmlElement* t = s->child("Style"); t; t = t->nextSameName())
            for (const XmlElement* g = t->child("Groove"); g; g = g->nextSameName())
                n += 1 + countNamed(g->child("Fill"));
    return n;
}

}  // namespace

GrooveCatalogue::GrooveCatalogue() = default;
GrooveCatalogue::~GrooveCatalogue() = default;

std::span<GrooveItem> GrooveCatalogue::takeItems(size_t count) noexcept
{
    if (count > items_.size() - itemsTaken_)
        return {};
    const std::span<GrooveItem> taken(items_.data() + itemsTaken_, count);
    itemsTaken_ += count;
    return taken;
}

std::shared_ptr<const GrooveCatalogue> GrooveCatalogue::build(std::string_view text,
                                                              std::unique_ptr<uint8_t[]> block,
                                                              size_t blockSize) noexcept
{
    std::unique_ptr<char[]> copy;
    if (!text.empty()) {
        copy.reset(new (std::nothrow) char[text.size()]);
        if (!copy)
            return nullptr;
        std::memcpy(copy.get(), text.data(), text.size());
    }
    const size_t textSize = copy ? text.size() : 0;
    return create(std::move(copy), textSize, std::move(block), blockSize, nullptr);
}

std::shared_ptr<const GrooveCatalogue> GrooveCatalogue::build(std::unique_ptr<char[]> text,
                                                              size_t textSize, const uint8_t* block,
                                                              size_t blockSize) noexcept
{
    return create(std::move(text), textSize, nullptr, blockSize, block);
}

std::shared_ptr<const GrooveCatalogue> GrooveCatalogue::create(
    std::unique_ptr<char[]> text, size_t textSize, std::unique_ptr<uint8_t[]> ownedBlock,
    size_t blockSize, const uint8_t* lentBlock) noexcept
{
    std::shared_ptr<GrooveCatalogue> catalogue(new (std::nothrow) GrooveCatalogue());
    if (!catalogue)
        return nullptr;
    catalogue->ownedBlock_ = std::move(ownedBlock);
    catalogue->block_ = catalogue->ownedBlock_ ? catalogue->ownedBlock_.get() : lentBlock;
    catalogue->blockSize_ = catalogue->block_ != nullptr ? blockSize : 0;
    try {
        catalogue->parse(std::move(text), textSize);
    } catch (...) {  // out of memory: a catalogue without a tree
        catalogue->clearTree();
    }
    return catalogue;
}

void GrooveCatalogue::clearTree() noexcept
{
    superStyles_.clear();
    items_.clear();
    itemsTaken_ = 0;
    document_.reset();
    notes_.clear();
    events_.clear();
    path_.clear();
    fromFile_ = false;
}

void GrooveCatalogue::parse(std::unique_ptr<char[]> text, size_t size)
{
    if (!text || size == 0)
        return;
    std::unique_ptr<XmlDocument> document = XmlDocument::parseBuffer(std::move(text), size);
    if (!document)
        return;
    const XmlElement* root = document->root();
    path_ = textValue(root->attribute("Path"));
    fromFile_ = integerValue(root->attribute("FromFile")) != 0;

    const size_t itemCount = countItems(root);
    notes_.reserve(itemCount);
    items_.resize(itemCount);
    MidiFile reader;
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
            const std::span<GrooveItem> grooves = takeItems(countNamed(firstGroove));
            style.grooves = grooves;
            size_t g = 0;
            for (const XmlElement* ge = firstGroove; ge != nullptr && g < grooves.size();
                 ge = ge->nextSameName(), ++g) {
                GrooveItem& groove = grooves[g];
                readItem(*ge, groove, reader);
                const XmlElement* firstFill = ge->child("Fill");
                const std::span<GrooveItem> fills = takeItems(countNamed(firstFill));
                groove.fills = fills;
                size_t f = 0;
                for (const XmlElement* fe = firstFill; fe != nullptr && f < fills.size();
                     fe = fe->nextSameName(), ++f)
                    readItem(*fe, fills[f], reader);
            }
        }
    }
    // The items' texts are views of the document's values.
    document_ = std::move(document);
}

void GrooveCatalogue::readItem(const XmlElement& element, GrooveItem& item, MidiFile& reader)
{
    item.name = viewValue(element.attribute("Name"));
    item.path = viewValue(element.attribute("Path"));
    item.offset = unsignedValue(element.attribute("Offset"));
    item.size = unsignedValue(element.attribute("Size"));
    item.index = static_cast<uint32_t>(notes_.size());
    MidiEventList& notes = notes_.emplace_back();
    if (!block_ || item.offset >= blockSize_)
        return;
    // The file is read only as far as the block reaches. Every stored note takes at least three
    // bytes of the file (delta, note, velocity), which bounds the room it needs: a file of usual
    // size is read straight into the shared storage and gives back what it did not use; a large
    // one is read aside first, so that the bound never reserves more than a block.
    const size_t available = std::min<size_t>(item.size, blockSize_ - item.offset);
    const size_t bound = available / 3 + 1;
    if (bound <= static_cast<size_t>(EventPool::kBlockEvents)) {
        const auto room = static_cast<int32_t>(bound);
        MidiEvent* events = events_.take(room);
        if (events == nullptr)
            return;
        reader.source().useStorage(events, room);
        reader.read(block_ + item.offset, available);
        events_.giveBack(room - reader.source().count());
        notes = std::move(reader.source());
        return;
    }
    reader.source() = MidiEventList();
    reader.read(block_ + item.offset, available);
    const int32_t count = reader.source().count();
    notes.useStorage(events_.take(count), count);
    notes.copyFrom(reader.source());
}

}  // namespace bf
