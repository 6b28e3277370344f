/*
 * Builds the `--help` text: the fixed usage block, then a table made by parsing the built-in piece
 * map, then the map file syntax. Each table row is one piece. `notesText` and `pieceOptions` turn
 * a piece's alias notes and its mutes, split, blend and shaping settings into short phrases. Piece
 * references in the map are 1-based Ids, so both look up names at index Id minus one.
 */
#include "tools/mkcontent/Help.h"

#include "kitimport/PieceMap.h"

#include <cstdio>

namespace bf::mkcontent {
using namespace kitimport;
namespace {

// Mixer channel names, indexed by the 1-based mixer number minus one.
constexpr const char* kMixerNames[13] = {
    "Kick",    "Snare", "Side-Stick", "Hi-Hat cl.", "Hi-Hat op.", "Tom Hi", "Tom Mid",
    "Tom Low", "Ride",  "Bell",       "Crash L",    "Crash R",    "China"};

constexpr const char* kUsage = R"(Usage: mkcontent --kit DIR [--map FILE] -o OUT.bfg [--threads N]
       mkcontent --synthetic DIR
       mkcontent --print-map
       mkcontent --help

Builds the Boomforge content file ("Boomforge-Content.bfg": the instrument definitions as
XML text, the 8-byte content marker, then 16-bit channel-planar sample data) from a Hydrogen
drum kit folder (drumkit.xml and its WAV/FLAC/AIFF recordings) and a piece map.

  --kit DIR        the Hydrogen kit folder, e.g.
                   /usr/share/hydrogen/data/drumkits/ForzeeStereo
  --map FILE       piece map for another kit (syntax below; default: the built-in map)
  -o OUT.bfg       output file; written under a temporary name and renamed when complete,
                   so a failed run never leaves a partial file
  --threads N      worker threads (default: one per processor)
  --synthetic DIR  write a tiny synthetic kit (sine bursts) whose instrument names fit the
                   built-in map, then stop
  --print-map      print the built-in map in map-file syntax

Every recording is resampled to 44.1 kHz (libsoxr, high quality), shaped as the map says,
its silent tail trimmed, and reduced to 16 bits with triangular dither from a fixed seed,
so the same kit and map always give the same bytes. Velocity layers come from the kit's
layers (upper bound = layer max x 127; layers ending at the same velocity become
alternatives); the playback gain of each sound (Vol) carries the kit's instrument and layer
gains. Pieces with blend=1 (by default those on the mixer channels whose compressor blend is
on: Snare, Tom Hi, Tom Mid, Tom Low) also store a second version of every sound: the same hit
through a compressor (peak envelope follower, threshold relative to the piece's loudest hit,
ratio, attack, release, soft knee, make-up gain), which the mixer's blend knob fades in.
The exit status is 0 on success and 1 on any error (missing kit, unreadable audio, bad map).
)";

constexpr const char* kMapSyntax = R"(
Map file syntax (one statement a line, '#' starts a comment; values with spaces in quotes):
  kit   trim=DB level=DB peak=DB
        trim: tails end where the sound stays DB below its peak (default -66);
        level: gain of the whole kit in dB (default 0);
        peak: instead of level, the gain that puts the kit's loudest hit (velocity 127,
              mixer at unity) at DB dBFS (at most 0)
  kit   name="NAME" source="TEXT" licence="TEXT"
        the kit's name, source and licence, written into the content file for the kit
        list (source and licence default to the Hydrogen kit's author and licence); a map
        without a name writes none of them
  piece "Name" mixer=N notes=MAIN[,ALIAS...] src=INSTRUMENT [options]
        one line per piece, in piece order: the n-th piece has Id n
        src: kit instrument name, or the part of it before " (", or #ID (Hydrogen id)
        files="A.flac,B.flac": only these recordings of the instrument (file names)
  options:
        poly=1           hits overlap (0: a new hit stops the previous one)
        fade=MS          fade time when the piece is stopped
        mutes=ID+ID...   pieces that a hit of this one stops (at most 10)
        split=CC thresholds=T1,T2,... targets=ID1,ID2,...
                         the controller switches the note between pieces: below T1 -> ID1,
                         below T2 -> ID2, ..., above the last threshold -> the last ID
        blend=1          store a compressed second version; compressor settings, with
                         their defaults: cthreshold=-24 (dB re the piece's loudest hit)
                         cratio=4 cattack=0.3 (ms) crelease=40 (ms) cknee=6 (dB)
                         cmakeup=12 (dB); maxcomp=1 (blend depth written as MaxComp)
        gain=DB          level of the piece
        trim=DB          this piece's tail trim level
  shaping, to derive a piece the kit lacks from the nearest recording:
        pitch=ST         transpose (semitones; played faster or slower)
        lowcut=HZ highcut=HZ   2nd-order Butterworth filters
        cut=S fadeout=S  end the sound after S seconds, fading out over the last S seconds
  e.g. a splash from a crash:  src="Crash" pitch=7 lowcut=400 cut=1.5 fadeout=1.2
)";

// The first note is the main note, which gets its own column. Only the aliases from the second
// note on are joined with spaces here, and "-" stands for none.
std::string notesText(const PieceSpec& p)
{
    std::string out;
    for (size_t i = 1; i < p.notes.size(); ++i) {
        out += (i > 1 ? " " : "") + std::to_string(p.notes[i]);
    }
    return out.empty() ? "-" : out;
}

std::string pieceOptions(const PieceMap& map, const PieceSpec& p)
{
    std::string out;
    // Parts are joined with "; ", and no separator comes before the first.
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
    if (!p.mutes.empty()) {
        std::string ids;
        for (int id : p.mutes) {
            // Mute Ids are 1-based, so Id 3 names `map.pieces[2]`.
            ids += (ids.empty() ? "" : ", ") + map.pieces[static_cast<size_t>(id - 1)].name;
        }
        add("stops " + ids);
    }
    if (p.splitCC >= 0) {
        std::string split = "CC " + std::to_string(p.splitCC) + ":";
        // Targets are paired with thresholds in order, and targets past the last threshold print
        // as "else". For example, thresholds {30, 90} and targets A, B, C on CC 4 read "CC 4: <30
        // A, <90 B, else C".
        for (size_t i = 0; i < p.targets.size(); ++i) {
            const std::string& target = map.pieces[static_cast<size_t>(p.targets[i] - 1)].name;
            split += i < p.thresholds.size()
                         ? " <" + std::to_string(p.thresholds[i]) + " " + target + ","
                         : " else " + target;
        }
        add(split);
    }
    if (p.blend) {
        add("compressed 2nd version");
    }
    const std::string shaping = describeShaping(p);
    if (!shaping.empty()) {
        add("derived: " + shaping);
    }
    return out;
}

}  // namespace

std::string helpText()
{
    std::string text = kUsage;
    PieceMap map;
    std::string error;
    // If the built-in map fails to parse, the text ends after the usage, with the parser's message
    // and no table or syntax section.
    if (!parsePieceMap(defaultPieceMapText(), map, error)) {
        return text + "\n(built-in map unreadable: " + error + ")\n";
    }
    text +=
        "\nBuilt-in piece map (Hydrogen kit \"ForzeeStereo\", Debian package hydrogen-drumkits):\n"
        "Main notes and aliases are the plug-in's default note mapping. The kit has its own\n"
        "china and splash; only \"Crash R choked\" is derived (the Crash/Ride recording cut\n"
        "short as if grabbed by the hand). Hi-hat pedal: CC 4, 0 = open, 127 = closed.\n\n";
    char line[512];
    // The header uses the same column widths as the rows below, so the columns line up.
    std::snprintf(line, sizeof line, "%-3s %-17s %-14s %-4s %-9s %-4s %-5s %-16s %s\n", "Id",
                  "Piece", "Mixer", "Main", "Aliases", "Poly", "Fade", "Source", "Options");
    text += line;
    for (size_t i = 0; i < map.pieces.size(); ++i) {
        const PieceSpec& p = map.pieces[i];
        // A name follows the number only for mixer numbers up to 13, the size of `kMixerNames`.
        const std::string mixer =
            std::to_string(p.mixer) + " " + (p.mixer <= 13 ? kMixerNames[p.mixer - 1] : "");
        // A negative fade time prints as "-".
        const std::string fade = p.fadeMs >= 0 ? std::to_string(p.fadeMs) : "-";
        // `p.notes.front()` needs every piece to have at least its main note. Rows longer than the
        // 512-byte buffer are cut short by snprintf.
        std::snprintf(line, sizeof line, "%-3zu %-17s %-14s %-4d %-9s %-4s %-5s %-16s %s\n", i + 1,
                      p.name.c_str(), mixer.c_str(), p.notes.front(), notesText(p).c_str(),
                      p.poly ? "yes" : "no", fade.c_str(), p.source.c_str(),
                      pieceOptions(map, p).c_str());
        std::string row = line;
        row.pop_back();  // the line feed
        // The last column is padded to nothing when a piece has no options, so trailing spaces are
        // trimmed from every row.
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    text +=
        "Layers: all of each instrument's velocity layers (5 for most, 3 or 4 for some\n"
        "cymbals). Unused kit instruments: Snare Rimshot, Snare 2 (snares off) and its\n"
        "rimshot, Ride (crashed), Crash/Ride Bell and Bow, Tambourine, Agogo, Stick.\n";
    // The syntax block starts with its own line feed, which sets it apart from the table.
    text += kMapSyntax;
    return text;
}

}  // namespace bf::mkcontent
