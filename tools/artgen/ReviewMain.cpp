// artgen-review: draws every output like artgen, then writes the review renders (contact
// sheet, pages with their controls, every dialog and panel in every language) into a folder.
//
//   artgen-review --review DIR --strings translations.txt [--fonts DIR]
#include "tools/artgen/Generator.h"
#include "tools/artgen/Review.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bf::artgen::Options options;
    std::string reviewDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--review") {
            reviewDir = argv[i + 1];
        } else if (arg == "--fonts") {
            options.fontDir = argv[i + 1];
        } else if (arg == "--strings") {
            options.stringsPath = argv[i + 1];
        }
    }
    if (reviewDir.empty() || options.stringsPath.empty()) {
        std::fputs("usage: artgen-review --review DIR --strings FILE [--fonts DIR]\n", stderr);
        return 2;
    }
    bf::artgen::Resources resources;
    std::vector<bf::artgen::Output> outputs;
    std::string error;
    if (!bf::artgen::loadResources(options, resources, error) ||
        !bf::artgen::generateAll(options, resources, outputs, error) ||
        !bf::artgen::writeReview(reviewDir, outputs, resources, error)) {
        std::fprintf(stderr, "artgen-review: error: %s\n", error.c_str());
        return 1;
    }
    std::printf("artgen-review: wrote %s/contact_sheet.png and the renders beside it\n",
                reviewDir.c_str());
    return 0;
}
