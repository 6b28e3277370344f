// boomforge: renders MIDI files through the Boomforge plug-in bundle, writes a demo groove, lists
// the groove library and exports its grooves and fills as MIDI files.
#include "tools/boomforge/Cli.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        return bf::tool::runCommand(bf::tool::parseArguments(argc, argv), std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Only running out of memory can get here.
        std::cerr << "boomforge: " << e.what() << "\n";
        return 1;
    }
}
