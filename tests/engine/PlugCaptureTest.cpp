// The capture of played notes for the find mode: MIDI input and kit taps while armed, with
// their time since arming and the host's tempo while its transport plays; nothing otherwise.
#include "KitRig.h"
#include "engine/ByteOrder.h"
#include "engine/TimeInfo.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

using test::KitRig;
using test::Sent;

struct Captured
{
    float seconds;
    float tempo;
    int note;
    int velocity;
};

std::vector<Captured> captured(const test::RecordingPlug& plug)
{
    std::vector<Captured> out;
    for (const Sent& s : plug.ofKind(Sent::Data)) {
        if (s.index != CPlug::kPlayedNotesData)
            continue;
        EXPECT_EQ(s.bytes.size(), size_t{CPlug::kPlayedNoteSize});
        if (s.bytes.size() == size_t{CPlug::kPlayedNoteSize})
            out.push_back({getLEFloat(s.bytes.data()), getLEFloat(s.bytes.data() + 4), s.bytes[8],
                           s.bytes[9]});
    }
    return out;
}

void arm(CPlug& plug, bool on)
{
    const uint8_t flag = on ? 1 : 0;
    plug.handleData(CPlug::kCaptureData, &flag, 1);
}

TEST(PlugCapture, ArmedInputIsSentWithItsTimeAndTheHostTempo)
{
    KitRig rig;
    rig.load(test::factoryLikePieces());
    NoteEvent e;
    e.note = 38;
    e.velocityMidi = 90;
    e.velocity = 90 / 127.0f;
    rig.plug.inputNoteOn(e);  // not armed: played, not captured
    EXPECT_TRUE(captured(rig.plug).empty());
    EXPECT_EQ(rig.plug.editorValues(172).size(), 1u);

    arm(rig.plug, true);
    rig.render(441);
    e.note = 36;
    e.sampleOffset = 441;
    rig.plug.inputNoteOn(e);
    // The host plays at 100 bpm from here.
    rig.plug.timeInfo().tempo = 100.0;
    rig.plug.timeInfo().flags = kTimeTransportPlaying | kTimeTempoValid;
    rig.plug.setTimeInfoFilled(true);
    rig.render(441);
    rig.plug.handleCommand(168, 42.0f / 128.0f);   // a kit tap
    rig.plug.handleCommand(168, -42.0f / 128.0f);  // its release: no note
    e.velocityMidi = 0;                            // a note-on of velocity 0 is no stroke
    rig.plug.inputNoteOn(e);

    const std::vector<Captured> got = captured(rig.plug);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].seconds, 0.02f, 1e-6f);
    EXPECT_EQ(got[0].tempo, 0.0f);
    EXPECT_EQ(got[0].note, 36);
    EXPECT_EQ(got[0].velocity, 90);
    EXPECT_NEAR(got[1].seconds, 0.02f, 1e-6f);
    EXPECT_EQ(got[1].tempo, 100.0f);
    EXPECT_EQ(got[1].note, 42);
    EXPECT_EQ(got[1].velocity, 127);

    // Disarmed: nothing more; armed again, the clock starts over.
    rig.plug.log.clear();
    arm(rig.plug, false);
    e.velocityMidi = 80;
    rig.plug.inputNoteOn(e);
    EXPECT_TRUE(captured(rig.plug).empty());
    rig.render(100);
    arm(rig.plug, true);
    rig.plug.inputNoteOn(e);
    ASSERT_EQ(captured(rig.plug).size(), 1u);
    EXPECT_NEAR(captured(rig.plug)[0].seconds, 0.01f, 1e-6f);
    // A short or empty arming payload changes nothing.
    rig.plug.handleData(CPlug::kCaptureData, nullptr, 0);
    EXPECT_TRUE(rig.plug.captureArmed());
}

}  // namespace
}  // namespace bf
