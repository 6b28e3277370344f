// mkcontent: builds the content file "Boomforge-Content.bfg" from a Hydrogen drum kit.
#include "kitimport/ContentBuilder.h"
#include "kitimport/PieceMap.h"
#include "tools/mkcontent/Help.h"
#include "tools/mkcontent/SyntheticKit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Prints the message to stderr with the tool's prefix and gives exit status 1, so callers can
// return its result directly.
int fail(const std::string& message)
{
    std::fprintf(stderr, "mkcontent: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace bf::kitimport;
    using namespace bf::mkcontent;
    std::string kit, mapFile, out, synthetic;
    BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it; false when the option
        // is the last argument.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                return false;
            }
            target = argv[++i];
            return true;
        };
        // Help and --print-map exit at once with status 0, so arguments after them are not looked
        // at.
        if (arg == "--help" || arg == "-h") {
            std::fputs(helpText().c_str(), stdout);
            return 0;
        }
        if (arg == "--print-map") {
            std::fwrite(defaultPieceMapText().data(), 1, defaultPieceMapText().size(), stdout);
            return 0;
        }
        std::string threads;
        bool ok = true;
        if (arg == "--kit") {
            ok = value(kit);
        } else if (arg == "--map") {
            ok = value(mapFile);
        } else if (arg == "-o" || arg == "--output") {
            ok = value(out);
        } else if (arg == "--synthetic") {
            ok = value(synthetic);
        } else if (arg == "--threads") {
            // A value that is missing, not a number or not above zero makes ok false; "--threads
            // 0" and "--threads abc" both end with the "needs a value" message.
            ok = value(threads) && std::atoi(threads.c_str()) > 0;
            options.threads = static_cast<unsigned>(std::atoi(threads.c_str()));
        } else {
            return fail("unknown argument \"" + std::string(arg) + "\" (see --help)");
        }
        if (!ok) {
            return fail("option " + std::string(arg) + " needs a value (see --help)");
        }
    }

    std::string error;
    // --synthetic takes precedence: when it is given, only the kit is written and --kit, --map and
    // -o are ignored.
    if (!synthetic.empty()) {
        return writeSyntheticKit(synthetic, error) ? 0 : fail(error);
    }
    if (kit.empty() || out.empty()) {
        return fail("--kit DIR and -o OUT.bfg are required (see --help)");
    }
    // The built-in map is used unless --map names a file, whose whole contents replace it.
    std::string mapText(defaultPieceMapText());
    if (!mapFile.empty()) {
        std::ifstream in(mapFile, std::ios::binary);
        if (!in) {
            return fail("cannot read map file " + mapFile);
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        mapText = buffer.str();
    }
    PieceMap map;
    if (!parsePieceMap(mapText, map, error)) {
        // The error is prefixed with where the map came from: the file's path or "built-in map".
        return fail((mapFile.empty() ? std::string("built-in map") : mapFile) + ": " + error);
    }
    BuildReport report;
    if (!buildContentFile(kit, map, out, options, report, error)) {
        return fail(error);
    }
    // One line per piece from the build report, then the totals and the kit's gain.
    for (const PieceSummary& piece : report.pieces) {
        std::printf("  %-17s %-50s %d layer(s), %d sound(s), up to %.2f s\n", piece.name.c_str(),
                    piece.source.c_str(), piece.layers, piece.sounds, piece.seconds);
    }
    std::printf(
        "%s: %zu pieces, %zu sounds (%zu with a second version), %llu bytes "
        "(definitions %llu, samples %llu) in %.1f s\n",
        out.c_str(), report.pieces.size(), report.sounds, report.secondVersions,
        static_cast<unsigned long long>(report.fileBytes),
        static_cast<unsigned long long>(report.xmlBytes),
        static_cast<unsigned long long>(report.dataBytes), report.seconds);
    std::printf(
        "kit gain %.1f dB: the loudest hit plays at %.1f dBFS (velocity 127, mixer at unity)\n",
        report.kitGainDb, report.loudestDb);
    return 0;
}
