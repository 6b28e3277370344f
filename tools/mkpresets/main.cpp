// mkpresets <folder>: writes the shipped mapping presets into <folder>.
#include "tools/mkpresets/ShippedPresets.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkpresets <folder>\n");
        return 2;
    }
    return bf::presets::writeShippedPresets(argv[1]) ? 0 : 1;
}
