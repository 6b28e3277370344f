/*
 * Backs IAttributeList with an ordered map from id string to a variant of int64, double, UTF-16
 * string or bytes. Each setter replaces whatever the id held, of any kind. Each getter goes
 * through find<T>(), which yields null both for a missing id and for a value of another kind, so
 * reading an int id with getFloat gives kResultFalse. fromInterface() recognises lists made here
 * through a private id that only queryExtra() answers. toUtf16(), toUtf8() and textBytes() convert
 * between C++ strings and the forms the list stores.
 */
#include "host/AttributeList.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace bf::host {
namespace {

// Private id under which our own lists answer queryInterface with themselves, so a list a
// plug-in hands back can be read as the C++ object without trusting a foreign pointer.
const TUID kHostAttributeListIid = INLINE_UID(0x6F1C2A57, 0x3B8E4D0A, 0x9C41E2F6, 0x0D7B5A93);

}  // namespace

// Decodes by the lead byte alone: 0xF0 and above takes 3 continuation bytes, 0xE0 and above 2,
// 0xC0 and above 1, and anything lower is copied as one unit. Continuation bytes give only their
// low 6 bits, and a sequence cut short by the end of the text uses the bits it has. Example: E2 82
// AC gives 0x2 << 12 | 0x02 << 6 | 0x2C = 0x20AC.
std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (std::size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 &
        // 0x3FF = 0x200 gives 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate is joined only when a low surrogate follows; an unpaired one is encoded
        // on its own as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Bytes textBytes(std::string_view text)
{
    Bytes out(text.begin(), text.end());
    // The zero is part of the bytes, so the binary value's size is the text length plus one.
    out.push_back(0);
    return out;
}

AttributeList* AttributeList::fromInterface(Vst::IAttributeList* list)
{
    if (list == nullptr)
        return nullptr;
    void* obj = nullptr;
    // A list not created by this class does not answer this id, so it yields nullptr here.
    if (list->queryInterface(kHostAttributeListIid, &obj) != kResultOk || obj == nullptr)
        return nullptr;
    // Cast back through IAttributeList* because that is the base pointer queryExtra() handed out.
    auto* self = static_cast<AttributeList*>(static_cast<Vst::IAttributeList*>(obj));
    // Returns the reference queryInterface added; the caller's own reference keeps the object
    // alive, so the returned pointer adds none.
    self->release();
    return self;
}

void* AttributeList::queryExtra(const TUID iid)
{
    // Answered only here, not by ComObject's interface lookup, so only lists of this class match.
    if (FUnknownPrivate::iidEqual(iid, kHostAttributeListIid))
        return static_cast<Vst::IAttributeList*>(this);
    return nullptr;
}

template <class T>
const T* AttributeList::find(AttrID id) const
{
    if (id == nullptr)
        return nullptr;
    // values_ compares with std::less<>, so the C string id is looked up without building a
    // std::string.
    const auto it = values_.find(id);
    if (it == values_.end())
        return nullptr;
    // get_if yields null when the id holds another kind, which the getters report as kResultFalse.
    return std::get_if<T>(&it->second);
}

tresult PLUGIN_API AttributeList::setInt(AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;
    // Building a std::int64_t makes the variant take its int alternative, whatever type int64 is.
    values_[id] = std::int64_t{value};
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getInt(AttrID id, int64& value)
{
    if (id == nullptr)
        return kInvalidArgument;
    const auto* v = find<std::int64_t>(id);
    if (v == nullptr)
        return kResultFalse;
    value = *v;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setFloat(AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;
    values_[id] = value;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getFloat(AttrID id, double& value)
{
    if (id == nullptr)
        return kInvalidArgument;
    const auto* v = find<double>(id);
    if (v == nullptr)
        return kResultFalse;
    value = *v;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setString(AttrID id, const Vst::TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    // TChar is char16_t on Linux and a 16-bit wchar_t on Windows: the same UTF-16 units.
    static_assert(sizeof(Vst::TChar) == sizeof(char16_t));
    // Read up to the zero terminator; the terminator itself is not stored.
    values_[id] = std::u16string(reinterpret_cast<const char16_t*>(string));
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getString(AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    const auto* v = find<std::u16string>(id);
    if (v == nullptr)
        return kResultFalse;
    // Example: sizeInBytes 10 gives capacity 5, so at most 4 characters are copied and string[4]
    // is the terminator; a longer value is cut and the call still returns kResultTrue.
    const std::size_t capacity = sizeInBytes / sizeof(Vst::TChar);
    // A buffer too small even for the terminator gets nothing written.
    if (capacity == 0)
        return kResultFalse;
    const std::size_t n = std::min(v->size(), capacity - 1);
    std::memcpy(string, v->data(), n * sizeof(Vst::TChar));
    string[n] = 0;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data is accepted only with size 0, which stores an empty byte vector.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;
    const auto* p = static_cast<const std::uint8_t*>(data);
    values_[id] = Bytes(p, p + sizeInBytes);
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    if (id == nullptr)
        return kInvalidArgument;
    const auto* v = find<Bytes>(id);
    if (v == nullptr)
        return kResultFalse;
    // Points into the stored vector's own storage.
    data = v->data();
    sizeInBytes = static_cast<uint32>(v->size());
    return kResultTrue;
}

std::optional<std::int64_t> AttributeList::intValue(const std::string& id) const
{
    // Goes through the same find<T>(), so a value of another kind gives nullopt just as a missing
    // id does.
    const auto* v = find<std::int64_t>(id.c_str());
    return v ? std::optional(*v) : std::nullopt;
}

std::optional<double> AttributeList::floatValue(const std::string& id) const
{
    const auto* v = find<double>(id.c_str());
    return v ? std::optional(*v) : std::nullopt;
}

std::optional<std::u16string> AttributeList::stringValue(const std::string& id) const
{
    const auto* v = find<std::u16string>(id.c_str());
    return v ? std::optional(*v) : std::nullopt;
}

std::optional<Bytes> AttributeList::binaryValue(const std::string& id) const
{
    const auto* v = find<Bytes>(id.c_str());
    return v ? std::optional(*v) : std::nullopt;
}

}  // namespace bf::host
