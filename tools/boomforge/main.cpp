// boomforge: renders MIDI files through the Boomforge plug-in bundle and writes a demo groove.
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
