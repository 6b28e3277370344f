// A small groove library and settings folders for the exporter's tests, and the notes its
// files must hold, spelled out independently of the export code.
#pragma once

#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "settings/SettingsStore.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/GrooveFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace bf::test {

// Groove 0: two bars of kick and snare; its fill 0: one bar of toms. Groove 1: one bar of
// eighth hi-hats.
inline std::vector<GrooveNote> twoBarBeat()
{
    std::vector<GrooveNote> notes;
    for (int bar = 0; bar < 2; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            notes.push_back({beat % 2 == 0 ? 36 : 38, 90 + beat, bar + beat * 0.25, 0.125});
    return notes;
}
inline std::vector<GrooveNote> tomFill()
{
    return {{48, 100, 0.0, 0.125},
            {47, 100, 0.25, 0.125},
            {45, 100, 0.5, 0.125},
            {43, 110, 0.75, 0.125}};
}
inline std::vector<GrooveNote> eighthHats()
{
    std::vector<GrooveNote> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back({42, 80, i * 0.125, 0.0625});
    return notes;
}

// The notes a file of `notes` shifted by `shiftWholeNotes` holds at 480 ticks per quarter,
// with `velocityOffset` on every velocity above 0 (limited to 1..127).
inline void appendExpected(std::vector<SmfNote>& out, const std::vector<GrooveNote>& notes,
                           double shiftWholeNotes = 0, int velocityOffset = 0)
{
    for (const GrooveNote& n : notes) {
        const auto tick = [&](double w) {
            return static_cast<uint32_t>((w + shiftWholeNotes) * 1920.0 + 0.5);
        };
        const int velocity = std::clamp(n.velocity + velocityOffset, 1, 127);
        out.push_back({tick(n.start), true, n.note, velocity, 0});
        out.push_back({tick(n.start + n.length), false, n.note, 0, 0});
    }
}

// Notes in one order whatever the writer's order of simultaneous events; channels ignored.
inline std::vector<SmfNote> normalised(std::vector<SmfNote> notes)
{
    for (SmfNote& n : notes)
        n.channel = 0;
    std::sort(notes.begin(), notes.end(), [](const SmfNote& a, const SmfNote& b) {
        return std::tie(a.tick, a.on, a.note, a.velocity) <
               std::tie(b.tick, b.on, b.note, b.velocity);
    });
    return notes;
}

inline uint32_t lastTick(const std::vector<SmfNote>& notes)
{
    uint32_t last = 0;
    for (const SmfNote& n : notes)
        last = std::max(last, n.tick);
    return last;
}

// Checks the file at `path` with the strict reader: well formed, the expected notes, and its
// end of track at the last note.
inline void expectMidiFile(const std::string& path, std::vector<SmfNote> expected,
                           const std::string& trackName = {})
{
    const SmfCheck file = checkSmf(readBytes(path));
    ASSERT_TRUE(file.ok()) << file.error;
    if (!trackName.empty()) {
        EXPECT_EQ(file.trackName, trackName);
    }
    EXPECT_EQ(file.division, 480);
    EXPECT_EQ(normalised(file.notes), normalised(expected));
    EXPECT_EQ(file.endTick, lastTick(expected));
}

// The library, and settings folders whose export folder is the Documents settings folder
// under a fresh temporary folder (not created yet).
class ExportWorld
{
public:
    ExportWorld()
    {
        GrooveFixture fixture;
        fixture.groove(twoBarBeat()).fill(tomFill()).groove(eighthHats());
        EXPECT_TRUE(library.loadFromMemory(fixture.catalogue(), fixture.block().data(),
                                           fixture.block().size()));
        SettingsFolders folders;
        folders.documentsFolder = root.path();
        store = SettingsStore(folders);
    }

    std::string exportFolderPath() const { return exportFolder(store); }
    std::string temporaryPath() const { return temporaryMidiPath(store); }

    TempFolder root;
    GrooveLibrary library;
    SettingsStore store;
};

}  // namespace bf::test
