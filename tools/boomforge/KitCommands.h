// `boomforge kits` and the kit choice of `boomforge render --kit`: the kits a bundle carries
// (its content file and the content files of its kit folder), found the way the plug-in finds
// them. One thread.
#pragma once

#include "tools/boomforge/Cli.h"

#include <iosfwd>
#include <string>

namespace bf::tool {

// The folder of the bundle's module (where its content file and kit folder are looked for),
// ending in the separator: <bundle>/Contents/<architecture>/ for a bundle folder, the folder
// of the file for a module file.
std::string moduleFolderOf(const std::string& bundle);

CliCommand parseKitsArguments(int argc, const char* const* argv);
int runKits(const CliCommand& command, std::ostream& out, std::ostream& err);

// For render --kit: checks that the bundle has the kit and makes the plug-in this process loads
// play it (through the environment variable the plug-in reads when it loads its kit). False
// after printing why not.
bool chooseKit(const std::string& bundle, const std::string& kit, std::ostream& err);

}  // namespace bf::tool
