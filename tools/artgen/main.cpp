// artgen: draws the editor's pictures, bitmap fonts and kit click map into a folder.
//
//   artgen --out DIR --strings translations.txt [--fonts DIR] [--list] [--break NAME]
//
// --list prints the manifest instead of writing; --break forces a Cairo error while painting
// NAME (for tests). The review renders come from the separate tool artgen-review.
// Exit status 0 on success, 1 when anything failed (nothing is written then), 2 on bad usage.
#include "tools/artgen/Generator.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: artgen --out DIR --strings FILE [--fonts DIR] [--list] [--break NAME]\n",
               stderr);
    return 2;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "artgen: error: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bf::artgen::Options options;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--list") {
            list = true;
        } else if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (arg == "--fonts" && hasValue) {
            options.fontDir = argv[++i];
        } else if (arg == "--strings" && hasValue) {
            options.stringsPath = argv[++i];
        } else if (arg == "--break" && hasValue) {
            options.breakPicture = argv[++i];
        } else {
            return usage();
        }
    }
    if (options.stringsPath.empty() || (options.outDir.empty() && !list)) {
        return usage();
    }

    bf::artgen::Resources resources;
    std::string error;
    if (!bf::artgen::loadResources(options, resources, error)) {
        return fail(error);
    }
    std::vector<bf::artgen::Output> outputs;
    if (!bf::artgen::generateAll(options, resources, outputs, error)) {
        return fail(error);
    }
    if (list) {
        std::fputs(bf::artgen::formatManifest(outputs).c_str(), stdout);
        return 0;
    }
    if (!bf::artgen::writeOutputs(options.outDir, outputs, error)) {
        return fail(error);
    }
    return 0;
}
