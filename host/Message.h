#pragma once
// The host's IMessage (an id plus an AttributeList) and MessageRecord, a deep copy of a message
// kept after the original is gone. Thread: one thread at a time per message; the reference
// count is thread-safe.
#include "host/AttributeList.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <optional>
#include <string>

namespace bf::host {

class Message final : public ComObject<Steinberg::Vst::IMessage>
{
public:
    Message();
    explicit Message(std::string id, AttributeMap attributes = {});
    ~Message() override;

    // IMessage
    Steinberg::FIDString PLUGIN_API getMessageID() override { return id_.c_str(); }
    void PLUGIN_API setMessageID(Steinberg::FIDString id) override { id_ = id ? id : ""; }
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes_; }

    const std::string& id() const { return id_; }
    AttributeList& attributes() { return *attributes_; }

private:
    std::string id_;
    AttributeList* attributes_;  // owned reference
};

// A snapshot of one message: its id and all its attributes.
struct MessageRecord
{
    std::string id;
    AttributeMap attributes;
    // False when the attribute list came from somewhere other than this host and could not be
    // enumerated; `attributes` is then empty.
    bool attributesReadable = true;

    // The attribute `name` when present and of type T (std::int64_t, double, std::u16string or
    // Bytes).
    template <class T>
    std::optional<T> get(const std::string& name) const
    {
        const auto it = attributes.find(name);
        if (it == attributes.end())
            return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second))
            return *v;
        return std::nullopt;
    }

    // Deep copy of `message` (nullptr gives an empty record).
    static MessageRecord of(Steinberg::Vst::IMessage* message);
};

}  // namespace bf::host
