/*
 * Tests the parameter side of CPlug: text getters for names, labels and displays, range checks on
 * parameter ids, the pedal limits, the MIDI settings derived from parameters, the coupled pedal
 * switches, program loading with the note map, and the echo of notes to MIDI out. RecordingPlug
 * stands in where a test needs to see the notifications the core sends, and its log is cleared
 * between steps so each check sees only what one call caused. Only program 0 exists, so
 * setProgram(0) is the one way a whole stored program reaches the current values.
 */
#include "RecordingPlug.h"
#include "engine/ValueEncoding.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

using test::RecordingPlug;
using test::Sent;

// One step on a 128-step normalized scale; the pedal limits keep at least this gap, so an open
// limit of 0.9 against a closed value of 0.5 is stored as 0.5 - 1/128 = 0.4921875.
constexpr float kStep = 1.0f / 128.0f;

// Calls one of CPlug's text getters through a member pointer and returns the text up to its first
// zero byte.
std::string text(void (CPlug::*get)(int32_t, char*), CPlug& plug, int32_t id)
{
    char buffer[kMaxTextLength];
    // Filling with 'x' first means a getter that writes no terminator fails the memchr check
    // below, instead of passing by chance on leftover zeros.
    std::memset(buffer, 'x', sizeof(buffer));
    (plug.*get)(id, buffer);
    EXPECT_NE(std::memchr(buffer, '\0', sizeof(buffer)), nullptr);
    // The string is built only from the bytes before the first zero, so reading stays inside the
    // buffer whenever the check above holds.
    return buffer;
}

TEST(PlugTexts, ParameterNamesLabelsAndDisplays)
{
    CPlug plug;
    EXPECT_EQ(text(&CPlug::getParameterName, plug, 140), "MidiOn");
    EXPECT_EQ(text(&CPlug::getParameterName, plug, 53), "global volume");
    // Ids 167 and above are past the 167-entry table and read as empty text, the same as negative
    // ids.
    EXPECT_EQ(text(&CPlug::getParameterName, plug, 167), "");
    EXPECT_EQ(text(&CPlug::getParameterName, plug, 200), "");
    EXPECT_EQ(text(&CPlug::getParameterName, plug, -1), "");
    EXPECT_EQ(text(&CPlug::getParameterLabel, plug, 0), "");
    EXPECT_EQ(text(&CPlug::getParameterLabel, plug, -5), "");

    plug.setParameter(kParamGrooveVelocity, 0.25f);
    EXPECT_EQ(text(&CPlug::getParameterDisplay, plug, kParamGrooveVelocity), "0.25");
    // Parameter 0 is left at its default, so this checks the display of the default value.
    EXPECT_EQ(text(&CPlug::getParameterDisplay, plug, 0), "1.3dB");
    EXPECT_EQ(text(&CPlug::getParameterDisplay, plug, 500), "");
    EXPECT_EQ(text(&CPlug::getParameterDisplay, plug, -1), "");
}

TEST(PlugTexts, ProgramAndProductNames)
{
    CPlug plug;
    char buffer[kMaxTextLength];
    plug.getProgramName(buffer);
    EXPECT_STREQ(buffer, "Boomforge");
    EXPECT_TRUE(plug.getEffectName(buffer));
    EXPECT_STREQ(buffer, "Boomforge");
    EXPECT_TRUE(plug.getProductString(buffer));
    EXPECT_STREQ(buffer, "Boomforge");
    EXPECT_EQ(plug.reserved10(), 1);

    plug.setProgramName("A program name that is far too long");
    plug.getProgramNameIndexed(0, buffer);
    EXPECT_STREQ(buffer, "A program name that is f");  // 24 characters kept

    // Only program 0 exists, so asking for index 1 must leave the caller's buffer exactly as it
    // was.
    std::strcpy(buffer, "untouched");
    plug.getProgramNameIndexed(1, buffer);
    EXPECT_STREQ(buffer, "untouched");
    // A null name is ignored and the earlier, shortened name stays.
    plug.setProgramName(nullptr);
    plug.getProgramName(buffer);
    EXPECT_STREQ(buffer, "A program name that is f");
}

TEST(PlugParameters, IdsOutsideTheTableReadZeroAndStoreNothing)
{
    RecordingPlug plug;
    // Snapshot of all current values, compared after the out-of-range writes to show that none of
    // them stored anything.
    const std::vector<float> before(plug.currentValues(), plug.currentValues() + kNumParameters);

    for (int32_t id : {-1, 167, 500})
        plug.setParameter(id, 0.3f);

    EXPECT_EQ(std::vector<float>(plug.currentValues(), plug.currentValues() + kNumParameters),
              before);
    EXPECT_EQ(plug.getParameter(500), 0.0f);
    EXPECT_EQ(plug.getParameter(-3), 0.0f);
    EXPECT_EQ(plug.getParameterValue(167), 0.0f);
    EXPECT_EQ(plug.getParameterValue(-1), 0.0f);
    // Out-of-range ids also send no notification of any kind.
    EXPECT_TRUE(plug.log.empty());
}

TEST(PlugParameters, PedalLimitsKeepOneStepBetweenOpenAndClosed)
{
    struct Case
    {
        const char* what;
        int32_t otherId;
        float otherValue;
        int32_t id;
        float value;
        float stored;
    };
    // The two ids are the pedal's open limit (155) and closed value (156): the open limit is held
    // at least one step below the closed value, and the closed value at least one step above the
    // open limit. Only the parameter being set moves; the other one keeps its value.
    const Case cases[] = {
        {"open limit above closed", 156, 0.5f, 155, 0.9f, 0.5f - kStep},
        {"open limit equal to closed", 156, 0.5f, 155, 0.5f, 0.5f - kStep},
        {"open limit below closed", 156, 0.5f, 155, 0.2f, 0.2f},
        {"closed below open limit", 155, 0.3f, 156, 0.1f, 0.3f + kStep},
        {"closed above open limit", 155, 0.3f, 156, 0.8f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlug plug;
        plug.setParameter(c.otherId, c.otherValue);
        plug.setParameter(c.id, c.value);
        EXPECT_EQ(plug.getParameter(c.id), c.stored);
        EXPECT_EQ(plug.currentValues()[c.id], c.stored);
        EXPECT_EQ(plug.getParameter(c.otherId), c.otherValue);
    }
}

TEST(PlugParameters, PedalLimitsDoNotApplyWhileAProgramLoads)
{
    RecordingPlug plug;
    // Writing the program store directly puts the open limit above the closed value, which
    // setParameter would never allow.
    plug.programValues()[155] = 0.9f;
    plug.programValues()[156] = 0.2f;
    plug.setProgram(0);
    EXPECT_EQ(plug.getParameter(155), 0.9f);
    EXPECT_EQ(plug.getParameter(156), 0.2f);
    // Afterwards edits are limited again.
    plug.setParameter(155, 0.9f);
    // With the closed value now 0.2, the same 0.9 is held to 0.2 - 1/128.
    EXPECT_EQ(plug.getParameter(155), 0.2f - kStep);
}

TEST(PlugParameters, DerivedMidiSettingsFollowTheirParameters)
{
    struct Case
    {
        int32_t id;
        float value;
        double (*read)(const MidiSettings&);
        double expected;
    };
    // Each case sets one normalized value on a fresh core and reads back one derived field: for
    // example 11/128 on id 54 gives input channel 10 while 0 gives -1, and 0.5 on id 159 gives 64
    // while 1.0 gives 127.
    const Case cases[] = {
        {54, 11.0f / 128.0f, [](const MidiSettings& m) { return double(m.inputChannel); }, 10},
        {54, 0.0f, [](const MidiSettings& m) { return double(m.inputChannel); }, -1},
        {70, 0.2f, [](const MidiSettings& m) { return double(m.globalOn); }, 0},
        {143, 0.8f, [](const MidiSettings& m) { return double(m.learnSwitch); }, 1},
        {154, 1.0f, [](const MidiSettings& m) { return double(m.pedalController); }, 127},
        {155, 0.25f, [](const MidiSettings& m) { return double(m.pedalOpenLimit); }, 32},
        {156, 0.75f, [](const MidiSettings& m) { return double(m.pedalClosedValue); }, 96},
        {158, 0.5f, [](const MidiSettings& m) { return double(m.pedalSensitivity); }, 0.8f},
        {159, 1.0f, [](const MidiSettings& m) { return double(m.pressureMinimum); }, 127},
        {159, 0.5f, [](const MidiSettings& m) { return double(m.pressureMinimum); }, 64},
        {160, 0.0f, [](const MidiSettings& m) { return double(m.chokeNotes[kChokeAll]); }, -1},
        {162, 50.0f / 128.0f,
         [](const MidiSettings& m) { return double(m.chokeNotes[kChokeCrashLeft]); }, 49},
        {165, 1.0f, [](const MidiSettings& m) { return double(m.chokeNotes[kChokeSplash]); }, 127},
        {166, 0.0f, [](const MidiSettings& m) { return double(m.pressureChokeOn); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CPlug plug;
        plug.setParameter(c.id, c.value);
        EXPECT_DOUBLE_EQ(c.read(plug.midiSettings()), c.expected);
    }
}

TEST(PlugParameters, DefaultsAlreadyDriveTheMidiSettings)
{
    CPlug plug;
    const MidiSettings& m = plug.midiSettings();
    EXPECT_EQ(m.inputChannel, -1);
    EXPECT_TRUE(m.globalOn);
    EXPECT_EQ(m.pedalController, 4);
    EXPECT_EQ(m.pedalClosedValue, 127);
    EXPECT_EQ(m.pressureMinimum, 127);
    // These are the derived values before any setParameter call, so the constructor has already
    // run the defaults through the same mapping.
    EXPECT_EQ(m.chokeNotes[kChokeAll], 83);
    EXPECT_EQ(m.chokeNotes[kChokeRide], -1);
}

TEST(PlugParameters, PedalOffTurnsTheChickOffAndChickOnTurnsThePedalOn)
{
    RecordingPlug plug;
    plug.setParameter(kParamPedalOn, 0.0f);
    EXPECT_EQ(plug.getParameter(kParamPedalChickOn), 0.0f);
    EXPECT_FALSE(plug.midiSettings().pedalChickOn);
    // Exactly one parameter notification: the coupled switch is reported to the editor, but the
    // switch that was set is not.
    ASSERT_EQ(plug.ofKind(Sent::Param).size(), 1u);
    EXPECT_EQ(plug.ofKind(Sent::Param)[0].index, kParamPedalChickOn);
    EXPECT_EQ(plug.ofKind(Sent::Param)[0].value, 0.0f);

    plug.log.clear();
    plug.setParameter(kParamPedalChickOn, 1.0f);
    EXPECT_EQ(plug.getParameter(kParamPedalOn), 1.0f);
    EXPECT_TRUE(plug.midiSettings().pedalOn);
    ASSERT_EQ(plug.ofKind(Sent::Param).size(), 1u);
    EXPECT_EQ(plug.ofKind(Sent::Param)[0].index, kParamPedalOn);
    EXPECT_EQ(plug.ofKind(Sent::Param)[0].value, 1.0f);

    // Setting a switch to the state it already has moves nothing else.
    plug.log.clear();
    // Both switches are already on here, so neither call changes the other switch and the log
    // stays empty.
    plug.setParameter(kParamPedalOn, 1.0f);
    plug.setParameter(kParamPedalChickOn, 1.0f);
    EXPECT_TRUE(plug.log.empty());
}

TEST(PlugProgram, SetProgramAppliesAll167ValuesAndSendsTheNoteMap)
{
    RecordingPlug plug;
    std::vector<float> wanted(kNumParameters);
    // (id + 1) / 170 gives each id its own value below 1, so any value written to the wrong slot
    // shows up.
    for (int32_t id = 0; id < kNumParameters; ++id)
        wanted[id] = static_cast<float>(id + 1) / 170.0f;  // distinct; both pedal switches on
    std::copy(wanted.begin(), wanted.end(), plug.programValues());

    plug.setProgram(0);

    for (int32_t id = 0; id < kNumParameters; ++id) {
        EXPECT_EQ(plug.currentValues()[id], wanted[id]) << id;
        EXPECT_EQ(plug.getParameter(id), wanted[id]) << id;
    }
    EXPECT_EQ(plug.midiSettings().inputChannel, 40);  // int(55/170 * 128 - 1)
    const auto data = plug.ofKind(Sent::Data);
    ASSERT_EQ(data.size(), 1u);
    // The note map is sent as a single block of 128 bytes under index 197, one byte for each MIDI
    // note.
    EXPECT_EQ(data[0].index, 197);
    EXPECT_EQ(data[0].bytes.size(), 128u);
}

TEST(PlugProgram, OnlyProgramZeroExists)
{
    RecordingPlug plug;
    plug.programValues()[0] = 0.1f;
    plug.setProgram(1);
    // setProgram(1) changes nothing: parameter 0 keeps its default of 0.77 instead of taking the
    // 0.1 written to program 0.
    EXPECT_EQ(plug.currentValues()[0], 0.77f);
    EXPECT_TRUE(plug.log.empty());
}

TEST(PlugProgram, NoteMapFollowsTheMainNotesOfThePieces)
{
    RecordingPlug plug;
    plug.setProgram(0);
    // The factory mapping plays every piece by its own note.
    EXPECT_EQ(plug.noteMap()[36], 36);
    EXPECT_EQ(plug.noteMap()[65], 65);
    EXPECT_EQ(plug.noteMap()[55], 55);
    EXPECT_EQ(plug.noteMap()[33], -1);  // an alias note names no piece
    // The -1 entries number 128 minus the piece count, so each kit piece takes exactly one note of
    // its own.
    EXPECT_EQ(std::count(plug.noteMap(), plug.noteMap() + 128, -1), 128 - kNumKitPieces);

    plug.setParameter(kParamMap1First, noteToValue(40));  // kick now on 40
    plug.setParameter(kParamMap1First + 1, 0.0f);         // snare unmapped
    plug.log.clear();
    // The new mapping reaches the note map only when the program is applied again.
    plug.setProgram(0);
    EXPECT_EQ(plug.noteMap()[36], 40);
    EXPECT_EQ(plug.noteMap()[38], -1);
    const auto data = plug.ofKind(Sent::Data);
    ASSERT_EQ(data.size(), 1u);
    // The bytes are read as signed, so an unmapped note arrives as -1.
    EXPECT_EQ(static_cast<int8_t>(data[0].bytes[36]), 40);
    EXPECT_EQ(static_cast<int8_t>(data[0].bytes[38]), -1);
}

TEST(PlugNotes, NoteEchoesToMidiOutOnlyWithMidiOn)
{
    for (const float midiOn : {0.0f, 1.0f}) {
        SCOPED_TRACE(midiOn);
        RecordingPlug plug;
        plug.setParameter(kParamMidiOn, midiOn);
        NoteEvent e;
        e.note = 38;
        e.velocity = 0.5f;
        // noteOn reports 1 with MIDI out either on or off; only the echo to MIDI out depends on
        // the switch.
        EXPECT_EQ(plug.noteOn(e), 1);
        plug.noteOff(e);
        EXPECT_EQ(plug.hostNotes, 1);  // noteOn plays through the host-note path
        // With MidiOn set, both the note-on and the note-off are echoed, which makes two MidiOut
        // entries.
        EXPECT_EQ(plug.ofKind(Sent::MidiOut).size(), midiOn > 0.5f ? 2u : 0u);
    }
}

}  // namespace
}  // namespace bf
