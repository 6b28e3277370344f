// The groove commands of boomforge against the shipped groove library (built into this test
// and into the tool).
#include "engine/ParameterTable.h"
#include "engine/ValueEncoding.h"
#include "grooves/GrooveLibrary.h"
#include "settings/MappingPreset.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/settings/TempFolder.h"
#include "tools/boomforge/Cli.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace bf::tool {
namespace {

using test::checkSmf;
using test::readBytes;
using test::SmfCheck;
using test::SmfNote;

// What one in-process run of the tool produced: its exit status and the text written to each
// stream.
struct Outcome
{
    int status;
    std::string out, err;
};

// Parses and runs a command in one step, as the tool's main would. Standard output and standard
// error are captured in string streams so the tests can match their lines.
Outcome run(std::vector<const char*> args)
{
    args.insert(args.begin(), "boomforge");
    std::ostringstream out, err;
    const int status =
        runCommand(parseArguments(static_cast<int>(args.size()), args.data()), out, err);
    return {status, out.str(), err.str()};
}

// getline drops each newline, so text that ends in a newline gives no empty last entry.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The first line of every listing of the shipped library. The counts pin its exact contents, so
// any change to the library fails these tests.
constexpr const char* kShippedCounts =
    "groove library: 4 super-styles, 40 styles, 535 grooves, 8581 fills";

class GrooveCommands : public testing::Test
{
protected:
    // The test keeps its own loaded copy of the library to look up fill counts, offsets and block
    // bytes that the tool's output is compared with. The ASSERT stops the test if that copy cannot
    // load.
    void SetUp() override
    {
        // Kept loaded so that every command shares its parsed catalogue.
        ASSERT_TRUE(library.load());
    }
    GrooveLibrary library;
    // A temporary folder for the files the tests write; folder / name builds a path inside it.
    test::TempFolder folder;
};

TEST_F(GrooveCommands, GroovesListsTheShippedLibraryWithItsCounts)
{
    const Outcome all = run({"grooves"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> tree = lines(all.out);
    // A full listing has one header line plus one line per super-style, style, groove and fill: 1
    // + 4 + 40 + 535 + 8581 = 9161.
    ASSERT_EQ(tree.size(), 1u + 4 + 40 + 535 + 8581);
    EXPECT_EQ(tree[0], kShippedCounts);
    EXPECT_EQ(tree[1].rfind("1  4/4 GROOVES 60 - 150 bpm  (", 0), 0u) << tree[1];
    size_t fills = 0;
    // Fill lines are recognised by their six-space indent, the fourth level, and the word Fill;
    // the comparison adds 0 or 1.
    for (const std::string& line : tree)
        fills += line.rfind("      ", 0) == 0 && line.find("Fill") != std::string::npos;
    EXPECT_EQ(fills, 8581u);

    // --depth 1 stops at super-styles, each with its own counts. These add up to the header:
    // 12+10+9+9 = 40 styles, 161+134+120+120 = 535 grooves, 2610+2150+1910+1911 = 8581 fills.
    const Outcome top = run({"grooves", "--depth", "1"});
    ASSERT_EQ(top.status, 0);
    EXPECT_EQ(lines(top.out),
              (std::vector<std::string>{
                  kShippedCounts,
                  "1  4/4 GROOVES 60 - 150 bpm  (12 styles, 161 grooves, 2610 fills)",
                  "2  4/4 GROOVES 160 - 250 bpm  (10 styles, 134 grooves, 2150 fills)",
                  "3  4/4 GROOVES SHUFFLE 80 - 180 bpm  (9 styles, 120 grooves, 1910 fills)",
                  "4  6/8 GROOVES 60 - 150 bpm  (9 styles, 120 grooves, 1911 fills)",
              }));
}

TEST_F(GrooveCommands, GroovesShowsOneSubtreeOrTheMatchingNames)
{
    // One groove prints the header, its super-style, style and groove lines, then every fill under
    // it, hence 4 + fills lines. The deeper levels are indented two spaces more each.
    const Outcome groove = run({"grooves", "1/2/1"});
    ASSERT_EQ(groove.status, 0) << groove.err;
    const std::vector<std::string> g = lines(groove.out);
    // Addresses are 1-based, so 1/2/1 is index [0], [1], [0] in the test's own catalogue.
    const size_t fills = library.superStyles()[0].styles[1].grooves[0].fills.size();
    ASSERT_EQ(g.size(), 4 + fills);
    EXPECT_EQ(g[2].rfind("  1/2  8th Closed Hi-Hat  (", 0), 0u) << g[2];
    EXPECT_EQ(g[3].rfind("    1/2/1  Groove 01 - ", 0), 0u) << g[3];
    EXPECT_EQ(g[4].rfind("      1/2/1/1  Fill 01 - Groove 01 - ", 0), 0u) << g[4];

    // The search matches regardless of case: BELL finds names spelled Bell.
    const Outcome bells = run({"grooves", "--match", "BELL", "--depth", "2"});
    ASSERT_EQ(bells.status, 0);
    const std::vector<std::string> b = lines(bells.out);
    ASSERT_GE(b.size(), 4u);
    // The loop skips the header and the closing summary line. Every indented line between them
    // must contain Bell.
    for (size_t i = 1; i + 1 < b.size(); ++i) {
        if (b[i].rfind("  ", 0) == 0) {
            EXPECT_NE(b[i].find("Bell"), std::string::npos) << b[i];
        }
    }
    // The summary line must have exactly one character before this phrase.
    EXPECT_EQ(b.back().find(" names containing \"BELL\""), 1u) << b.back();
}

// The notes of a file in the order the export writes them: by tick, offs first, by note and
// velocity; note-ons of velocity 0 as offs, every channel as channel 1.
std::vector<SmfNote> exportOrdered(std::vector<SmfNote> notes)
{
    // Channels are cleared so that they take no part in the comparison. The sort is stable, so
    // notes equal in all four keys keep their file order.
    for (SmfNote& n : notes)
        n.channel = 0;
    std::stable_sort(notes.begin(), notes.end(), [](const SmfNote& a, const SmfNote& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        // At the same tick an off sorts before an on: !a.on is true only when a is the off.
        if (a.on != b.on)
            return !a.on;
        if (a.note != b.note)
            return a.note < b.note;
        return a.velocity < b.velocity;
    });
    return notes;
}

TEST_F(GrooveCommands, ExportedItemsAgreeWithTheLibrarysOwnFiles)
{
    // The first groove and the first fill of every style, read by the test's own parser from
    // the library's block and from the exported file.
    const std::string path = folder / "item.mid";
    const auto& superStyles = library.superStyles();
    for (size_t s = 0; s < superStyles.size(); ++s) {
        for (size_t st = 0; st < superStyles[s].styles.size(); ++st) {
            const GrooveItem& g = superStyles[s].styles[st].grooves.front();
            // Each style contributes its first groove, and also that groove's first fill when it
            // has one; the fill adds a fourth address part.
            const std::string base = std::to_string(s + 1) + "/" + std::to_string(st + 1) + "/1";
            std::vector<std::string> items = {base};
            if (!g.fills.empty())
                items.push_back(base + "/1");
            for (const std::string& address : items) {
                SCOPED_TRACE(address);
                const Outcome r = run({"export", address.c_str(), "-o", path.c_str()});
                ASSERT_EQ(r.status, 0) << r.err;
                const GrooveItem& item = address == base ? g : g.fills.front();
                // The library's own file for an item is the byte range from offset to offset +
                // size of its block, and it is parsed as the reference.
                const std::vector<uint8_t> own(library.block() + item.offset,
                                               library.block() + item.offset + item.size);
                const SmfCheck original = checkSmf(own);
                const SmfCheck exported = checkSmf(readBytes(path));
                ASSERT_TRUE(original.ok()) << original.error;
                ASSERT_TRUE(exported.ok()) << exported.error;
                // An export is format 1, keeps the original's division, is named after the item
                // and has no time signature unless asked. Its notes must equal the original's once
                // they are put in export order.
                EXPECT_EQ(exported.format, 1);
                EXPECT_EQ(exported.division, original.division);
                EXPECT_EQ(exported.trackName, item.name);
                EXPECT_FALSE(exported.hasSignature);
                EXPECT_EQ(exported.notes, exportOrdered(original.notes));
            }
        }
    }
}

TEST_F(GrooveCommands, ExportCutsCombinesAndOffsetsAsAsked)
{
    const std::string path = folder / "out.mid";
    // --bars 1 keeps only the first bar, and --signature adds a time-signature event.
    Outcome r = run({"export", "1/2/1", "-o", path.c_str(), "--bars", "1", "--signature"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", 1 bar, "), std::string::npos) << r.out;
    SmfCheck c = checkSmf(readBytes(path));
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_TRUE(c.hasSignature);
    // Standard MIDI time-signature fields: 4 beats, denominator 2^2 (quarters), 24 MIDI clocks per
    // click, 8 thirty-seconds per quarter.
    EXPECT_EQ(c.signature, (std::array<int, 4>{4, 2, 24, 8}));
    ASSERT_FALSE(c.notes.empty());
    // One bar is 1920 ticks here, as the fill below starting at 3840, two bars in, confirms. No
    // note of the cut may lie later than tick 1915.
    EXPECT_LE(c.notes.back().tick, 1920u - 5);

    // A 2-bar groove (cut from its address) and a 1-bar fill, louder by 127.
    r = run({"export", "1/2/1:2", "1/2/1/1", "-o", path.c_str(), "--velocity", "+127"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The :2 suffix cuts the groove to two bars, and the fill is one bar, so the composition has 3
    // bars.
    EXPECT_NE(r.out.find("composition of 2 blocks, 3 bars"), std::string::npos) << r.out;
    c = checkSmf(readBytes(path));
    ASSERT_TRUE(c.ok()) << c.error;
    // A composition is named by the tool rather than after any item, and without --signature it
    // has no signature.
    EXPECT_EQ(c.trackName, "BFORG Composition");
    EXPECT_FALSE(c.hasSignature);
    // The first note at or after tick 3840 must sit exactly on 3840, where the fill begins after 2
    // × 1920 ticks.
    const auto second = std::find_if(c.notes.begin(), c.notes.end(),
                                     [](const SmfNote& n) { return n.tick >= 3840; });
    ASSERT_NE(second, c.notes.end());
    EXPECT_EQ(second->tick, 3840u);  // the fill starts on its first beat
    // +127 takes every note-on past 127, and each comes out as exactly 127, so velocities are
    // clamped rather than wrapped. Offs stay 0.
    for (const SmfNote& n : c.notes)
        EXPECT_EQ(n.velocity, n.on ? 127 : 0);
}

TEST_F(GrooveCommands, BadAddressesAndOptionsAreErrors)
{
    // Usage errors (status 2): too few or too many address parts, a zero, empty or non-digit part,
    // an empty or zero bar cut, a cut on a fill, velocity 128, zero bars, a missing value, an
    // unknown option, depth 5, a cut in a grooves address, two grooves addresses.
    const std::vector<std::vector<const char*>> usage = {
        {"export"},
        {"export", "1/2"},
        {"export", "1"},
        {"export", "0/1/1"},
        {"export", "1//1"},
        {"export", "1/2/3/4/5"},
        {"export", "1/2/x"},
        {"export", "1/2/3:"},
        {"export", "1/2/3:0"},
        {"export", "1/2/3/4:2"},
        {"export", "1/2/3", "--velocity", "128"},
        {"export", "1/2/3", "--bars", "0"},
        {"export", "1/2/3", "-o"},
        {"export", "1/2/3", "--frobnicate"},
        {"grooves", "--depth", "5"},
        {"grooves", "1/x"},
        {"grooves", "1/2:3"},
        {"grooves", "1", "2"},
    };
    for (const auto& args : usage) {
        std::string joined;
        for (const char* a : args)
            joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }

    // Addresses that parse but name nothing in the library fail with status 1, and the message
    // names the missing level and how many exist.
    struct Missing
    {
        std::vector<const char*> args;
        const char* message;
    };
    const std::string path = folder / "never.mid";
    const Missing missing[] = {
        {{"export", "5/1/1"}, "no super-style 5 in the library (it has 4 super-styles)"},
        {{"export", "1/13/1"}, "no style 13 in super-style 1"},
        {{"export", "1/2/99"}, "no groove 99 in style 1/2 \"8th Closed Hi-Hat\""},
        {{"export", "1/2/1/99"}, "no fill 99 in groove 1/2/1"},
        {{"export", "1/1/1/1"}, "(it has 0 fills)"},
        {{"export", "1/2/1", "1/2/99"}, "no groove 99"},
        {{"grooves", "1/99"}, "no style 99"},
        {{"grooves", "--library", "/nonexistent"}, "no groove library in /nonexistent"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.message);
        std::vector<const char*> args = m.args;
        // export is given an output path so that the failed look-up is what the test exercises.
        if (args[0] == std::string("export")) {
            args.push_back("-o");
            args.push_back(path.c_str());
        }
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(m.message), std::string::npos) << r.err;
    }
    // None of the failed exports may have created the file.
    EXPECT_FALSE(std::filesystem::exists(path));

    // A valid item with an unwritable target fails with status 1 when the file is written.
    const Outcome unwritable = run({"export", "1/2/1", "-o", "/nonexistent/folder/x.mid"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write /nonexistent/folder/x.mid"), std::string::npos);
}

TEST_F(GrooveCommands, ALibraryFolderIsReadInsteadOfTheBuiltInOne)
{
    // BF_GROOVE_LIBRARY_DIR is a compile-time macro naming the library's folder. Reading the
    // folder must give the same counts as the built-in copy.
    const Outcome r = run({"grooves", "--library", BF_GROOVE_LIBRARY_DIR, "--depth", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).front(), kShippedCounts);
}

// A mapping preset moves each kit piece's notes to the piece's main note in it, in single items
// and compositions alike; a preset that gives no note mapping is an error and writes nothing.
TEST_F(GrooveCommands, ExportWithAMappingPresetPlaysEachPieceOnItsMainNote)
{
    // Every mapping entry starts at its parameter's default, so only the two entries set below
    // differ from a default preset.
    MappingPreset preset;
    for (int32_t i = 0; i < kMappingPresetNotes; ++i)
        preset.notes[static_cast<size_t>(i)] = kParameterTable[kFirstMappingParam + i].defaultValue;
    preset.notes[0] = noteToValue(40);  // kick
    preset.notes[3] = noteToValue(60);  // closed hi-hat
    const std::string mapping = folder / "kick40.BFGmap";
    ASSERT_TRUE(WriteMappingPresetFile(mapping, preset));
    // The expected result is 36 becoming 40 and 42 becoming 60, with every other note unchanged,
    // then sorted as the export sorts.
    const auto remapped = [](std::vector<SmfNote> notes) {
        for (SmfNote& n : notes)
            n.note = n.note == 36 ? 40 : n.note == 42 ? 60 : n.note;
        return exportOrdered(notes);
    };

    const std::string plain = folder / "plain.mid";
    const std::string mapped = folder / "mapped.mid";
    // The first pass exports a single groove, the second a composition of a 1-bar cut and a fill;
    // each is exported with and without the preset.
    for (std::vector<const char*> items :
         {std::vector<const char*>{"1/2/1"}, std::vector<const char*>{"1/2/1:1", "1/2/1/1"}}) {
        std::vector<const char*> args = {"export"};
        args.insert(args.end(), items.begin(), items.end());
        std::vector<const char*> withMapping = args;
        args.insert(args.end(), {"-o", plain.c_str()});
        withMapping.insert(withMapping.end(), {"-o", mapped.c_str(), "--mapping", mapping.c_str()});
        Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        r = run(withMapping);
        ASSERT_EQ(r.status, 0) << r.err;
        const SmfCheck before = checkSmf(readBytes(plain));
        const SmfCheck after = checkSmf(readBytes(mapped));
        ASSERT_TRUE(after.ok()) << after.error;
        // The plain export must contain kicks, or the comparison could pass without any note being
        // moved.
        ASSERT_TRUE(std::any_of(before.notes.begin(), before.notes.end(),
                                [](const SmfNote& n) { return n.note == 36; }));
        // Both sides are re-sorted, because new note numbers change the order of notes within a
        // tick.
        EXPECT_EQ(exportOrdered(after.notes), remapped(before.notes));
    }

    // Presets that give no note mapping.
    const std::string shortFile = folder / "short.BFGmap";
    // Four bad presets: a 100-byte file, an otherwise valid encoding with 2.0 written over the
    // float at byte 4, a path that does not exist, and a folder.
    std::ofstream(shortFile, std::ios::binary) << std::string(100, '\x01');
    MappingPresetBytes bytes = EncodeMappingPreset(preset);
    const float notANote = 2.0f;
    std::memcpy(bytes.data() + 4, &notANote, sizeof notANote);
    const std::string damaged = folder / "damaged.BFGmap";
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string none = folder / "missing.BFGmap";
    const std::string out = folder / "never.mid";
    for (const std::string& bad : {shortFile, damaged, none, folder.path()}) {
        SCOPED_TRACE(bad);
        const Outcome r = run({"export", "1/2/1", "-o", out.c_str(), "--mapping", bad.c_str()});
        EXPECT_EQ(r.status, 1);
        // Each error names the command and the preset path before the reason.
        EXPECT_NE(r.err.find("boomforge: export: " + bad + ": "), std::string::npos) << r.err;
    }
    // A bad preset stops the export before anything is written.
    EXPECT_FALSE(std::filesystem::exists(out));
    // --mapping without a path is a usage error.
    EXPECT_EQ(run({"export", "1/2/1", "--mapping"}).status, 2);
}

// An exported groove is found again, first, by its address; a file without drum notes, a
// damaged one and a missing one fail with a message.
TEST_F(GrooveCommands, FindRanksAnExportedGrooveFirst)
{
    const std::string midi = folder / "played.mid";
    // A groove exported with a signature, then searched for by the file it became.
    ASSERT_EQ(run({"export", "3/3/5", "-o", midi.c_str(), "--signature"}).status, 0);
    const Outcome found = run({"find", midi.c_str(), "--top", "3"});
    ASSERT_EQ(found.status, 0) << found.err;
    const std::vector<std::string> out = lines(found.out);
    // Header, three groove lines, a fills: line and three fill lines, as --top 3 asks.
    ASSERT_EQ(out.size(), 1u + 3 + 1 + 3) << found.out;
    EXPECT_EQ(out[0].rfind("grooves like " + midi + " (", 0), 0u) << out[0];
    // The exported groove itself ranks first, at 100 %.
    EXPECT_EQ(out[1].rfind("  1  3/3/5 ", 0), 0u) << out[1];
    EXPECT_NE(out[1].find("100 %"), std::string::npos) << out[1];
    EXPECT_EQ(out[4], "fills:");
    EXPECT_EQ(out[5].rfind("  1  ", 0), 0u) << out[5];

    const std::string empty = folder.file("empty.mid", "");
    // A header chunk of length 6 followed by bytes that form no valid file.
    const std::string damaged = folder.file("damaged.mid", "MThd\x00\x00\x00\x06garbage");
    const std::string missing = folder / "missing.mid";
    for (const std::string& bad : {empty, damaged, missing}) {
        SCOPED_TRACE(bad);
        const Outcome r = run({"find", bad.c_str()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("boomforge: find: ", 0), 0u) << r.err;
    }
    // Usage errors for find: no file, --top 0, --tempo 0, and --top without a value.
    for (const std::vector<const char*>& usage : {std::vector<const char*>{"find"},
                                                  {"find", midi.c_str(), "--top", "0"},
                                                  {"find", midi.c_str(), "--tempo", "0"},
                                                  {"find", midi.c_str(), "--top"}})
        EXPECT_EQ(run(usage).status, 2);
}

// The tool itself: the library is built into it and failures reach the exit status.
int shell(const std::string& command, std::string* output = nullptr)
{
    // Returns the command's exit code, or -1 when popen fails or the command did not exit
    // normally, for example when a signal killed it.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t n;
    // The pipe is drained even when output is unwanted. Closing it early could end the child with
    // SIGPIPE, which would then report -1.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output != nullptr)
            output->append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(GrooveCommands, TheToolCarriesTheLibraryAndReportsFailuresInItsExitStatus)
{
    // env -u removes BFORG_DEV_DIR, so the tool cannot read a development folder and must use the
    // library built into it. The quotes keep the path one word.
    const std::string tool = "env -u BFORG_DEV_DIR '" BF_BOOMFORGE_EXE "'";
    std::string out;
    // 2>&1 merges the error stream into the captured text.
    EXPECT_EQ(shell(tool + " grooves --depth 1 2>&1", &out), 0);
    EXPECT_EQ(lines(out).front(), kShippedCounts);

    const std::string path = folder / "tool.mid";
    EXPECT_EQ(shell(tool + " export 4/2/1/1 -o '" + path + "' 2>&1"), 0);
    EXPECT_TRUE(checkSmf(readBytes(path)).ok());
    // The exit codes match runCommand in-process: 1 for an item missing from the library, 2 for a
    // malformed address.
    EXPECT_EQ(shell(tool + " export 4/2/99 -o '" + path + "' 2>/dev/null"), 1);
    EXPECT_EQ(shell(tool + " export 4/x -o '" + path + "' 2>/dev/null"), 2);
}

}  // namespace
}  // namespace bf::tool
