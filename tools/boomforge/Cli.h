// The command line of `boomforge`: parsing into a command, and running each command. Output
// and error texts go to the streams given, so that tests can read them. One thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace bf::tool {

struct CliCommand
{
    enum class Kind
    {
        Help,
        Render,
        DemoMidi,
        Grooves,
        Export,
        Invalid,
    };
    Kind kind = Kind::Help;
    std::string error;  // Invalid: what is wrong

    std::string input;   // render: MIDI file
    std::string output;  // render: WAV file (default: the input name with .wav); demo-midi: MIDI
    std::string bundle;  // render: explicit bundle path
    double sampleRate = 48000.0;
    int32_t block = 256;
    double tempo = 0.0;  // 0: the file's tempo map
    double tail = -1.0;  // seconds; < 0: until silence
    int32_t bits = 24;
    bool quiet = false;

    // grooves, export
    std::string library;                 // folder holding gd.bin and gr.bin; "" = built in
    std::vector<std::string> addresses;  // grooves: at most one subtree; export: the items
    int32_t depth = 4;                   // grooves: levels shown, 1..4
    std::string match;                   // grooves: names containing this (any case)
    int32_t bars = 0;                    // export: bars of every groove; 0 = whole
    int32_t velocity = 0;                // export: velocity offset, -127..127
    bool signature = false;              // export: write the time signature
    bool composition = false;            // export: one item as a composition too
};

// argv[0] is the program name.
CliCommand parseArguments(int argc, const char* const* argv);

void printUsage(std::ostream& out);

// Each returns the process exit code (0 success, 1 failure, 2 usage error).
int runRender(const CliCommand& command, std::ostream& out, std::ostream& err);
int runDemoMidi(const CliCommand& command, std::ostream& out, std::ostream& err);
int runGrooves(const CliCommand& command, std::ostream& out, std::ostream& err);
int runExport(const CliCommand& command, std::ostream& out, std::ostream& err);
int runCommand(const CliCommand& command, std::ostream& out, std::ostream& err);

}  // namespace bf::tool
