#pragma once
// The host's IAttributeList: values of four kinds stored by id, readable from C++ so tests can
// see exactly what a plug-in put into a message. Thread: one thread at a time per list (a
// message travels from sender to receiver, it is never shared concurrently); the reference
// count is thread-safe.
#include "host/ComObject.h"
#include "pluginterfaces/vst/ivstattributes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bf::host {

using Bytes = std::vector<std::uint8_t>;

// int (setInt), float (setFloat), UTF-16 string (setString), binary (setBinary).
using AttributeValue = std::variant<std::int64_t, double, std::u16string, Bytes>;
using AttributeMap = std::map<std::string, AttributeValue, std::less<>>;

// ASCII/UTF-8 text as a UTF-16 string (code points above U+FFFF become surrogate pairs).
std::u16string toUtf16(std::string_view text);
// UTF-16 to UTF-8.
std::string toUtf8(std::u16string_view text);
// Text as the bytes of a binary attribute, with its terminating zero, the way 8-bit strings
// travel between processor and controller.
Bytes textBytes(std::string_view text);

class AttributeList final : public ComObject<Steinberg::Vst::IAttributeList>
{
public:
    AttributeList() = default;
    explicit AttributeList(AttributeMap values) : values_(std::move(values)) {}

    // The C++ object behind an IAttributeList created by this host, or nullptr for a foreign
    // list. Adds no reference.
    static AttributeList* fromInterface(Steinberg::Vst::IAttributeList* list);

    // IAttributeList. Getters return kResultFalse for a missing id or an id of another kind;
    // a null id or null data returns kInvalidArgument.
    Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString(AttrID id,
                                            const Steinberg::Vst::TChar* string) override;
    // Copies at most sizeInBytes / 2 - 1 characters and always terminates the result.
    Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                            Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data,
                                            Steinberg::uint32 sizeInBytes) override;
    // The pointer stays valid until the id is set again or the list is destroyed.
    Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data,
                                            Steinberg::uint32& sizeInBytes) override;

    // C++ access.
    const AttributeMap& values() const { return values_; }
    void set(const std::string& id, AttributeValue value) { values_[id] = std::move(value); }
    bool has(const std::string& id) const { return values_.count(id) != 0; }
    void clear() { values_.clear(); }
    std::optional<std::int64_t> intValue(const std::string& id) const;
    std::optional<double> floatValue(const std::string& id) const;
    std::optional<std::u16string> stringValue(const std::string& id) const;
    std::optional<Bytes> binaryValue(const std::string& id) const;

protected:
    void* queryExtra(const Steinberg::TUID iid) override;

private:
    template <class T>
    const T* find(AttrID id) const;

    AttributeMap values_;
};

}  // namespace bf::host
