#pragma once
// Message ids and attribute names spoken between processor, controller and editor, and
// small helpers that build and send them. Thread: message thread.
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/vstcomponentbase.h"

#include <cstdint>

namespace bf::msg {

// Processor to controller.
inline constexpr const char* kIdMessage2Editor = "idmessage2editor";
inline constexpr const char* kParam2Editor = "param2editor";
inline constexpr const char* kSendDte = "senddte";
inline constexpr const char* kDataUpdate = "dataupdate";
inline constexpr const char* kProcessorActive = "processoractive";
inline constexpr const char* kPitchNameDefs = "pitchnamedefs";
inline constexpr const char* kIdProgName = "idprogname";
// The kit: which plays (kAttrKit), whether a chosen one still loads (kAttrState 1), which
// chosen kit could not be found (kAttrMissing, when one was not) and whether the chosen kit
// loaded no piece and the previous one stays (kAttrFailed 1).
inline constexpr const char* kKitState = "kitstate";

// Controller to processor.
inline constexpr const char* kSetParam = "setparam";
inline constexpr const char* kSetMessage = "setmessage";
inline constexpr const char* kSendDat = "senddat";
inline constexpr const char* kReqPitchNames = "reqpitchnames";
// Play the kit named by kAttrKit (UTF-8; "" = the default kit).
inline constexpr const char* kLoadKit = "loadkit";
// From a rendering tool: "value" (int) fixes the seed of the choice among alternative sounds.
inline constexpr const char* kRandomSeed = "randomseed";
// Sent by the controller while an editor is open so that notifications raised on the
// audio thread reach it promptly even when nothing else calls into the processor.
inline constexpr const char* kIdle = "idle";

// Attribute names.
inline constexpr const char* kAttrIndex = "index";
inline constexpr const char* kAttrValue = "value";
inline constexpr const char* kAttrBin = "bin";
inline constexpr const char* kAttrM2eFloat = "m2efloat";
inline constexpr const char* kAttrM2eInt = "m2eint";
inline constexpr const char* kAttrState = "state";
inline constexpr const char* kAttrCount = "count";
inline constexpr const char* kAttrDefinitions = "definitions";
inline constexpr const char* kAttrKit = "kit";
inline constexpr const char* kAttrMissing = "missing";
inline constexpr const char* kAttrFailed = "failed";
// Longest kit name a message carries (bytes).
inline constexpr uint32_t kMaxKitNameBytes = 255;

// Size of one "pitchnamedefs" record and of its name field.
inline constexpr int32_t kPitchNameRecordSize = 120;
inline constexpr int32_t kPitchNameLength = 110;

// A message under construction; sends nothing when the component has no peer.
class OutgoingMessage
{
public:
    OutgoingMessage(const Steinberg::Vst::ComponentBase& owner, const char* id);
    ~OutgoingMessage();
    OutgoingMessage(const OutgoingMessage&) = delete;
    OutgoingMessage& operator=(const OutgoingMessage&) = delete;

    bool valid() const { return m_message != nullptr; }
    OutgoingMessage& setInt(const char* attr, int64_t value);
    OutgoingMessage& setFloat(const char* attr, double value);
    OutgoingMessage& setBinary(const char* attr, const void* bytes, uint32_t size);
    void send();

private:
    const Steinberg::Vst::ComponentBase& m_owner;
    Steinberg::Vst::IMessage* m_message = nullptr;
    Steinberg::Vst::IAttributeList* m_attributes = nullptr;
};

// True when the message's id equals id.
bool isMessage(Steinberg::Vst::IMessage* message, const char* id);

}  // namespace bf::msg
