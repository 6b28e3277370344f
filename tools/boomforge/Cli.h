// The command line of `boomforge`: parsing into a command, and running each command. Output
// and error texts go to the streams given, so that tests can read them. One thread.
#pragma once

#include "tools/boomforge/Renderer.h"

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
        Kits,
        Find,
        ImportKit,
        Invalid,
    };
    Kind kind = Kind::Help;
    std::string error;  // Invalid: what is wrong

    std::string input;  // render, find: MIDI file; import-kit: kit folder or .h2drumkit
    // render: WAV file (default: the input name with .wav); demo-midi: MIDI; import-kit: the
    // folder the content file goes to (default: the user's kit folder)
    std::string output;
    std::string bundle;  // render, kits: explicit bundle path
    std::string kit;     // render: the kit to play ("" = the default kit); import-kit: its name
    double sampleRate = 48000.0;
    int32_t block = 256;
    double tempo = 0.0;  // render, find: 0: the file's tempo (map)
    double tail = -1.0;  // seconds; < 0: until silence
    int32_t bits = 24;
    bool quiet = false;
    bool seeded = false;  // render: --seed given
    uint32_t seed = 0;    // render: seed of the choice among alternative sounds

    // grooves, export
    // grooves, export, render --groove
    std::string library;                 // folder holding gd.bin and gr.bin; "" = built in
    std::vector<std::string> addresses;  // grooves: at most one subtree; export, render: items
    int32_t depth = 4;                   // grooves: levels shown, 1..4
    std::string match;                   // grooves: names containing this (any case)
    int32_t bars = 0;          // export: bars of every groove; render: bars played; 0 = whole
    int32_t velocity = 0;      // export, render: velocity offset, -127..127
    bool signature = false;    // export: write the time signature
    bool composition = false;  // export, render: one item as a composition too
    std::string mapping;       // export: a mapping preset (.BFGmap) the notes are mapped by
    int32_t top = 20;          // find: entries per list
};

// argv[0] is the program name.
CliCommand parseArguments(int argc, const char* const* argv);

void printUsage(std::ostream& out);

// Each returns the process exit code (0 success, 1 failure, 2 usage error).
int runRender(const CliCommand& command, std::ostream& out, std::ostream& err);
int runDemoMidi(const CliCommand& command, std::ostream& out, std::ostream& err);
int runGrooves(const CliCommand& command, std::ostream& out, std::ostream& err);
int runExport(const CliCommand& command, std::ostream& out, std::ostream& err);
int runFind(const CliCommand& command, std::ostream& out, std::ostream& err);
int runCommand(const CliCommand& command, std::ostream& out, std::ostream& err);
// render --groove (GrooveRender.cpp).
int runGrooveRender(const CliCommand& command, std::ostream& out, std::ostream& err);

// Shared by the render commands: finds and opens the bundle with the command's settings (false
// after printing why not), and renders the song and messages into command.output, printing a
// summary that names `what`.
bool openRenderer(const CliCommand& command, Renderer& renderer, std::ostream& err);
int renderToWav(const CliCommand& command, Renderer& renderer, const SmfSong& song,
                const std::vector<ScheduledMessage>& messages, const std::string& what,
                std::ostream& out, std::ostream& err);

}  // namespace bf::tool
