/*
 * Checks the boomforge command-line parser and how runCommand reacts to what it returns. parse
 * prepends a program name and hands the vector to parseArguments, and each test then inspects the
 * resulting CliCommand. Valid render, help, demo-midi and kits invocations are checked for their
 * fields and defaults. A table of malformed argument lists must each parse as Invalid, and
 * runCommand must then return 2 with a usage text on the error stream. Rendering a MIDI file that
 * does not exist exits with 1 and names the file.
 */
#include "tools/boomforge/Cli.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace bf::tool {
namespace {

// Takes the vector by value so a program name can be inserted in front, as argv[0] is in main;
// parseArguments then reads the real arguments from index 1. The pointers are string literals, so
// they outlive the call.
CliCommand parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "boomforge");
    return parseArguments(static_cast<int>(args.size()), args.data());
}

TEST(Cli, RenderOptions)
{
    // Every render option at once. The seed is 4294967295, the largest 32-bit unsigned value, so
    // the whole uint32 range is accepted, and giving --seed sets seeded.
    const CliCommand c = parse({"render", "in.mid", "-o", "out.wav", "--rate", "44100", "--block",
                                "64", "--tempo", "96.5", "--tail", "2", "--bits", "32", "--bundle",
                                "/b/Boomforge64.vst3", "--seed", "4294967295", "--quiet"});
    ASSERT_EQ(c.kind, CliCommand::Kind::Render) << c.error;
    EXPECT_EQ(c.input, "in.mid");
    EXPECT_EQ(c.output, "out.wav");
    EXPECT_EQ(c.sampleRate, 44100.0);
    EXPECT_EQ(c.block, 64);
    EXPECT_EQ(c.tempo, 96.5);
    EXPECT_EQ(c.tail, 2.0);
    EXPECT_EQ(c.bits, 32);
    EXPECT_EQ(c.bundle, "/b/Boomforge64.vst3");
    EXPECT_TRUE(c.quiet);
    EXPECT_TRUE(c.seeded);
    EXPECT_EQ(c.seed, 4294967295u);

    // With only an input, the output keeps the folder and swaps .mid for .wav. Tail stays negative
    // rather than 0 when it is not given.
    const CliCommand defaults = parse({"render", "songs/groove.mid"});
    ASSERT_EQ(defaults.kind, CliCommand::Kind::Render);
    EXPECT_EQ(defaults.output, "songs/groove.wav");
    EXPECT_EQ(defaults.sampleRate, 48000.0);
    EXPECT_EQ(defaults.block, 256);
    EXPECT_EQ(defaults.bits, 24);
    EXPECT_LT(defaults.tail, 0.0);
    EXPECT_FALSE(defaults.seeded);
}

TEST(Cli, OtherCommands)
{
    // No arguments at all and an explicit --help both give Help.
    EXPECT_EQ(parse({}).kind, CliCommand::Kind::Help);
    EXPECT_EQ(parse({"--help"}).kind, CliCommand::Kind::Help);
    // demo-midi takes its output either as a positional name or through -o.
    const CliCommand demo = parse({"demo-midi", "groove.mid"});
    ASSERT_EQ(demo.kind, CliCommand::Kind::DemoMidi);
    EXPECT_EQ(demo.output, "groove.mid");
    EXPECT_EQ(parse({"demo-midi", "-o", "x.mid"}).output, "x.mid");
    const CliCommand kits = parse({"kits", "--bundle", "/b/Boomforge64.vst3"});
    ASSERT_EQ(kits.kind, CliCommand::Kind::Kits) << kits.error;
    EXPECT_EQ(kits.bundle, "/b/Boomforge64.vst3");
    EXPECT_EQ(parse({"kits"}).kind, CliCommand::Kind::Kits);
    // --groove stands in for the input MIDI file. A kit name with a space arrives as one argument.
    const CliCommand kit = parse({"render", "--groove", "1/2/3", "--kit", "Black Pearl"});
    ASSERT_EQ(kit.kind, CliCommand::Kind::Render) << kit.error;
    EXPECT_EQ(kit.kit, "Black Pearl");
}

TEST(Cli, BadArgumentsAreUsageErrors)
{
    // One mistake per case: no input; rates that are zero, fractional, huge or not a number;
    // options without values; blocks that are zero, too large or fractional; tempo 5; 8 bits; a
    // negative tail; a second input; an unknown option; an empty kit; seeds outside 0..4294967295
    // or fractional; extra or missing names for kits and demo-midi; an unknown command.
    const std::vector<std::vector<const char*>> cases = {
        {"render"},
        {"render", "a.mid", "--rate", "0"},
        {"render", "a.mid", "--rate", "0.5"},
        {"render", "a.mid", "--rate", "1e12"},
        {"render", "a.mid", "--rate", "nan"},
        {"render", "a.mid", "--rate"},
        {"render", "a.mid", "--block", "0"},
        {"render", "a.mid", "--block", "100000"},
        {"render", "a.mid", "--block", "12.5"},
        {"render", "a.mid", "--tempo", "5"},
        {"render", "a.mid", "--bits", "8"},
        {"render", "a.mid", "--tail", "-1"},
        {"render", "a.mid", "-o"},
        {"render", "a.mid", "b.mid"},
        {"render", "a.mid", "--frobnicate"},
        {"render", "a.mid", "--kit"},
        {"render", "a.mid", "--kit", ""},
        {"render", "a.mid", "--seed", "-1"},
        {"render", "a.mid", "--seed", "4294967296"},
        {"render", "a.mid", "--seed", "1.5"},
        {"render", "a.mid", "--seed"},
        {"kits", "extra"},
        {"kits", "--bundle"},
        {"demo-midi"},
        {"demo-midi", "a.mid", "b.mid"},
        {"explode"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const char* a : args)
            joined += std::string(a) + " ";
        // All cases share one loop, so the trace tags each failure with its arguments.
        SCOPED_TRACE(joined);
        const CliCommand c = parse(args);
        EXPECT_EQ(c.kind, CliCommand::Kind::Invalid);
        std::ostringstream out, err;
        // Status 2 marks a usage error, as opposed to 1 for a failure while running.
        EXPECT_EQ(runCommand(c, out, err), 2);
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
}

TEST(Cli, MissingMidiFileIsAClearError)
{
    std::ostringstream out, err;
    const CliCommand c = parse({"render", "/nonexistent/in.mid", "-o", "/tmp/never.wav"});
    // The arguments parse fine, and the failure only comes when runCommand opens the file, so the
    // status is 1, not 2.
    EXPECT_EQ(runCommand(c, out, err), 1);
    EXPECT_NE(err.str().find("cannot open MIDI file /nonexistent/in.mid"), std::string::npos);
}

}  // namespace
}  // namespace bf::tool
