// The built bundle, loaded through the host library: identity, buses, arrangements,
// rendering into the outputs offered, the controller's parameter list and the messages
// that answer requests.
#include "host/Message.h"
#include "platform/SharedLibrary.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/integration/BundleFixture.h"
#include "tests/support/DevelopmentFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

using Direction = host::PluginInstance::Direction;

std::string busName(const BusInfo& info)
{
    // Bus names arrive as UTF-16 and are converted to UTF-8, so they can be compared with plain
    // strings.
    return host::toUtf8(reinterpret_cast<const char16_t*>(info.name));
}

void expectUid(const TUID actual, uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
    // The expected TUID is built from four 32-bit words in the FUID layout, and all 16 bytes are
    // compared, so a single byte out of place fails.
    TUID expected;
    FUID(l1, l2, l3, l4).toTUID(expected);
    EXPECT_EQ(std::memcmp(actual, expected, sizeof(TUID)), 0);
}

TEST(Bundle, FactoryDescribesProcessorThenController)
{
    std::string error;
    auto module = host::Module::load(kBundlePath, error);
    ASSERT_TRUE(module) << error;

    const PFactoryInfo info = module->factoryInfo();
    EXPECT_STREQ(info.vendor, "QUILL AUDIO");
    // 0x10 is PFactoryInfo::kUnicode; of the email, only the mailto: prefix is checked.
    EXPECT_EQ(info.flags, 0x10);
    EXPECT_EQ(std::strncmp(info.email, "mailto:", 7), 0);

    const auto classes = module->classes();
    // Exactly two classes, processor first; the indices taken below rely on that order.
    ASSERT_EQ(classes.size(), 2u);
    const PClassInfo2& p = classes[0];
    const PClassInfo2& c = classes[1];
    expectUid(p.cid, 0xE79A0224, 0x6D7767B2, 0x6A4FFB06, 0x90BFCFC8);
    expectUid(c.cid, 0x1A3B582E, 0xBE0AC3D7, 0xDD9288F6, 0xFED642B2);
    // 0x7FFFFFFF is kManyInstances, for both classes.
    EXPECT_EQ(p.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(p.category, "Audio Module Class");
    EXPECT_STREQ(c.category, "Component Controller Class");
    EXPECT_STREQ(p.name, "Boomforge");
    EXPECT_STREQ(c.name, "BoomforgeController");
    EXPECT_EQ(p.classFlags, 1u);
    EXPECT_EQ(c.classFlags, 0u);
    EXPECT_STREQ(p.subCategories, "Instrument|Drum");
    EXPECT_STREQ(c.subCategories, "");
    EXPECT_STREQ(p.vendor, "");
    EXPECT_STREQ(c.vendor, "");
    // The version and SDK strings must match on both classes.
    for (const PClassInfo2* k : {&p, &c}) {
        EXPECT_STREQ(k->version, "2.1.5.1");
        EXPECT_STREQ(k->sdkVersion, "VST 3.7.14");
    }
}

TEST(Bundle, GetPluginFactoryReturnsTheSameFactoryWithAnotherReference)
{
    std::string error;
    auto module = host::Module::load(kBundlePath, error);  // keeps the module loaded
    ASSERT_TRUE(module) << error;
    // Opening the loaded module again hands out the same library.
    void* handle = platform::openSharedLibrary(module->path(), error);
    ASSERT_NE(handle, nullptr) << error;
    auto get = reinterpret_cast<IPluginFactory* (*)()>(
        platform::sharedLibrarySymbol(handle, "GetPluginFactory"));
    ASSERT_NE(get, nullptr);
    // addRef returns the new count, so before is the count plus this probe's reference, which
    // release drops at once. Traced with a count N: before = N + 1, release gives N, each get()
    // adds one to reach N + 2, and the next addRef returns N + 3 = before + 2.
    const uint32 before = module->factory()->addRef();
    module->factory()->release();
    IPluginFactory* first = get();
    IPluginFactory* second = get();
    EXPECT_EQ(first, module->factory());
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->addRef(), before + 2);  // one more reference per call
    // Three releases undo the addRef and the two get() references, bringing the count back to N.
    first->release();
    first->release();
    second->release();
    platform::closeSharedLibrary(handle);
}

TEST(Bundle, DeclaresEightStereoOutputsAndTheEventBuses)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IComponent* component = p.instance->component();
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    ASSERT_EQ(component->getBusCount(kAudio, kOutput), 8);
    for (int32 i = 0; i < 8; ++i) {
        BusInfo info{};
        ASSERT_EQ(component->getBusInfo(kAudio, kOutput, i, info), kResultOk);
        // Output buses are named by position: index 0 is "1 Boomforge" and index 7 is "8
        // Boomforge".
        EXPECT_EQ(busName(info), std::to_string(i + 1) + " Boomforge");
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, uint32(BusInfo::kDefaultActive));
        SpeakerArrangement arr = 0;
        // The bundle answers kResultTrue here, and that exact code is what is asserted.
        ASSERT_EQ(p.instance->processor()->getBusArrangement(kOutput, i, arr), kResultTrue);
        EXPECT_EQ(arr, SpeakerArr::kStereo);
    }
    struct EventBusCase
    {
        BusDirection dir;
        const char* name;
        int32 channels;
    };
    // One event bus each way, with a different name and channel count for input and output.
    for (const EventBusCase& e :
         {EventBusCase{kInput, "Midi In", 16}, EventBusCase{kOutput, "BFORG MidiOut", 1}}) {
        ASSERT_EQ(component->getBusCount(kEvent, e.dir), 1);
        BusInfo info{};
        ASSERT_EQ(component->getBusInfo(kEvent, e.dir, 0, info), kResultOk);
        EXPECT_EQ(busName(info), e.name);
        EXPECT_EQ(info.channelCount, e.channels);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, uint32(BusInfo::kDefaultActive));
    }
    EXPECT_EQ(p.instance->processor()->getLatencySamples(), 0u);
    // Only 32-bit processing is offered.
    EXPECT_EQ(p.instance->processor()->canProcessSampleSize(kSample64), kResultFalse);
}

TEST(Bundle, AcceptsOnlyNoInputsAndEightStereoOutputs)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IAudioProcessor* proc = p.instance->processor();
    const SpeakerArrangement st = SpeakerArr::kStereo;
    struct Case
    {
        const char* what;
        std::vector<SpeakerArrangement> ins, outs;
        tresult expected;
    };
    // Only exactly eight stereo outputs with no inputs pass. One bus too few or too many, any
    // input, a single mono bus or an empty list are all refused.
    const std::vector<Case> cases = {
        {"eight stereo outputs", {}, std::vector<SpeakerArrangement>(8, st), kResultTrue},
        {"seven outputs", {}, std::vector<SpeakerArrangement>(7, st), kResultFalse},
        {"nine outputs", {}, std::vector<SpeakerArrangement>(9, st), kResultFalse},
        {"a stereo input", {st}, std::vector<SpeakerArrangement>(8, st), kResultFalse},
        {"one mono output", {}, {st, st, st, SpeakerArr::kMono, st, st, st, st}, kResultFalse},
        {"no outputs", {}, {}, kResultFalse},
    };
    for (Case c : cases) {
        EXPECT_EQ(proc->setBusArrangements(c.ins.data(), int32(c.ins.size()), c.outs.data(),
                                           int32(c.outs.size())),
                  c.expected)
            << c.what;
    }
    // A refused arrangement leaves the eight stereo outputs in place.
    SpeakerArrangement arr = 0;
    ASSERT_EQ(proc->getBusArrangement(kOutput, 3, arr), kResultTrue);
    EXPECT_EQ(arr, st);
}

class RunningPlugin : public ::testing::Test
{
protected:
    // Every test starts in the running state, reached in lifecycle order: arrangements and default
    // buses, then setupProcessing, which must come before setActive, then setProcessing. The block
    // is made last and sized for 256 samples.
    void SetUp() override
    {
        plugin = LoadedPlugin::open();
        ASSERT_TRUE(plugin.instance);
        ASSERT_EQ(plugin.instance->setBusArrangements(8), kResultTrue);
        plugin.instance->activateDefaultBuses();
        ASSERT_EQ(plugin.instance->setupProcessing(48000.0, 256), kResultOk);
        ASSERT_EQ(plugin.instance->setActive(true), kResultOk);
        ASSERT_EQ(plugin.instance->setProcessing(true), kResultOk);
        block = plugin.instance->makeProcessBlock({.maxBlock = 256});
    }

    host::PluginInstance& instance() { return *plugin.instance; }

    LoadedPlugin plugin;
    std::unique_ptr<host::ProcessBlock> block;
};

TEST_F(RunningPlugin, RendersOnlyIntoTheOutputsOffered)
{
    // Prefilling with 1.0 marks every sample, so a bus the plug-in writes shows a change and an
    // untouched one keeps 1.0.
    block->outputs().fill(1.0f);
    // Only buses 0 and 1 are handed to process(); with no notes playing they come back as 0.0,
    // while buses 2 to 7 must still read 1.0.
    block->outputs().offer(2);
    ASSERT_EQ(block->process(256), kResultOk);
    for (int32 bus = 0; bus < 8; ++bus) {
        const float expected = bus < 2 ? 0.0f : 1.0f;  // untouched beyond the offered pair
        EXPECT_EQ(block->outputs().channel(bus, 0)[255], expected) << "bus " << bus;
        EXPECT_EQ(block->outputs().channel(bus, 1)[0], expected) << "bus " << bus;
    }
}

TEST_F(RunningPlugin, SurvivesMalformedInput)
{
    block->outputs().offer(8);
    // Unknown and out-of-range parameter ids, short data events, empty parameter queues.
    block->inputChanges().addChange(100000, 0, 0.5);
    block->inputChanges().addChange(0xFFFFFFFF, 3, 1.0);
    block->inputChanges().addChange(180, 0, 1.0);
    int32 emptyIndex = 0;
    block->inputChanges().addParameterData(77, emptyIndex);
    // A two-byte data event and an empty one with a null buffer.
    const uint8_t two[2] = {0xB0, 0x07};
    block->inputEvents().addDataEvent(0, two, 2);
    block->inputEvents().addDataEvent(1, nullptr, 0);
    // Note-ons at the extremes: velocity 0 on channel 0, and pitch 127 on channel 15 at full
    // velocity.
    block->inputEvents().addNoteOn(5, 0, 36, 0.0f);
    block->inputEvents().addNoteOn(6, 15, 127, 1.0f);
    EXPECT_EQ(block->process(256), kResultOk);
    // A zero-length block must also succeed.
    EXPECT_EQ(block->process(0), kResultOk);

    // Messages without attributes, with attributes of the wrong kind, and unknown ids.
    for (const char* id : {"setparam", "setmessage", "senddat", "reqpitchnames", "bogus"})
        EXPECT_NO_FATAL_FAILURE(instance().sendToProcessor(id));
    // Attributes of the wrong kind (a float index, an integer value), a 5000-byte binary and a
    // negative index must all be absorbed, and the block after them must still process.
    instance().sendToProcessor("setparam", {{"index", 2.5}, {"value", int64_t(3)}});
    instance().sendToProcessor("senddat", {{"index", int64_t(0)}, {"bin", host::Bytes(5000, 1)}});
    instance().sendToProcessor("setmessage", {{"index", int64_t(-5)}, {"value", 1.0}});
    EXPECT_EQ(block->process(256), kResultOk);
}

// The editor's full-state request (command 209) answers with the note map and the player
// flags, whether or not the host is processing.
std::vector<int64_t> dataIndices(const std::vector<host::MessageRecord>& log)
{
    // Collects the "index" of each "senddte" message in log order; a message without an integer
    // index adds -1, which matches no expected index.
    std::vector<int64_t> out;
    for (const auto& m : log)
        if (m.id == "senddte")
            out.push_back(m.get<int64_t>("index").value_or(-1));
    return out;
}

TEST_F(RunningPlugin, RequestsAreAnsweredAfterTheNextBlock)
{
    block->outputs().offer(8);
    ASSERT_EQ(block->process(256), kResultOk);
    // Clearing after a first block leaves only what the request below produces in the log.
    instance().clearMessages();
    // Command 209 is sent as the index of a setmessage; its value is not used by this test.
    instance().sendToProcessor("setmessage", {{"index", int64_t(209)}, {"value", 0.0}});
    ASSERT_EQ(block->process(256), kResultOk);
    // The idle message is sent after the block that follows the request, and before the log is
    // read.
    instance().sendToProcessor("idle");
    const auto indices = dataIndices(instance().messages(Direction::processorToController));
    ASSERT_GE(indices.size(), 2u);
    // The answer holds at least two data messages, index 197 first and 212 second; later ones are
    // not checked.
    EXPECT_EQ(indices[0], 197);
    EXPECT_EQ(indices[1], 212);
}

// The find mode arms the capture (groove data 7): from then on every note-on of the MIDI
// input reaches the controller as data 220 with its time since arming, until it disarms.
TEST_F(RunningPlugin, CapturesPlayedNotesWhileTheFindModeIsArmed)
{
    block->outputs().offer(8);
    // Sends idle, returns the binary payloads of the index-220 data messages seen so far, and
    // clears the log so each call sees only new ones.
    const auto captured = [&] {
        instance().sendToProcessor("idle");
        std::vector<host::Bytes> out;
        for (const auto& m : instance().messages(Direction::processorToController))
            if (m.id == "senddte" && m.get<int64_t>("index") == 220)
                out.push_back(m.get<host::Bytes>("bin").value_or(host::Bytes{}));
        instance().clearMessages();
        return out;
    };
    // Arms or disarms the capture by sending groove data 7 as a single byte, 1 or 0.
    const auto arm = [&](uint8_t on) {
        instance().sendToProcessor("senddat", {{"index", int64_t(7)}, {"bin", host::Bytes{on}}});
    };
    // A note before arming must not be captured.
    block->inputEvents().addNoteOn(10, 0, 36, 1.0f);
    ASSERT_EQ(block->process(256), kResultOk);
    EXPECT_TRUE(captured().empty());

    arm(1);
    // One full block after arming, so 256 samples pass before the notes below arrive.
    ASSERT_EQ(block->process(256), kResultOk);
    // Notes at offsets 0 and 240 of the next block come 256 and 496 samples after arming, which is
    // 256/48000 and 496/48000 seconds at the fixture's rate. A velocity of 100/127 must come back
    // as the byte 100.
    block->inputEvents().addNoteOn(0, 0, 38, 100 / 127.0f);
    block->inputEvents().addNoteOn(240, 9, 42, 0.5f);
    ASSERT_EQ(block->process(256), kResultOk);
    const auto notes = captured();
    ASSERT_EQ(notes.size(), 2u);
    // The first four bytes of a record hold the time as a float.
    const auto seconds = [](const host::Bytes& b) {
        float s = 0.0f;
        std::memcpy(&s, b.data(), sizeof s);
        return s;
    };
    // Each record is 12 bytes, with the pitch at byte 8 and the velocity at byte 9.
    ASSERT_EQ(notes[0].size(), 12u);
    EXPECT_FLOAT_EQ(seconds(notes[0]), 256.0f / 48000.0f);
    EXPECT_FLOAT_EQ(seconds(notes[1]), (256.0f + 240.0f) / 48000.0f);
    EXPECT_EQ(notes[0][8], 38);
    EXPECT_EQ(notes[0][9], 100);
    EXPECT_EQ(notes[1][8], 42);

    // After disarming, even a note at offset 0 of the next block is ignored.
    arm(0);
    block->inputEvents().addNoteOn(0, 0, 38, 1.0f);
    ASSERT_EQ(block->process(256), kResultOk);
    EXPECT_TRUE(captured().empty());
}

TEST(Bundle, RequestsTakeEffectWhileTheHostIsNotProcessing)
{
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    // Set up but never activated; the request must still be answered, with no process call to wait
    // for.
    ASSERT_EQ(p.instance->setupProcessing(44100.0, 128), kResultOk);
    p.instance->clearMessages();
    // No setActive, no process call at all.
    p.instance->sendToProcessor("setmessage", {{"index", int64_t(209)}, {"value", 0.0}});
    const auto log = p.instance->messages(Direction::processorToController);
    const auto indices = dataIndices(log);
    ASSERT_GE(indices.size(), 2u);
    EXPECT_EQ(indices[0], 197);
    EXPECT_EQ(indices[1], 212);
    for (const auto& m : log) {
        if (m.id == "senddte" && m.get<int64_t>("index") == 197) {
            EXPECT_EQ(m.get<host::Bytes>("bin").value_or(host::Bytes{}).size(), 128u);
        }
    }
}

TEST(Bundle, ActivationLoadsTheKitAndAnnouncesActivityAndPitchNames)
{
    // The test's own one-piece kit, whatever content the bundle holds.
    ScratchFolder folder;
    writeDevelopmentKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    p.instance->clearMessages();
    ASSERT_EQ(p.instance->setupProcessing(48000.0, 512), kResultOk);
    // A plug-in scan stops here: no kit is loaded yet, so no values go out (the pieces are
    // named from the definitions alone).
    for (const auto& m : p.instance->messages(Direction::processorToController))
        EXPECT_NE(m.id, "dataupdate");
    p.instance->clearMessages();
    // Activation must send the pitch-name definitions and a processor-active state of 1.
    ASSERT_EQ(p.instance->setActive(true), kResultOk);
    bool pitchNames = false;
    bool active = false;
    for (const auto& m : p.instance->messages(Direction::processorToController)) {
        if (m.id == "pitchnamedefs") {
            pitchNames = true;
            // One 120-byte record per piece: the piece index at byte 0, its note at byte 4 and a
            // NUL-terminated name from byte 8.
            ASSERT_EQ(m.get<int64_t>("count"), 1);
            const host::Bytes record = m.get<host::Bytes>("definitions").value_or(host::Bytes{});
            ASSERT_EQ(record.size(), 120u);
            EXPECT_EQ(record[0], 0);   // piece 0
            EXPECT_EQ(record[4], 36);  // on note 36
            EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 8), "Kick");
        }
        if (m.id == "processoractive")
            active = m.get<int64_t>("state") == 1;
    }
    EXPECT_TRUE(pitchNames);
    EXPECT_TRUE(active);
}

// A development kit of the shipped kit's seventeen pieces on their default notes, every piece
// playing the same short sound.
struct KitPiece
{
    const char* name;
    int note;
};
// The order is the Id order: the kit file gives the first piece Id 1 and each later piece the next
// Id.
constexpr KitPiece kSeventeenPieces[] = {
    {"Kick", 36},
    {"Snare", 38},
    {"Side-Stick", 37},
    {"Hi-Hat closed", 42},
    {"Hi-Hat half open", 44},
    {"Hi-Hat open", 46},
    {"HH pedal chick", 65},
    {"Tom Hi", 48},
    {"Tom Mid", 45},
    {"Tom Low", 41},
    {"Ride", 51},
    {"Bell", 53},
    {"Crash L", 49},
    {"Crash R", 57},
    {"Crash R choked", 58},
    {"China", 52},
    {"Splash", 55},
};

void writeSeventeenPieceKit(const std::string& folder)
{
    // All seventeen pieces play one 441-sample sound file at the kick level.
    writeMonoWave(folder + "/hit.wav", 441, kKickLevel);
    std::ofstream xml(folder + "/instdef.xml");
    // Path points at the kit folder, so the Sound paths below are relative to it.
    xml << "<InstDef V=\"210\" FromFile=\"1\" Path=\"" << folder << "/\">\n";
    int id = 1;
    for (const KitPiece& piece : kSeventeenPieces) {
        // Id and Mixer both count up from 1 in array order; Midi is the piece's default note.
        xml << "<Instrument Id=\"" << id << "\" Midi=\"" << piece.note << "\" Mixer=\"" << id
            << "\" Name=\"" << piece.name << "\">\n"
            << "<Sound Group=\"1\" Path=\"hit.wav\" Chan=\"1\" nSmp=\"0\" Rate=\"44100\" "
               "Offset=\"0\" Offset1=\"-1\"/>\n</Instrument>\n";
        ++id;
    }
    xml << "</InstDef>\n";
}

constexpr ProgramListID kMappingList = ('B' << 24) | ('F' << 16) | ('M' << 8) | 'P';

std::string pitchName(IUnitInfo* units, int16 pitch)
{
    String128 name{};
    // Any answer other than kResultTrue counts as no name, so an unnamed pitch compares equal to
    // "".
    if (units->getProgramPitchName(kMappingList, 0, pitch, name) != kResultTrue)
        return {};
    return host::toUtf8(reinterpret_cast<const char16_t*>(name));
}

bool sent(const std::vector<host::MessageRecord>& log, const char* id)
{
    // True when any message in the log has the given id.
    return std::any_of(log.begin(), log.end(),
                       [id](const host::MessageRecord& m) { return m.id == id; });
}

// A host that reads drum names after set-up, or after a project load, finds every piece
// before the kit's sounds load at activation.
TEST(Bundle, PiecesAreNamedAfterSetUpAndAfterAProjectLoadBeforeActivation)
{
    ScratchFolder folder;
    writeSeventeenPieceKit(folder.path());
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());
    auto p = LoadedPlugin::open();
    ASSERT_TRUE(p.instance);
    IUnitInfo* units = p.instance->unitInfo();
    ASSERT_NE(units, nullptr);
    // Before set-up no definitions have been read, so even the kick's default note 36 has no name.
    EXPECT_EQ(pitchName(units, 36), "");
    p.instance->clearMessages();
    ASSERT_EQ(p.instance->setupProcessing(48000.0, 512), kResultOk);
    // After set-up alone, each of the seventeen notes carries its piece name.
    for (const KitPiece& piece : kSeventeenPieces)
        EXPECT_EQ(pitchName(units, static_cast<int16>(piece.note)), piece.name);
    // Only the definitions were read: the kit loads, and its values go out, at activation.
    EXPECT_FALSE(sent(p.instance->messages(Direction::processorToController), "dataupdate"));
    ASSERT_EQ(p.instance->setActive(true), kResultOk);
    // Activation keeps the names; note 65 checks a piece far down the list.
    EXPECT_EQ(pitchName(units, 65), "HH pedal chick");

    // A project whose kick plays from note 40, loaded into a new instance that is neither set
    // up nor active.
    ASSERT_EQ(
        p.instance->sendToProcessor("setparam", {{"index", int64_t{89}}, {"value", 41.0 / 128}}),
        kResultOk);
    // The setparam above (index 89, value 41/128) makes the kick play from note 40, and getState
    // carries that into the project bytes.
    host::Bytes project;
    ASSERT_EQ(p.instance->getState(project), kResultOk);
    auto loaded = LoadedPlugin::open();
    ASSERT_TRUE(loaded.instance);
    // A fresh instance that is neither set up nor active: setState alone must name note 40 Kick
    // and leave 36 unnamed, while the snare stays on 38.
    ASSERT_EQ(loaded.instance->setState(project), kResultOk);
    units = loaded.instance->unitInfo();
    EXPECT_EQ(pitchName(units, 40), "Kick");
    EXPECT_EQ(pitchName(units, 36), "");
    EXPECT_EQ(pitchName(units, 38), "Snare");
    // Loading the state reads only the definitions, so no values go out.
    EXPECT_FALSE(sent(loaded.instance->messages(Direction::processorToController), "dataupdate"));
}

TEST(Bundle, ControllerPublishesParametersAndMapsControllers)
{
    struct Case
    {
        const char* hostName;
        int32 count;
    };
    // The parameter count depends on the host name: 2295 normally, and 218 under the wrapper's
    // host name.
    for (Case c : {Case{"Boomforge Host", 2295}, Case{"VST3-AU Wrapper", 218}}) {
        auto p = LoadedPlugin::open(c.hostName);
        ASSERT_TRUE(p.instance);
        IEditController* controller = p.instance->controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getParameterCount(), c.count) << c.hostName;

        ParameterInfo info{};
        // Parameters 140 and 200 are checked by title, and index 200 must also carry id 200.
        ASSERT_EQ(controller->getParameterInfo(140, info), kResultOk);
        EXPECT_EQ(host::toUtf8(reinterpret_cast<const char16_t*>(info.title)), "MidiOn");
        EXPECT_EQ(info.flags, int32(ParameterInfo::kCanAutomate));
        ASSERT_EQ(controller->getParameterInfo(200, info), kResultOk);
        EXPECT_EQ(host::toUtf8(reinterpret_cast<const char16_t*>(info.title)), "message");
        EXPECT_EQ(info.id, 200u);

        IMidiMapping* mapping = p.instance->midiMapping();
        ASSERT_NE(mapping, nullptr);
        ParamID id = 0;
        // MIDI controller 7 on channel 9 of event bus 0 maps to parameter id 1392 under both host
        // names.
        EXPECT_EQ(mapping->getMidiControllerAssignment(0, 9, 7, id), kResultTrue);
        EXPECT_EQ(id, 1392u);  // also under the wrapper, beyond its parameter count
    }
}

}  // namespace
}  // namespace bf::test
