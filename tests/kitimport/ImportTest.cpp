// Importing a kit end to end: the content file the plug-in's loader plays, recordings that
// cannot be read left out, and the kit folder's files never replaced or left half-written.
#include "content/KitContent.h"
#include "content/KitLibrary.h"
#include "kitimport/KitImport.h"
#include "tests/kitimport/KitFixture.h"
#include "tools/boomforge/Cli.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace bf::kitimport::test {
namespace {

// Lists the folder's own entries without recursing, sorted so a test can compare them to a fixed
// list whatever order the file system returns them in.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// True only when a single line holds both texts, so a test can check that one warning names a file
// and its cause together without depending on the rest of the wording.
bool anyContains(const std::vector<std::string>& lines, const std::string& a, const std::string& b)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

// A kit is imported end to end here: the fixture's kit is planned, written into a Kits folder
// under the kit's own name, then its metadata and sounds are read back.
TEST(KitImport, SmallKitImportsAndPlaysThroughTheLoader)
{
    ScratchDir dir;
    writeSmallKit(dir / "kit");
    ImportPlan plan;
    std::string error;
    ASSERT_TRUE(prepareImport(dir / "kit", plan, error)) << error;
    EXPECT_TRUE(plan.warnings.empty());
    // Each choice entry holds, for one piece, the index of the kit instrument it takes: piece 0
    // takes the first instrument written (Kick), piece 1 the second (Snare).
    EXPECT_EQ(plan.choice[0], 0);  // Kick
    EXPECT_EQ(plan.choice[1], 1);  // Snare

    ImportOptions options;
    options.kitFolder = dir / "Kits";
    double progress = 0.0;
    // Only the largest report is kept, so the check below needs just that progress reached 0.9 at
    // some point, not any order of calls.
    options.progress = [&](double done) { progress = std::max(progress, done); };
    ImportResult result;
    ASSERT_TRUE(runImport(plan, options, result, error)) << error;
    EXPECT_EQ(result.path, dir / "Kits/Small Kit.bfg");
    EXPECT_GE(progress, 0.9);

    KitInfo info;
    ASSERT_TRUE(readKitInfo(result.path, info));
    EXPECT_EQ(info.name, "Small Kit");
    // The fixture writes the author as "Tests", which is why that name appears in the source text.
    EXPECT_EQ(info.source, "Hydrogen drum kit \"Small Kit\" by Tests");
    EXPECT_EQ(info.licence, "CC0");

    KitContent kit;
    // The count is the full piece count even though the kit has six instruments: pieces with no
    // instrument keep their places.
    ASSERT_EQ(kit.loadContentFile(result.path, 48000.0), kImportPieceCount);
    // The kick's two layers answer soft and hard hits; every mapped piece plays; the kit has
    // no china, whose piece keeps its place and stays silent.
    const SoundPick soft = kit.findSound(36, 10);
    // The fixture splits the kick's two layers into velocity ranges 0 to 0.5 and 0.5 to 1, so
    // velocity 10 should reach the soft layer and 127 the hard one.
    const SoundPick hard = kit.findSound(36, 127);
    ASSERT_NE(soft.sound, nullptr);
    ASSERT_NE(hard.sound, nullptr);
    EXPECT_NE(soft.sound, hard.sound);
    for (int note : {38, 42, 46, 48, 49}) {
        const SoundPick pick = kit.findSound(note, 100);
        ASSERT_NE(pick.sound, nullptr) << note;
        EXPECT_TRUE(pick.sound->hasSamples()) << note;
    }
    // Note 52 answers as piece 15 but has no sound: the piece exists and stays silent.
    EXPECT_EQ(kit.findSound(52, 100).sound, nullptr);
    EXPECT_EQ(kit.findSound(52, 100).instrument, 15);
}

TEST(KitImport, UnreadableRecordingsAreLeftOutNamingFileAndCause)
{
    ScratchDir dir;
    const std::string kit = dir / "kit";
    writeSmallKit(kit);
    // Zero frames, a FLAC cut to half its size, and a file name holding a byte outside ASCII:
    // three recordings that fail in different ways or at different stages.
    writeBytes(kit + "/zero.wav", waveBytes({1, 44100, 16, false, 0}));
    ASSERT_TRUE(writeFlac(kit + "/cut.flac", {1, 44100, 16, false, 40000}));
    fs::resize_file(kit + "/cut.flac", fs::file_size(kit + "/cut.flac") / 2);
    writeBytes(kit + "/sn\xe9.wav", waveBytes({1, 44100, 16, false, 100}));
    // Written over the small kit's drumkit.xml, so the same recordings now sit behind damaged
    // layers.
    writeDrumkitXml(kit, "Damaged",
                    {{"Kick", {"kick-soft.wav", "missing.wav", "kick-hard.wav"}},
                     {"Snare", {"snare.aif", "cut.flac"}},
                     {"Hat Closed", {"zero.wav"}},
                     {"Tom", {"sn\xe9.wav"}}});
    ImportPlan plan;
    std::string error;
    ASSERT_TRUE(prepareImport(kit, plan, error)) << error;
    // A missing file and a file with zero frames show up while planning, because probing finds
    // them.
    EXPECT_TRUE(anyContains(plan.warnings, "missing.wav", "missing"));
    EXPECT_TRUE(anyContains(plan.warnings, "zero.wav", "0 frames"));
    EXPECT_TRUE(anyContains(plan.warnings, "Hat Closed", "left out"));
    // Hat Closed lost its only layer and is dropped, so three of the four instruments remain.
    ASSERT_EQ(plan.kit.instruments.size(), 3u);

    ImportOptions options;
    options.kitFolder = dir / "Kits";
    ImportResult result;
    ASSERT_TRUE(runImport(plan, options, result, error)) << error;
    // A truncated FLAC passes the probe and fails only while decoding, so its warning lands in the
    // result rather than the plan.
    EXPECT_TRUE(anyContains(result.warnings, "cut.flac", "truncated"));
    EXPECT_EQ(result.report.pieces[0].layers, 2);  // the kick without its missing layer
    EXPECT_EQ(result.report.pieces[1].layers, 1);  // the snare without the truncated one
    KitContent loaded;
    ASSERT_EQ(loaded.loadContentFile(result.path, 44100.0), kImportPieceCount);
    EXPECT_NE(loaded.findSound(38, 127).sound, nullptr);
    // Note 48 is the Tom, whose only layer has the non-ASCII file name, so this shows that such a
    // name is read.
    EXPECT_NE(loaded.findSound(48, 127).sound, nullptr);

    // A kit none of whose recordings can be read: nothing to import.
    writeDrumkitXml(kit, "Nothing", {{"Kick", {"missing.wav", "zero.wav"}}});
    // Every recording here is unreadable, so planning itself fails; the plan object from above is
    // reused.
    EXPECT_FALSE(prepareImport(kit, plan, error));
    EXPECT_NE(error.find("none of the kit's recordings"), std::string::npos) << error;
}

// Two imports of one plan run at once into a folder that already holds a file with the kit's name;
// each must claim its own new name.
TEST(KitImport, ConcurrentImportsNeverReplaceAFile)
{
    ScratchDir dir;
    writeSmallKit(dir / "kit");
    const fs::path kits = dir.path() / "Kits";
    fs::create_directories(kits);
    // Six bytes stand for a kit already in use; the size check below proves it was never replaced.
    writeBytes((kits / "Small Kit.bfg").string(), {'i', 'n', ' ', 'u', 's', 'e'});
    ImportPlan plan;
    std::string error;
    ASSERT_TRUE(prepareImport(dir / "kit", plan, error)) << error;

    ImportOptions options;
    options.kitFolder = kits.string();
    options.threads = 1;
    ImportResult results[2];
    bool ok[2] = {false, false};
    std::string errors[2];
    // The second import runs on its own thread while the first runs here, so both compete for a
    // free name at the same time.
    std::thread second([&] { ok[1] = runImport(plan, options, results[1], errors[1]); });
    ok[0] = runImport(plan, options, results[0], errors[0]);
    second.join();
    ASSERT_TRUE(ok[0]) << errors[0];
    ASSERT_TRUE(ok[1]) << errors[1];
    EXPECT_NE(results[0].path, results[1].path);
    // Which import got "(2)" and which got "(3)" is not fixed; the sorted listing checks only that
    // both exist beside the untouched original and that no temporary file remains.
    EXPECT_EQ(filesIn(kits), (std::vector<std::string>{"Small Kit (2).bfg", "Small Kit (3).bfg",
                                                       "Small Kit.bfg"}));
    EXPECT_EQ(fs::file_size(kits / "Small Kit.bfg"), 6u);
    EXPECT_EQ(fs::file_size(results[0].path), fs::file_size(results[1].path));
    // The scratch folder's top level holds nothing but the two folders the test made.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"Kits", "kit"}));

    // The name the user gives becomes a file name the file systems accept.
    options.name = "../a/b:c*";
    // The name contains "..", path separators, a colon and an asterisk; each run of them becomes
    // "_" in the file name, while the kit keeps the name exactly as given.
    ImportResult named;
    ASSERT_TRUE(runImport(plan, options, named, error)) << error;
    EXPECT_EQ(named.path, (kits / "_a_b_c_.bfg").string());
    EXPECT_EQ(named.name, "../a/b:c*");
    // A reserved device name gets a prefix, and a name of only spaces and dots falls back to a
    // default stem.
    EXPECT_EQ(kitFileStem("CON"), "_CON");
    EXPECT_EQ(kitFileStem(" .. "), "Imported kit");
}

// The kit folder cannot be written: a clear message, no file left behind, the existing kit
// untouched. A full disk is played by a file-size limit in a child process.
TEST(KitImport, UnwritableOrFullKitFolderFailsCleanly)
{
    // This test drives several failures in turn: a folder path that is a regular file, a folder
    // without write permission, a full disk and a cancel request.
    ScratchDir dir;
    writeSmallKit(dir / "kit");
    ImportPlan plan;
    std::string error;
    ASSERT_TRUE(prepareImport(dir / "kit", plan, error)) << error;
    ImportOptions options;
    ImportResult result;

    writeBytes(dir / "file", {'x'});
    options.kitFolder = dir / "file";
    // The kit folder here is a regular file, so the import must fail and name that path.
    EXPECT_FALSE(runImport(plan, options, result, error));
    EXPECT_NE(error.find(dir / "file"), std::string::npos) << error;

    const fs::path kits = dir.path() / "Kits";
    fs::create_directories(kits);
    writeBytes((kits / "Small Kit.bfg").string(), {'o', 'l', 'd'});
    options.kitFolder = kits.string();
    // Root ignores permission bits, so this step would wrongly succeed when the tests run as root
    // and is skipped there.
    if (geteuid() != 0) {
        // Read and execute only: the folder can be listed but nothing can be created in it.
        fs::permissions(kits, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(runImport(plan, options, result, error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        // Write access is restored so that the later steps can write into the folder.
        fs::permissions(kits, fs::perms::owner_all);
    }

    // The child's error message travels back to the test through this pipe.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The file-size limit is set only in the forked child, so the test process itself keeps
    // writing normally.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG ("File too large")
        // instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        const bool ok = runImport(plan, options, result, message);
        (void)!write(pipeEnds[1], message.data(), message.size());
        // _exit skips atexit handlers and static destructors, so the forked copy of the test
        // framework does not run its own shutdown.
        _exit(ok ? 0 : 1);
    }
    // The parent closes its copy of the write end so that the read below ends once the child
    // exits.
    close(pipeEnds[1]);
    // The buffer is zeroed and read to one byte short of its size, so it always ends in a NUL for
    // the std::string conversions.
    char buffer[512] = {};
    (void)!read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Exit code 1 means runImport returned false; a crash or a signal would not count as exited.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(std::string(buffer).find("File too large"), std::string::npos) << buffer;
    EXPECT_NE(std::string(buffer).find(kits.string()), std::string::npos) << buffer;
    // After the failed write, no partial file is left and the old three-byte kit is still intact.
    EXPECT_EQ(filesIn(kits), std::vector<std::string>{"Small Kit.bfg"});
    EXPECT_EQ(fs::file_size(kits / "Small Kit.bfg"), 3u);

    // Cancelled: nothing is written.
    std::atomic<bool> cancel{true};
    // The flag is already set when the import starts, so it stops before writing anything and
    // reports exactly "cancelled".
    options.cancel = &cancel;
    EXPECT_FALSE(runImport(plan, options, result, error));
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(filesIn(kits), std::vector<std::string>{"Small Kit.bfg"});
}

TEST(KitImport, CommandLinePrintsTheMapAndTheResult)
{
    ScratchDir dir;
    writeSmallKit(dir / "kit");
    const std::string kitPath = dir / "kit";
    const std::string outPath = dir / "out";
    // The arguments are the command, the kit path, a kit name and an output folder; the count of 7
    // passed below must match this array.
    const char* argv[] = {"boomforge", "import-kit", kitPath.c_str(), "--name",
                          "Mine",      "--out",      outPath.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(tool::runCommand(tool::parseArguments(7, argv), out, err), 0) << err.str();
    // Piece names are padded to a fixed column, so the spacing in these expected lines matters.
    EXPECT_NE(out.str().find("Kick              <- Kick"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("China             <- (none: silent)"), std::string::npos);
    EXPECT_NE(out.str().find("Imported \"Mine\" as " + outPath + "/Mine.bfg"), std::string::npos)
        << out.str();

    const std::string missing = dir / "nowhere";
    const char* bad[] = {"boomforge", "import-kit", missing.c_str(), "--out", outPath.c_str()};
    std::ostringstream out2, err2;
    // A kit path that does not exist makes the command return 1 and name the path on the error
    // stream.
    EXPECT_EQ(tool::runCommand(tool::parseArguments(5, bad), out2, err2), 1);
    EXPECT_NE(err2.str().find(missing), std::string::npos) << err2.str();
    const char* noPath[] = {"boomforge", "import-kit"};
    // Without a kit path the arguments parse as Invalid, and nothing is run.
    EXPECT_EQ(tool::parseArguments(2, noPath).kind, tool::CliCommand::Kind::Invalid);
}

}  // namespace
}  // namespace bf::kitimport::test

namespace bf::kitimport::test {
namespace {

// Every kit of Debian's hydrogen-drumkits imports, and its content file loads with every
// piece its proposal fed playing.
TEST(KitImport, EveryInstalledHydrogenKitImports)
{
    // These kits are found only where Debian's hydrogen-drumkits package installs them, and the
    // test is skipped when that folder is absent.
    const fs::path installed = "/usr/share/hydrogen/data/drumkits";
    if (!fs::is_directory(installed))
        GTEST_SKIP() << "hydrogen-drumkits is not installed";
    ScratchDir dir;
    size_t kits = 0;
    for (const auto& entry : fs::directory_iterator(installed)) {
        // Folders without a drumkit.xml are not kits and are passed over.
        if (!fs::exists(entry.path() / "drumkit.xml"))
            continue;
        SCOPED_TRACE(entry.path().string());
        ImportPlan plan;
        std::string error;
        ASSERT_TRUE(prepareImport(entry.path().string(), plan, error)) << error;
        ImportOptions options;
        options.kitFolder = dir / "Kits";
        ImportResult result;
        ASSERT_TRUE(runImport(plan, options, result, error)) << error;
        KitContent kit;
        ASSERT_EQ(kit.loadContentFile(result.path, 44100.0), kImportPieceCount);
        for (int piece = 0; piece < kImportPieceCount; ++piece) {
            const char* name = nullptr;
            int32_t note = -1;
            ASSERT_TRUE(kit.pieceName(piece, name, note));
            // A piece must sound exactly when the plan gave it an instrument, which ties the
            // plan's choices to what the content file plays.
            EXPECT_EQ(kit.findSound(note, 127).sound != nullptr, plan.choice[piece] >= 0) << name;
        }
        // Removing each content file keeps the Kits folder to at most one file at a time.
        fs::remove(result.path);
        ++kits;
    }
    // At least one kit must be found, so an installed folder with no kits in it does not pass
    // silently.
    EXPECT_GE(kits, 1u);
}

}  // namespace
}  // namespace bf::kitimport::test
