/*
 * Implements Message construction and its owned attribute list, and MessageRecord::of, which
 * copies a message's id and, for host-made attribute lists, all their values.
 */
#include "host/Message.h"

namespace bf::host {

Message::Message() : attributes_(new AttributeList()) {}

Message::Message(std::string id, AttributeMap attributes)
    : id_(std::move(id)), attributes_(new AttributeList(std::move(attributes)))
{}

Message::~Message()
{
    attributes_->release();
}

MessageRecord MessageRecord::of(Steinberg::Vst::IMessage* message)
{
    MessageRecord record;
    if (message == nullptr)
        return record;
    if (const char* id = message->getMessageID())
        record.id = id;
    Steinberg::Vst::IAttributeList* list = message->getAttributes();
    if (list == nullptr)
        return record;
    // Lists from other sources cannot be enumerated, so only the flag records them.
    if (const AttributeList* own = AttributeList::fromInterface(list))
        record.attributes = own->values();
    else
        record.attributesReadable = false;
    return record;
}

}  // namespace bf::host
