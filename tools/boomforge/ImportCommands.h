// `boomforge import-kit`: imports a Hydrogen drum kit (a folder with drumkit.xml, or a
// .h2drumkit archive) as a content file into the user's kit folder, printing the proposed piece
// map and the result. One thread.
#pragma once

#include "tools/boomforge/Cli.h"

#include <iosfwd>

namespace bf::tool {

CliCommand parseImportArguments(int argc, const char* const* argv);
int runImportKit(const CliCommand& command, std::ostream& out, std::ostream& err);

}  // namespace bf::tool
