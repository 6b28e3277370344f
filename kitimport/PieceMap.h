#pragma once
// The piece map: which kit pieces the content file defines, in piece order, and for each its
// mixer channel, notes, source instrument in the Hydrogen kit, playing options and the
// shaping applied to its recordings.
//
// Text format (a `--map` file; the built-in default has the same form), one statement a
// line, '#' starts a comment:
//
//   kit   trim=-66 level=0
//   kit   name="Studio Kit" source="..." licence="GPL-2"
//   piece "Kick" mixer=1 notes=36,33,35 src="Kick" poly=1 fade=150
//   piece "Crash L" mixer=11 notes=49 src="crash16" files="crash1.flac"
//
// Thread: any; plain data.
#include "kitimport/Compressor.h"

#include <string>
#include <string_view>
#include <vector>

namespace bf::kitimport {

struct PieceSpec
{
    std::string name;                // display name, at most 111 characters
    int mixer = 0;                   // 1-based mixer channel
    std::vector<int> notes;          // main note first, then the alias notes; each 0..127
    std::string source;              // kit instrument (see findInstrument); "" = silent
    std::vector<std::string> files;  // only these recordings (file names) of it; empty = all
    bool poly = false;               // hits overlap instead of stopping the previous one
    int fadeMs = -1;                 // fade when stopped, ms; -1 = none written
    std::vector<int> mutes;          // Ids (1-based piece numbers) that a hit stops, at most 10
    int splitCC = -1;                // controller that switches this note between pieces
    std::vector<int> thresholds;     // controller values 0..127, rising
    std::vector<int> targets;        // Ids selected below each threshold, and above the last
    bool blend = false;              // store a compressed second version of every sound
    // thresholdDb relative to the piece's loudest hit; the defaults squash the attack and
    // lift the ring by about 12 dB, as parallel compression of drums does.
    CompressorSettings compressor{-24.0, 4.0, 0.3, 40.0, 12.0, 6.0};
    double maxComp = 1.0;         // blend depth written as MaxComp, 0..1
    double semitones = 0.0;       // transposition
    double lowCutHz = 0.0;        // 0 = none
    double highCutHz = 0.0;       // 0 = none
    double cutSeconds = 0.0;      // 0 = none: the sound ends here ...
    double fadeOutSeconds = 0.1;  // ... after fading out over this time
    double gainDb = 0.0;          // level of this piece
    bool hasTrim = false;         // true: trimDb overrides the kit-wide trim level
    double trimDb = 0.0;
    int line = 0;  // line in the map text, for messages
};

// What the kit list shows of a content file. A map without a name writes none of it, and
// the content file is then exactly what builds before these fields existed wrote.
struct KitIdentity
{
    std::string name;     // the kit's name, also what `boomforge render --kit` takes
    std::string source;   // where the recordings come from; "" = said by the Hydrogen kit
    std::string licence;  // "" = as the Hydrogen kit's drumkit.xml states it
};

struct PieceMap
{
    KitIdentity info;
    double trimDb = -66.0;  // tails end where the sound stays this far below its peak
    double levelDb = 0.0;   // gain of the whole kit
    // When set, the kit's gain is chosen instead so that its loudest hit (velocity 127, mixer
    // at unity) plays at peakDb dBFS.
    bool hasPeak = false;
    double peakDb = 0.0;
    std::vector<PieceSpec> pieces;
};

// Parses and checks a map text. False with "map line N: message" (or a message about the
// map as a whole) in `error`.
bool parsePieceMap(std::string_view text, PieceMap& map, std::string& error);

// The built-in map for the Hydrogen kit "ForzeeStereo" (17 pieces on 13 mixer channels).
std::string_view defaultPieceMapText();

// One line describing how a piece's recordings are shaped ("" when they are used as they are).
std::string describeShaping(const PieceSpec& piece);

}  // namespace bf::kitimport
