// Attribute lists, messages and the host context's object factory.
#include "host/AttributeList.h"
#include "host/HostContext.h"
#include "host/Message.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Steinberg;
using bf::host::AttributeList;
using bf::host::Bytes;

namespace {

TEST(AttributeList, ValuesRoundTripThroughTheInterface)
{
    // owned adopts the reference that new returned without adding another, so this IPtr is the
    // only owner.
    IPtr<AttributeList> list = owned(new AttributeList());
    // The setters and getters below go through the interface pointer, which exercises the virtual
    // entry points; the typed C++ accessors are read afterwards.
    Vst::IAttributeList* api = list;
    const Bytes bin = {0, 1, 2, 255};

    // -(1 << 40) is -1099511627776, which lies beyond 32 bits, so any narrowing to int32 on the
    // way would show.
    ASSERT_EQ(api->setInt("i", -(int64{1} << 40)), kResultTrue);
    ASSERT_EQ(api->setFloat("f", 0.125), kResultTrue);
    ASSERT_EQ(api->setString("s", u"Snäre"), kResultTrue);
    ASSERT_EQ(api->setBinary("b", bin.data(), static_cast<uint32>(bin.size())), kResultTrue);
    // Null data with size 0 is accepted as an empty binary, whereas null data with size 4 is
    // rejected in NullArgumentsAreRejected.
    ASSERT_EQ(api->setBinary("empty", nullptr, 0), kResultTrue);

    int64 i = 0;
    double f = 0;
    Vst::TChar s[32] = {};
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(api->getInt("i", i), kResultTrue);
    EXPECT_EQ(i, -(int64{1} << 40));
    EXPECT_EQ(api->getFloat("f", f), kResultTrue);
    EXPECT_EQ(f, 0.125);
    // The size argument is in bytes rather than characters: sizeof(s) is 64 for 32 TChars.
    EXPECT_EQ(api->getString("s", s, sizeof(s)), kResultTrue);
    EXPECT_EQ(std::u16string(s), u"Snäre");
    EXPECT_EQ(api->getBinary("b", data, size), kResultTrue);
    ASSERT_EQ(size, bin.size());
    EXPECT_EQ(std::memcmp(data, bin.data(), size), 0);
    EXPECT_EQ(api->getBinary("empty", data, size), kResultTrue);
    EXPECT_EQ(size, 0u);

    // The same values, read from C++.
    EXPECT_EQ(list->intValue("i"), -(int64{1} << 40));
    EXPECT_EQ(list->floatValue("f"), 0.125);
    EXPECT_EQ(list->stringValue("s"), u"Snäre");
    EXPECT_EQ(list->binaryValue("b"), bin);
    // Each of the five ids set above (i, f, s, b, empty) is one entry.
    EXPECT_EQ(list->values().size(), 5u);
}

TEST(AttributeList, MissingOrOtherKindIsResultFalseAndLeavesOutputs)
{
    IPtr<AttributeList> list = owned(new AttributeList());
    list->setInt("n", 7);
    // Every output starts at a non-default value, so a failing get that wrote anyway would be
    // caught by the checks below.
    int64 i = 99;
    double f = 1.5;
    Vst::TChar s[4] = {u'x', 0};
    const void* data = &i;
    uint32 size = 3;

    EXPECT_EQ(list->getInt("missing", i), kResultFalse);
    EXPECT_EQ(list->getFloat("n", f), kResultFalse);  // stored as int
    EXPECT_EQ(list->getString("n", s, sizeof(s)), kResultFalse);
    EXPECT_EQ(list->getBinary("n", data, size), kResultFalse);
    EXPECT_EQ(i, 99);
    EXPECT_EQ(f, 1.5);
    EXPECT_EQ(s[0], u'x');
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(list->floatValue("n").has_value());
    EXPECT_FALSE(list->intValue("missing").has_value());

    // Setting an id again replaces its kind.
    list->setFloat("n", 2.0);
    // Once "n" has been replaced by a float, asking for it as an int fails.
    EXPECT_EQ(list->getInt("n", i), kResultFalse);
    EXPECT_EQ(list->floatValue("n"), 2.0);
}

TEST(AttributeList, NullArgumentsAreRejected)
{
    IPtr<AttributeList> list = owned(new AttributeList());
    int64 i = 0;
    EXPECT_EQ(list->setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list->getInt(nullptr, i), kInvalidArgument);
    EXPECT_EQ(list->setString("s", nullptr), kInvalidArgument);
    EXPECT_EQ(list->setBinary("b", nullptr, 4), kInvalidArgument);
    EXPECT_TRUE(list->values().empty());
}

TEST(AttributeList, GetStringTruncatesToTheBufferAndTerminates)
{
    IPtr<AttributeList> list = owned(new AttributeList());
    list->setString("s", u"abcdef");
    // All four slots are filled with '#', so a missing terminator would show.
    Vst::TChar s[4] = {u'#', u'#', u'#', u'#'};
    // Eight bytes hold three TChars plus the terminator, so "abcdef" comes back as "abc".
    EXPECT_EQ(list->getString("s", s, sizeof(s)), kResultTrue);
    EXPECT_EQ(std::u16string(s), u"abc");
    // Room for nothing but the terminator is still a terminated empty string.
    EXPECT_EQ(list->getString("s", s, sizeof(Vst::TChar)), kResultTrue);
    EXPECT_EQ(s[0], 0);
    // One byte cannot hold even the terminator, so nothing is written and the call fails.
    EXPECT_EQ(list->getString("s", s, 1), kResultFalse);
}

TEST(AttributeList, FromInterfaceRecognisesOnlyOurLists)
{
    IPtr<AttributeList> list = owned(new AttributeList());
    // Our own list maps back to its concrete object, and null maps to null.
    EXPECT_EQ(AttributeList::fromInterface(list), list.get());
    EXPECT_EQ(AttributeList::fromInterface(nullptr), nullptr);

    // ForeignList has the same interface and the same ComObject base but is another class, so it
    // must not be taken for an AttributeList.
    class ForeignList : public bf::host::ComObject<Vst::IAttributeList>
    {
        tresult PLUGIN_API setInt(AttrID, int64) override { return kResultFalse; }
        tresult PLUGIN_API getInt(AttrID, int64&) override { return kResultFalse; }
        tresult PLUGIN_API setFloat(AttrID, double) override { return kResultFalse; }
        tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
        tresult PLUGIN_API setString(AttrID, const Vst::TChar*) override { return kResultFalse; }
        tresult PLUGIN_API getString(AttrID, Vst::TChar*, uint32) override { return kResultFalse; }
        tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kResultFalse; }
        tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override
        {
            return kResultFalse;
        }
    };
    IPtr<ForeignList> foreign = owned(new ForeignList());
    EXPECT_EQ(AttributeList::fromInterface(foreign), nullptr);
}

TEST(AttributeList, TextHelpers)
{
    // textBytes keeps the terminating zero, so "ab" gives three bytes.
    EXPECT_EQ(bf::host::textBytes("ab"), (Bytes{'a', 'b', 0}));
    // The four-byte UTF-8 sequence becomes a surrogate pair of two UTF-16 units, and the next line
    // converts it back.
    EXPECT_EQ(bf::host::toUtf16("Ré \xF0\x9D\x84\x9E"), u"Ré \U0001D11E");
    EXPECT_EQ(bf::host::toUtf8(u"Ré \U0001D11E"), "Ré \xF0\x9D\x84\x9E");
}

TEST(MessageRecord, IsADeepCopyThatOutlivesTheMessage)
{
    bf::host::MessageRecord record;
    {
        IPtr<bf::host::Message> message = owned(new bf::host::Message("senddat"));
        message->getAttributes()->setInt("index", 3);
        const uint8 bytes[2] = {9, 8};
        message->getAttributes()->setBinary("bin", bytes, 2);
        // The record is taken inside the scope, and the message is released when the scope ends,
        // so the reads below prove that the values were copied.
        record = bf::host::MessageRecord::of(message);
    }
    EXPECT_EQ(record.id, "senddat");
    EXPECT_TRUE(record.attributesReadable);
    EXPECT_EQ(record.get<std::int64_t>("index"), 3);
    EXPECT_EQ(record.get<Bytes>("bin"), (Bytes{9, 8}));
    // get<T> on a value of another kind, or on a missing id, gives an empty optional rather than a
    // converted value.
    EXPECT_FALSE(record.get<double>("index").has_value());
    EXPECT_FALSE(record.get<Bytes>("missing").has_value());
}

TEST(HostContext, CreatesMessagesAndAttributeListsOnly)
{
    auto context = bf::host::HostContext::make();
    TUID messageIid;
    TUID listIid;
    TUID otherIid;
    Vst::IMessage::iid.toTUID(messageIid);
    Vst::IAttributeList::iid.toTUID(listIid);
    Vst::IComponent::iid.toTUID(otherIid);

    // allocateMessage asks the context to create the IMessage class, and that call is what
    // messagesCreated counts.
    Vst::IMessage* message = Vst::allocateMessage(context);
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->getAttributes(), nullptr);
    message->setMessageID("param2editor");
    EXPECT_STREQ(message->getMessageID(), "param2editor");
    message->release();
    EXPECT_EQ(context->messagesCreated(), 1);

    void* obj = nullptr;
    // The IAttributeList iid serves as both class id and interface id.
    ASSERT_EQ(context->createInstance(listIid, listIid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    static_cast<Vst::IAttributeList*>(obj)->release();

    // obj is made non-null first, so the check below shows that a failed createInstance clears it.
    obj = &obj;
    EXPECT_EQ(context->createInstance(otherIid, otherIid, &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);
    // A known class asked for an interface it lacks.
    EXPECT_EQ(context->createInstance(messageIid, otherIid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST(HostContext, NameIsConfigurableAndTruncated)
{
    Vst::String128 name = {};
    EXPECT_EQ(bf::host::HostContext::make()->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Boomforge Host");
    EXPECT_EQ(bf::host::HostContext::make("VST3-AU Wrapper")->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"VST3-AU Wrapper");
    // 300 characters are cut to 127, which leaves the last of String128's 128 slots for the
    // terminator.
    EXPECT_EQ(bf::host::HostContext::make(std::string(300, 'x'))->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name).size(), 127u);
}

TEST(HostContext, AnswersPlugInterfaceSupport)
{
    auto context = bf::host::HostContext::make();
    // The support interface is reached by querying the context's own FUnknown.
    FUnknownPtr<Vst::IPlugInterfaceSupport> support(context->unknown());
    ASSERT_TRUE(support);
    EXPECT_EQ(support->isPlugInterfaceSupported(Vst::IMidiMapping::iid), kResultTrue);
    EXPECT_EQ(support->isPlugInterfaceSupported(Vst::IMessage::iid), kResultFalse);
}

}  // namespace
