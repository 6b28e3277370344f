// Controller and state, with the plug-in's code linked into the test so that an editor double
// can attach to the controller: parameters and texts, the echo rule, pitch names, the relay
// of the core's answers, and the state chunk in processor and controller.
#include "host/HostContext.h"
#include "host/Message.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "shell/Vst3Controller.h"
#include "tests/support/DevelopmentFolder.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The plug-in's factory entry point is compiled into this test binary, so SetUp passes its address
// to host::Module instead of opening a bundle from disk.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

using Direction = host::PluginInstance::Direction;
// Packs four characters into one 32-bit program list id, first character in the top byte; the
// pitch-name test requires the unit's programListId to equal it.
constexpr ProgramListID kMappingList = ('B' << 24) | ('F' << 16) | ('M' << 8) | 'P';

// Records every call the controller makes on an attached editor, in arrival order, so tests can
// compare the sequence; setAuWrapper and restoreView are accepted and ignored.
struct EditorDouble : IEditorListener
{
    struct Event
    {
        char kind;  // 'p' parameter, 'n' notification, 'd' data
        // The parameter id for 'p' events, the notification or data index for the others.
        int32_t index;
        float value;
        // Filled only for 'd' events; it is the event's own copy of the payload.
        std::vector<uint8_t> bytes;
    };
    void parameterChanged(int32_t id, float value) override
    {
        events.push_back({'p', id, value, {}});
    }
    void notificationReceived(int32_t index, float value) override
    {
        events.push_back({'n', index, value, {}});
    }
    void dataReceived(int32_t index, const uint8_t* bytes, int32_t size) override
    {
        // Copies size bytes from the caller's buffer into a vector owned by the event, so later
        // checks read the recorded bytes rather than the caller's buffer.
        events.push_back({'d', index, 0.0f, std::vector<uint8_t>(bytes, bytes + size)});
    }
    void setAuWrapper(bool) override {}
    void restoreView() override {}

    // "d197", "n174", ... in arrival order, parameters left out.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> out;
        // For events p0, d211, n174 the result is {"d211", "n174"}.
        for (const Event& e : events)
            if (e.kind != 'p')
                out.push_back(std::string(1, e.kind) + std::to_string(e.index));
        return out;
    }
    std::vector<Event> events;
};

// Every test gets a fresh module, host context and instance, with bus arrangements set to 8 and
// processing set up for 48 kHz and 128-sample blocks before the test body runs.
class Linked : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = host::Module::fromFactoryFunction(&GetPluginFactory);
        ASSERT_TRUE(module);
        context = host::HostContext::make();
        std::string error;
        instance = host::PluginInstance::create(*module, *context, error);
        ASSERT_TRUE(instance) << error;
        // The cast succeeds only because the controller class is linked into this binary; any
        // other controller type yields null and the assertion stops the test.
        controller = dynamic_cast<CVst3Controller*>(instance->controller());
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(instance->setBusArrangements(8), kResultTrue);
        ASSERT_EQ(instance->setupProcessing(48000.0, 128), kResultOk);
    }
    void TearDown() override
    {
        // The editor is detached first so the controller no longer holds its address; then the
        // instance is released before the module it was created from.
        if (controller)
            controller->editorRemoved(&editor);
        instance.reset();
        module.reset();
    }

    // The plug-in is linked into this test, so its module folder holds no content file; and
    // no developer folder either: these tests run without a kit.
    NoDevelopmentFolder noDevelopmentKit;
    std::unique_ptr<host::Module> module;
    IPtr<host::HostContext> context;
    std::unique_ptr<host::PluginInstance> instance;
    // Borrowed from instance, so it is valid only while instance lives.
    CVst3Controller* controller = nullptr;
    EditorDouble editor;
};

// Reinterprets the 16-bit TChar buffer as char16_t and converts it to UTF-8, so titles and display
// texts compare against plain literals.
std::string text(const TChar* s)
{
    return host::toUtf8(reinterpret_cast<const char16_t*>(s));
}

TEST_F(Linked, ParametersCarryTheTableNamesDefaultsAndFlags)
{
    struct Case
    {
        ParamID id;
        const char* title;
        double defaultValue;
        int32 flags;
    };
    // Ids 167 and 2294 are both titled "message" with no flags, so they are not automatable; the
    // others are automatable. Defaults are float literals widened to double, hence the 1e-6
    // tolerance; id 90 expects 39/128, about 0.3047.
    for (Case c : {Case{0, "vol1", 0.77f, ParameterInfo::kCanAutomate},
                   Case{53, "global volume", 0.788385f, ParameterInfo::kCanAutomate},
                   Case{90, "Map1_2", 39.0f / 128, ParameterInfo::kCanAutomate},
                   Case{166, "PolyPrChokeOn", 1.0f, ParameterInfo::kCanAutomate},
                   Case{167, "message", 0.0, 0}, Case{2294, "message", 0.0, 0}}) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(int32(c.id), info), kResultOk) << c.id;
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(text(info.title), c.title);
        EXPECT_NEAR(info.defaultNormalizedValue, c.defaultValue, 1e-6) << c.id;
        EXPECT_EQ(info.flags, c.flags) << c.id;
        EXPECT_EQ(info.unitId, 0);
        EXPECT_EQ(info.stepCount, 0);
    }
}

TEST_F(Linked, DisplayTextsFollowTheMixerRules)
{
    struct Case
    {
        ParamID id;
        double value;
        const char* expected;
    };
    // Each case is one id, normalized value and expected text: 0.25 on id 13 reads "L50", 0.725 on
    // id 2 reads "0.0dB", and 3/128 on id 42 reads "4".
    for (Case c : {Case{13, 0.25, "L50"}, Case{2, 0.725, "0.0dB"}, Case{42, 3.0 / 128, "4"}}) {
        String128 s{};
        ASSERT_EQ(controller->getParamStringByValue(c.id, c.value, s), kResultOk);
        EXPECT_EQ(text(s), c.expected) << "id " << c.id;
    }
}

TEST_F(Linked, SetParamIsEchoedToTheProcessorOnlyWhileItIsInactive)
{
    // Counts "setparam" messages queued from controller to processor since the last clearMessages
    // call.
    auto setparams = [&] {
        int n = 0;
        for (const auto& m : instance->messages(Direction::controllerToProcessor))
            n += m.id == "setparam";
        return n;
    };
    // Clearing first means only the message produced by the next setParamNormalized call is
    // counted.
    instance->clearMessages();
    controller->setParamNormalized(141, 0.25);
    EXPECT_EQ(setparams(), 1);
    ASSERT_EQ(instance->setActive(true), kResultOk);  // "processoractive" reaches the controller
    instance->clearMessages();
    controller->setParamNormalized(141, 0.5);
    EXPECT_EQ(setparams(), 0);
    controller->setParamNormalized(1000, 1.0);  // controller ids never echo
    EXPECT_EQ(setparams(), 0);
}

TEST_F(Linked, PitchNamesFollowTheMappingAndTheHostIsToldToReload)
{
    // Two 120-byte records: piece in byte 0, note in byte 4, name from byte 8. The remaining bytes
    // stay zero, so each name is terminated.
    std::vector<uint8_t> defs(2 * 120, 0);
    auto record = [&](int r, int piece, int note, const char* name) {
        uint8_t* p = defs.data() + r * 120;
        p[0] = uint8_t(piece);
        p[4] = uint8_t(note);
        std::memcpy(p + 8, name, std::strlen(name));
    };
    record(0, 0, 36, "Kick");
    record(1, 1, 38, "Snare");
    instance->handler().clear();
    // Count 2 matches the 240 bytes supplied, and the host must be told exactly once to reload the
    // program list.
    instance->sendToController("pitchnamedefs", {{"count", int64_t(2)}, {"definitions", defs}});
    EXPECT_EQ(instance->handler().count(host::HandlerCall::Kind::notifyProgramListChange), 1);

    IUnitInfo* units = instance->unitInfo();
    ASSERT_NE(units, nullptr);
    String128 name{};
    EXPECT_EQ(units->hasProgramPitchNames(kMappingList, 0), kResultTrue);
    ASSERT_EQ(units->getProgramPitchName(kMappingList, 0, 38, name), kResultTrue);
    EXPECT_EQ(text(name), "Snare");

    // "Map1_2" moves the snare to note 40.
    instance->handler().clear();
    // Per the existing comment, 41/128 on "Map1_2" moves the snare to note 40, so the name leaves
    // note 38 and another reload notice is sent.
    controller->setParamNormalized(90, 41.0 / 128);
    EXPECT_EQ(instance->handler().count(host::HandlerCall::Kind::notifyProgramListChange), 1);
    EXPECT_EQ(units->getProgramPitchName(kMappingList, 0, 38, name), kResultFalse);
    ASSERT_EQ(units->getProgramPitchName(kMappingList, 0, 40, name), kResultTrue);
    EXPECT_EQ(text(name), "Snare");

    // Bad definitions leave the list empty.
    instance->sendToController("pitchnamedefs", {{"count", int64_t(18)}, {"definitions", defs}});
    EXPECT_EQ(units->hasProgramPitchNames(kMappingList, 0), kResultFalse);
    instance->sendToController("pitchnamedefs", {{"count", int64_t(3)}, {"definitions", defs}});
    EXPECT_EQ(units->hasProgramPitchNames(kMappingList, 0), kResultFalse);
    instance->sendToController("pitchnamedefs", {{"count", int64_t(0)}});
    EXPECT_EQ(units->hasProgramPitchNames(kMappingList, 0), kResultFalse);

    // Exactly one unit exists: index 0 carries the mapping list, and index 1 is rejected.
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultTrue);
    EXPECT_EQ(text(unit.name), "Boomforge");
    EXPECT_EQ(unit.programListId, kMappingList);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(text(list.name), "MIDI Mapping");
    ASSERT_EQ(units->getProgramName(kMappingList, 0, name), kResultTrue);
    EXPECT_EQ(text(name), "Current Mapping");
    EXPECT_EQ(units->getUnitInfo(1, unit), kResultFalse);
}

TEST_F(Linked, AttachingAnEditorBringsTheCoresFullStateInOrder)
{
    ASSERT_EQ(instance->setActive(true), kResultOk);  // activation looks for the kit
    // Two records for index 3, each 192 bytes, filled with 7 and then 8; both must reach the
    // editor in that order.
    instance->sendToProcessor("senddat", {{"index", int64_t(3)}, {"bin", host::Bytes(192, 7)}});
    instance->sendToProcessor("senddat", {{"index", int64_t(3)}, {"bin", host::Bytes(192, 8)}});
    controller->editorAttached(&editor);
    // The trace is checked after a single idle call following attachment.
    controller->editorIdle();
    // Stored groove records, note map, player flags, then the latched missing-kit warning
    // (no content file in the test environment).
    const std::vector<std::string> expected = {"d211", "d211", "d197", "d212", "n174"};
    EXPECT_EQ(editor.trace(), expected);
    ASSERT_EQ(editor.events.size(), expected.size());
    EXPECT_EQ(editor.events[0].bytes, std::vector<uint8_t>(192, 7));
    EXPECT_EQ(editor.events[1].bytes, std::vector<uint8_t>(192, 8));
    // The third event, the note map, carries 128 bytes.
    EXPECT_EQ(editor.events[2].bytes.size(), 128u);
}

TEST_F(Linked, StateRoundTripsBitExactlyIntoAFreshInstance)
{
    // Values that survive only if every bit is kept.
    const std::vector<std::pair<ParamID, double>> edits = {
        {0, 0.123456789}, {13, 1.0 / 3}, {54, 11.0 / 128}, {89, 45.0 / 128}, {141, 0.7071}};
    instance->setActive(true);
    // All edits are queued at sample offset 0 of one 128-sample block, so a single process call
    // applies them.
    auto block = instance->makeProcessBlock({.maxBlock = 128});
    for (auto [id, v] : edits)
        block->inputChanges().addChange(id, 0, v);
    ASSERT_EQ(block->process(128), kResultOk);
    host::Bytes saved;
    ASSERT_EQ(instance->getState(saved), kResultOk);
    // 676 bytes is an 8-byte header plus 167 floats (8 + 167*4); byte 0 holds version 2 and byte 4
    // the low byte of the size, 676 & 0xFF = 164.
    ASSERT_EQ(saved.size(), 676u);
    EXPECT_EQ(saved[0], 2);
    EXPECT_EQ(saved[4], 676 & 0xFF);

    std::string error;
    auto fresh = host::PluginInstance::create(*module, *context, error);
    ASSERT_TRUE(fresh) << error;
    ASSERT_EQ(fresh->setState(saved), kResultOk);
    host::Bytes again;
    ASSERT_EQ(fresh->getState(again), kResultOk);
    EXPECT_EQ(again, saved);
    for (auto [id, v] : edits)
        EXPECT_EQ(fresh->controller()->getParamNormalized(id), double(float(v))) << id;
}

// Builds a chunk: version in byte 0, total size as 16-bit little-endian in bytes 4-5, other header
// bytes zero, then floats in native order. For 167 values the size is 676 = 0x2A4, giving b[4] =
// 0xA4 and b[5] = 0x02.
host::Bytes chunkOf(int32_t version, const std::vector<float>& values)
{
    host::Bytes b(8 + 4 * values.size());
    b[0] = uint8_t(version);
    b[4] = uint8_t(b.size() & 0xFF);
    b[5] = uint8_t(b.size() >> 8);
    std::memcpy(b.data() + 8, values.data(), 4 * values.size());
    return b;
}

TEST_F(Linked, ChunksOfOtherVersionsAndSizes)
{
    // Version 1: note mapping two octaves lower; 0 stays 0.
    std::vector<float> v1(167, 0.0f);
    // The note value 13/128 loads as 37/128, 24 steps higher, while 0 in slot 90 stays 0.
    v1[89] = 13.0f / 128;
    v1[90] = 0.0f;
    ASSERT_EQ(instance->setState(chunkOf(1, v1)), kResultOk);
    host::Bytes out;
    ASSERT_EQ(instance->getState(out), kResultOk);
    float f;
    std::memcpy(&f, out.data() + 8 + 4 * 89, 4);
    EXPECT_EQ(f, 37.0f / 128);
    std::memcpy(&f, out.data() + 8 + 4 * 90, 4);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(instance->controller()->getParamNormalized(89), 37.0 / 128);

    // A version-1 note value beyond the top (2^48 and infinity, from a damaged chunk found by
    // fuzzing) loads as the top value does.
    v1[89] = 1.0f;
    ASSERT_EQ(instance->setState(chunkOf(1, v1)), kResultOk);
    host::Bytes top;
    ASSERT_EQ(instance->getState(top), kResultOk);
    // 2^48 and infinity must produce the same saved state as 1.0.
    for (float beyond : {281474976710656.0f, INFINITY}) {
        v1[89] = beyond;
        ASSERT_EQ(instance->setState(chunkOf(1, v1)), kResultOk);
        ASSERT_EQ(instance->getState(out), kResultOk);
        EXPECT_EQ(out, top) << beyond;
    }

    // 50 values: ids 0-49 set, the rest kept.
    ASSERT_EQ(instance->setState(chunkOf(2, std::vector<float>(167, 0.5f))), kResultOk);
    // The first load sets all 167 values to 0.5; a 50-value chunk then overwrites ids 0-49 with
    // 0.25 and leaves ids 50-166 at 0.5.
    ASSERT_EQ(instance->setState(chunkOf(2, std::vector<float>(50, 0.25f))), kResultOk);
    ASSERT_EQ(instance->getState(out), kResultOk);
    for (int id : {0, 49, 50, 166}) {
        std::memcpy(&f, out.data() + 8 + 4 * id, 4);
        EXPECT_EQ(f, id < 50 ? 0.25f : 0.5f) << id;
    }

    // Short, empty and long chunks: no crash; short ones change nothing.
    for (size_t size : {0u, 7u, 100000u}) {
        host::Bytes odd(size, 0x41);
        EXPECT_EQ(instance->setState(odd), kResultOk) << size;
    }
}

TEST_F(Linked, AfterSetStateTheEditorHearsTheNoteMapAndTheChunkNotice)
{
    controller->editorAttached(&editor);
    controller->editorIdle();
    // Events from attachment are dropped, so the trace holds only what the state reload sends.
    editor.events.clear();
    host::Bytes saved;
    ASSERT_EQ(instance->getState(saved), kResultOk);
    ASSERT_EQ(instance->setState(saved), kResultOk);
    controller->editorIdle();
    const auto trace = editor.trace();
    const auto at197 = std::find(trace.begin(), trace.end(), "d197");
    const auto at213 = std::find(trace.begin(), trace.end(), "d213");
    EXPECT_NE(at197, trace.end());
    EXPECT_NE(at213, trace.end());
    // The note map (d197) must arrive before d213.
    EXPECT_LT(at197, at213);
}

}  // namespace
}  // namespace bf::test
