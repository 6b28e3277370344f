// The groove commands of `boomforge`: `grooves` lists the groove library as a tree, `export`
// writes grooves, fills and compositions as standard MIDI files through the plug-in's own
// export (grooves/GrooveExport.h). runGrooves and runExport are declared in Cli.h. One thread.
#pragma once

#include "tools/boomforge/Cli.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace bf {
class GrooveLibrary;
struct GrooveSlot;
}  // namespace bf

namespace bf::tool {

// argv[1] is the verb ("grooves" or "export"); the options follow.
CliCommand parseGroovesArguments(int argc, const char* const* argv);
CliCommand parseExportArguments(int argc, const char* const* argv);

// The usage lines and option texts of both commands, for printUsage.
void printGrooveUsageLines(std::ostream& out);
void printGrooveHelp(std::ostream& out);

// Loads gd.bin and gr.bin from `folder`, or with an empty folder the library the plug-in would
// load ($BFORG_DEV_DIR's pair, else the resources built into this binary). False with a
// message when there is no library.
bool loadGrooveLibrary(const std::string& folder, GrooveLibrary& library, std::string& error);

// The slots of the command's addresses (grooves and fills, with ":BARS", export's --bars and the
// velocity offset). False with a message naming the first address that is not one.
bool grooveSlotsFor(const CliCommand& command, const GrooveLibrary& library,
                    std::vector<GrooveSlot>& slots, std::string& error);

}  // namespace bf::tool
