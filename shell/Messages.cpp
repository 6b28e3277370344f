/*
 * OutgoingMessage allocates an IMessage only when its owner has a peer. It fills the attributes
 * through chained setters, hands the message over on send(), and gives up its reference in the
 * destructor. isMessage compares a message's id with an expected one.
 */
#include "shell/Messages.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::msg {

OutgoingMessage::OutgoingMessage(const ComponentBase& owner, const char* id) : m_owner(owner)
{
    // Without a peer nothing is allocated, so every setter and send() does nothing.
    if (!owner.getPeer())
        return;
    m_message = owner.allocateMessage();
    if (!m_message)
        return;
    m_message->setMessageID(id);
    m_attributes = m_message->getAttributes();
}

OutgoingMessage::~OutgoingMessage()
{
    // The reference from allocateMessage is released whether or not send() ran.
    if (m_message)
        m_message->release();
}

OutgoingMessage& OutgoingMessage::setInt(const char* attr, int64_t value)
{
    if (m_attributes)
        m_attributes->setInt(attr, value);
    return *this;
}

OutgoingMessage& OutgoingMessage::setFloat(const char* attr, double value)
{
    if (m_attributes)
        m_attributes->setFloat(attr, value);
    return *this;
}

OutgoingMessage& OutgoingMessage::setBinary(const char* attr, const void* bytes, uint32_t size)
{
    if (m_attributes)
        m_attributes->setBinary(attr, bytes, size);
    return *this;
}

void OutgoingMessage::send()
{
    if (m_message)
        m_owner.sendMessage(m_message);
}

bool isMessage(IMessage* message, const char* id)
{
    // A null message, or a message without an id, never matches.
    const char* mine = message ? message->getMessageID() : nullptr;
    return mine && std::strcmp(mine, id) == 0;
}

}  // namespace bf::msg
