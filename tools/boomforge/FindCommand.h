// `boomforge find`: ranks the groove library's grooves and fills by how close they are to the
// rhythm of a standard MIDI file, through the plug-in's own finder (grooves/GrooveFinder.h).
// runFind is declared in Cli.h. One thread.
#pragma once

#include "tools/boomforge/Cli.h"

#include <iosfwd>

namespace bf::tool {

// argv[1] is the verb ("find"); the file and options follow.
CliCommand parseFindArguments(int argc, const char* const* argv);

// The usage line and option texts, for printUsage.
void printFindUsageLine(std::ostream& out);
void printFindHelp(std::ostream& out);

}  // namespace bf::tool
