// The plug-in bundle's editor in viewhost on an Xvfb of the test's own: a groove row and the
// composer strip dragged out of the window with the X server's pointer (xdotool) reach a
// drop-target program of another X connection as file URIs of well-formed MIDI files.
#include "DropTargetProcess.h"
#include "grooves/GrooveExport.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/gui/XvfbServer.h"
#include "tests/settings/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>

namespace bf::test {
namespace {

// Editor positions (unscaled, the window at the screen's top-left): a style row, the first two
// groove rows and a point on the composer strip.
constexpr const char* kStyleRow = "101,154";
constexpr int kGrooveX = 394;
constexpr int kGrooveY[] = {116, 135};
constexpr int kFillX = 700;
constexpr int kFillY = 117;
constexpr int kStripX = 600;
constexpr int kStripY = 480;

// Every note-on is ended by a later (or simultaneous) note-off of the same note, and the end
// of track follows the last note.
void expectWellFormedNotes(const SmfCheck& file)
{
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_FALSE(file.notes.empty());
    std::map<int, int> open;
    uint32_t last = 0;
    for (const SmfNote& n : file.notes) {
        if (n.on)
            ++open[n.note];
        else if (open[n.note] > 0)
            --open[n.note];
        last = std::max(last, n.tick);
    }
    for (const auto& [note, count] : open)
        EXPECT_EQ(count, 0) << "note " << note << " never ends";
    EXPECT_EQ(file.endTick, last);
}

class ViewhostDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!xvfb.start(why))
            GTEST_SKIP() << why;
        if (!haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
    }

    // Runs viewhost on the grooves page with a style chosen; true once it is ready for the
    // pointer.
    bool startViewhost(const std::vector<std::string>& clicks)
    {
        std::vector<std::string> args{BF_VIEWHOST, "--bundle", BF_BUNDLE_PATH, "--page", "grooves",
                                      "--click",   "475,376",  "--click",      kStyleRow};
        args.insert(args.end(), clicks.begin(), clicks.end());
        const std::string marker = (std::filesystem::path(world.path()) / "ready.png").string();
        args.insert(args.end(),
                    {"--screenshot", marker, "--after", "2500", "--quit-after", "20000"});
        if (!spawnWithOutput(args, process))
            return false;
        started = true;
        return waitForLine("screenshot");
    }
    // Waits for a line of viewhost's that starts with `prefix`; the line (after `output`).
    bool waitForLine(const std::string& prefix, std::string* line = nullptr)
    {
        const auto end = Clock::now() + std::chrono::seconds(30);
        std::string text;
        while (Clock::now() < end) {
            pollfd p{process.stdoutFd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buffer[512];
                const ssize_t n = read(process.stdoutFd, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                text.append(buffer, static_cast<size_t>(n));
                output += std::string(buffer, static_cast<size_t>(n));
                size_t at = text.rfind(prefix, 0) == 0 ? 0 : text.find("\n" + prefix);
                if (at != std::string::npos) {
                    at += text[at] == '\n' ? 1 : 0;
                    const size_t lineEnd = text.find('\n', at);
                    if (lineEnd == std::string::npos)
                        continue;  // the rest of the line is still coming
                    if (line != nullptr)
                        *line = text.substr(at, lineEnd - at);
                    return true;
                }
            }
        }
        return false;
    }
    void TearDown() override
    {
        if (started) {
            close(process.stdoutFd);
            stopChild(process.pid);
        }
    }
    // A press at (x, y), the pointer over the target at (toX, toY), and the release.
    static void drag(int x, int y, int toX, int toY)
    {
        runProgram({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y),
                    "mousedown", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y + 30)});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mousemove", std::to_string(toX - 10), std::to_string(toY - 10)});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runProgram({"xdotool", "mousemove", std::to_string(toX), std::to_string(toY)});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        runProgram({"xdotool", "mouseup", "1"});
    }
    // The MIDI file the target received, read while viewhost (and its export folder) lives.
    SmfCheck received(DropTarget& target)
    {
        EXPECT_EQ(target.wait(), 0) << target.output();
        const std::string uris = target.line("uris");
        const std::string path = pathOfUri(uris.substr(0, uris.find('\r')));
        EXPECT_EQ(std::filesystem::path(path).filename(), kTemporaryMidiName) << uris;
        return checkSmf(readBytes(path));
    }

    XvfbServer xvfb;
    TempFolder world;
    SpawnedProcess process;
    bool started = false;
    std::string output;
};

TEST_F(ViewhostDrag, AGrooveRowDraggedOutOfTheEditorArrivesAsAMidiFile)
{
    DropTarget target("accept", 1000, 100, world / "target.txt");
    ASSERT_TRUE(target.waitReady());
    ASSERT_TRUE(startViewhost({})) << output;
    drag(kGrooveX, kGrooveY[0], 1050, 150);
    const SmfCheck file = received(target);
    expectWellFormedNotes(file);
    EXPECT_EQ(file.format, 1);
    EXPECT_NE(file.trackName, kCompositionTrackName);
}

TEST_F(ViewhostDrag, TheComposerDraggedOutArrivesAsOneCompositionFile)
{
    // Two grooves dragged onto the strip inside the window first.
    const std::string first = std::to_string(kGrooveX) + "," + std::to_string(kGrooveY[0]) + "," +
                              std::to_string(kStripX) + "," + std::to_string(kStripY);
    const std::string second = std::to_string(kGrooveX) + "," + std::to_string(kGrooveY[1]) + "," +
                               std::to_string(kStripX + 200) + "," + std::to_string(kStripY);
    DropTarget target("accept", 1000, 100, world / "target.txt");
    ASSERT_TRUE(target.waitReady());
    ASSERT_TRUE(startViewhost({"--drag", first, "--drag", second})) << output;
    drag(kStripX - 250, kStripY, 1050, 150);
    const SmfCheck file = received(target);
    expectWellFormedNotes(file);
    EXPECT_EQ(file.trackName, kCompositionTrackName);
    EXPECT_EQ(file.division, kCompositionDivision);
}

TEST_F(ViewhostDrag, ARefusingTargetLeavesTheEditorWorking)
{
    DropTarget refusing("refuse", 1000, 100, world / "refusing.txt");
    ASSERT_TRUE(refusing.waitReady());
    ASSERT_TRUE(startViewhost({})) << output;
    drag(kGrooveX, kGrooveY[0], 1050, 150);
    EXPECT_EQ(refusing.line("uris"), "");
    // A second drag to an accepting target still works.
    DropTarget accepting("accept", 1000, 400, world / "accepting.txt");
    ASSERT_TRUE(accepting.waitReady());
    drag(kGrooveX, kGrooveY[1], 1050, 450);
    expectWellFormedNotes(received(accepting));
}

// viewhost as a DAW: its own MIDI track, served by the same thread and loop as the plug-in's
// view, takes a groove row, a fill row and the composer dragged onto it and reads each file
// while the drag is in progress.
TEST_F(ViewhostDrag, RowsAndTheComposerDropOnTheHostsOwnTrackOnTheSameThread)
{
    const std::string first = std::to_string(kGrooveX) + "," + std::to_string(kGrooveY[0]) + "," +
                              std::to_string(kStripX) + "," + std::to_string(kStripY);
    ASSERT_TRUE(startViewhost({"--drop-strip", "--drag", first})) << output;
    constexpr int kTrackX = 420;
    constexpr int kTrackY = 660;
    std::vector<std::string> lines;
    const auto dropped = [&](int x, int y) {
        drag(x, y, kTrackX, kTrackY);
        std::string line;
        EXPECT_TRUE(waitForLine("dropped ", &line)) << output;
        lines.push_back(line);
    };
    dropped(kGrooveX, kGrooveY[1]);
    dropped(kFillX, kFillY);
    dropped(kStripX - 250, kStripY);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("track \"Groove"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("track \"Fill"), std::string::npos) << output;
    EXPECT_NE(lines[2].find("track \"" + std::string(kCompositionTrackName) + "\""),
              std::string::npos)
        << lines[2];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind(std::string("dropped ") + kTemporaryMidiName + ": ", 0), 0u) << line;
        EXPECT_EQ(line.find(": 0 bars"), std::string::npos) << line;
        // The host's loop went on turning throughout the drag (a source that waited for the
        // track would have stopped it for the whole drag).
        const size_t gap = line.find("loop gap ");
        ASSERT_NE(gap, std::string::npos) << line;
        EXPECT_LT(std::atof(line.c_str() + gap + 9), 1000.0) << line;
    }
}

}  // namespace
}  // namespace bf::test
