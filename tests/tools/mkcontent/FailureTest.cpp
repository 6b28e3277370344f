// Failed builds: clear messages, a non-zero exit status, and never a partial output file.
#include "ContentView.h"
#include "kitimport/ContentBuilder.h"
#include "kitimport/PieceMap.h"
#include "tools/mkcontent/SyntheticKit.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace bf::kitimport::test {
using mkcontent::writeSyntheticKit;
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh TempDir holding a synthetic kit in "kit", the built-in piece map parsed
// into map_, and an out.bfg that already holds the bytes "previous content", so a failing build
// can be checked against a file it must leave alone.
class BuildFailure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // ASSERT inside SetUp stops the test before its body runs if the kit or the map cannot be
        // prepared, so a later failure is never blamed on the builder.
        ASSERT_TRUE(writeSyntheticKit(kit(), error)) << error;
        ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map_, error)) << error;
        // An earlier good file must survive a failed run.
        std::ofstream(out()) << "previous content";
    }
    std::string kit() const { return dir_ / "kit"; }
    std::string out() const { return dir_ / "out.bfg"; }

    // Runs a build that must fail, checks that the error text contains `message`, and checks that
    // no out.bfg.part remains and that out.bfg still holds exactly "previous content".
    void expectFailure(const std::string& kitFolder, const std::string& message)
    {
        BuildReport report;
        std::string error;
        // The empty braces pass default build options, the same as every other build in these
        // tests.
        EXPECT_FALSE(buildContentFile(kitFolder, map_, out(), {}, report, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(out() + ".part"));
        const auto bytes = readBytes(out());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous content");
    }

    TempDir dir_;
    PieceMap map_;
};

TEST_F(BuildFailure, MissingKitFolder)
{
    expectFailure(dir_ / "nowhere", "kit folder not found");
}

TEST_F(BuildFailure, UnreadableRecordingIsNamed)
{
    // The file keeps its name but is overwritten with bytes that begin like a RIFF file yet are
    // not a valid recording; the error must name that file.
    std::ofstream(dir_ / "kit/Tom_Mid-1a.wav", std::ios::trunc) << "RIFF but not really";
    expectFailure(kit(), "Tom_Mid-1a.wav");
}

TEST_F(BuildFailure, MissingRecordingIsNamed)
{
    // Removing a recording the kit description still lists must give an error that names the
    // missing file.
    fs::remove(dir_ / "kit/Splash-0a.wav");
    expectFailure(kit(), "Splash-0a.wav");
}

TEST_F(BuildFailure, MapNamesAnInstrumentTheKitLacks)
{
    // Piece 3 of the built-in map is "Hi-Hat closed", as the expected message shows; it is pointed
    // at an instrument name the synthetic kit does not have.
    map_.pieces[3].source = "Cowbell";
    expectFailure(kit(), "piece \"Hi-Hat closed\": the kit has no single instrument \"Cowbell\"");
}

TEST_F(BuildFailure, OutputFolderMissing)
{
    // This case builds to its own path inside a folder that does not exist, so it checks the error
    // directly instead of using expectFailure.
    BuildReport report;
    std::string error;
    EXPECT_FALSE(buildContentFile(kit(), map_, dir_ / "no/such/dir/out.bfg", {}, report, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// The command line: exit status, messages on stderr, and the same atomic output.
struct ToolRun
{
    // Stays -1 when the process did not end through a normal exit.
    int status = -1;
    std::string out, err;
};

// Runs the mkcontent executable through the shell with stdout and stderr redirected into files in
// `dir`, then reads both back; `args` goes in unquoted, so callers put single quotes around paths,
// and each run overwrites the same two files.
ToolRun runTool(const TempDir& dir, const std::string& args)
{
    const std::string outFile = dir / "stdout.txt";
    const std::string errFile = dir / "stderr.txt";
    const std::string command =
        std::string("'") + MKCONTENT_EXE + "' " + args + " >'" + outFile + "' 2>'" + errFile + "'";
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status; WIFEXITED and WEXITSTATUS turn it into the exit code, and
    // a run ended by a signal gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto out = readBytes(outFile);
    const auto err = readBytes(errFile);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

TEST(CommandLine, ReportsErrorsWithNonZeroExit)
{
    TempDir dir;
    // --synthetic writes the test kit that the later cases read.
    ASSERT_EQ(runTool(dir, "--synthetic '" + (dir / "kit") + "'").status, 0);
    // This map line has no src= option, so loading it must fail with "needs src".
    std::ofstream(dir / "bad.map") << "piece Kick mixer=1 notes=36\n";
    struct Case
    {
        std::string args;
        std::string message;
    } cases[] = {
        {"--kit '" + (dir / "none") + "' -o '" + (dir / "a.bfg") + "'", "kit folder not found"},
        {"--kit '" + (dir / "kit") + "'", "-o OUT.bfg are required"},
        {"--kit '" + (dir / "kit") + "' -o '" + (dir / "a.bfg") + "' --map '" + (dir / "bad.map") +
             "'",
         "needs src"},
        {"--kit '" + (dir / "kit") + "' -o '" + (dir / "a.bfg") + "' --map '" + (dir / "none.map") +
             "'",
         "cannot read map file"},
        {"--wrong", "unknown argument"},
        {"--kit", "needs a value"},
    };
    // Every case must exit with status 1 and print a "mkcontent: " prefixed message containing the
    // expected text on stderr.
    for (const Case& c : cases) {
        const ToolRun run = runTool(dir, c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_NE(run.err.find("mkcontent: "), std::string::npos) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << " -> " << run.err;
    }
    // Several cases name a.bfg as output; none of them may leave that file or its .part file
    // behind.
    EXPECT_FALSE(fs::exists(dir / "a.bfg"));
    EXPECT_FALSE(fs::exists(dir / "a.bfg.part"));
}

TEST(CommandLine, BuildsWhatTheLibraryBuilds)
{
    TempDir dir;
    ASSERT_EQ(runTool(dir, "--synthetic '" + (dir / "kit") + "'").status, 0);
    // With no --map, the tool uses the built-in map, so its output must match the library build
    // below byte for byte.
    const ToolRun run = runTool(dir, "--kit '" + (dir / "kit") + "' -o '" + (dir / "a.bfg") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // The tool reports the piece count on stdout; the built-in map defines 17 pieces.
    EXPECT_NE(run.out.find("17 pieces"), std::string::npos) << run.out;

    PieceMap map;
    BuildReport report;
    std::string error;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map, error));
    ASSERT_TRUE(buildContentFile(dir / "kit", map, dir / "b.bfg", {}, report, error)) << error;
    EXPECT_TRUE(readBytes(dir / "a.bfg") == readBytes(dir / "b.bfg"));

    // --print-map gives a map file that builds the same content.
    ASSERT_EQ(runTool(dir, "--print-map").status, 0);
    // stdout.txt is copied first because the next runTool call overwrites it.
    fs::copy_file(dir / "stdout.txt", dir / "copy.map");
    ASSERT_EQ(runTool(dir, "--kit '" + (dir / "kit") + "' -o '" + (dir / "c.bfg") + "' --map '" +
                               (dir / "copy.map") + "'")
                  .status,
              0);
    EXPECT_TRUE(readBytes(dir / "c.bfg") == readBytes(dir / "b.bfg"));

    // --help exits with 0 and prints the usage line on stdout, not stderr.
    const ToolRun help = runTool(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: mkcontent --kit DIR"), std::string::npos);
}

}  // namespace
}  // namespace bf::kitimport::test
