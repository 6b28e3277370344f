#pragma once
// Builds a content file ("Boomforge-Content.bfg") from a Hydrogen drum kit and a piece map:
// every recording the map uses is read, resampled to 44.1 kHz, shaped, trimmed, given a
// compressed second version where the map asks for one, reduced to 16 bits with TPDF dither,
// and stored after the instrument definition document and the content marker.
//
// Thread: any (MT or a tool's main thread); it starts worker threads of its own.
#include "kitimport/HydrogenKit.h"
#include "kitimport/PieceMap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bf::kitimport {

inline constexpr int kContentRate = 44100;  // Hz of every stored sound

struct BuildOptions
{
    unsigned threads = 0;  // worker threads; 0 = one per processor
    // Named in the comment at the head of the definitions: "Built by <builtBy> from ...".
    std::string builtBy = "mkcontent";
    // true: a recording that cannot be read is left out of its layer with a warning, and the
    // build goes on; it fails only when a piece is left without any recording. false: the
    // first such recording ends the build.
    bool skipUnreadable = false;
    // Called from the building threads with the share of the work done, 0..1, rising.
    std::function<void(double)> progress;
    // When it becomes true, the build stops soon, writing nothing, with the error "cancelled".
    const std::atomic<bool>* cancel = nullptr;
};

struct PieceSummary
{
    std::string name;
    std::string source;  // kit instrument name
    int layers = 0;
    int sounds = 0;
    double seconds = 0.0;  // longest sound, after trimming
};

struct BuildReport
{
    std::vector<PieceSummary> pieces;
    size_t sounds = 0;          // entries of the sound table
    size_t secondVersions = 0;  // sounds that carry a compressed second version
    uint64_t xmlBytes = 0;      // offset of the content marker
    uint64_t dataBytes = 0;     // size of the sample data block
    uint64_t fileBytes = 0;
    double kitGainDb = 0.0;  // gain of the whole kit: the map's level, or what its peak gave
    double loudestDb = 0.0;  // the loudest hit as played at velocity 127, mixer at unity
    double seconds = 0.0;    // wall-clock time of the build
    // Recordings left out (skipUnreadable): "<file>: <cause>", one each.
    std::vector<std::string> warnings;
};

// Writes the content file at `outPath`. The file appears only when everything succeeded: it is
// written under a temporary name beside `outPath` and renamed at the end; on failure the
// temporary file is removed and an existing `outPath` is left as it was. False with a message.
bool buildContentFile(const std::string& kitFolder, const PieceMap& map, const std::string& outPath,
                      const BuildOptions& options, BuildReport& report, std::string& error);

// The same from a kit already read.
bool buildContentFile(const HydrogenKit& kit, const PieceMap& map, const std::string& outPath,
                      const BuildOptions& options, BuildReport& report, std::string& error);

}  // namespace bf::kitimport
