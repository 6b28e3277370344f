// The built-in piece map for the Hydrogen kit "ForzeeStereo" (Debian package
// hydrogen-drumkits). It is the same text a --map file holds; `mkcontent --help` prints it.
#include "kitimport/PieceMap.h"

namespace bf::kitimport {

std::string_view defaultPieceMapText()
{
    // Piece order fixes the Ids (1..17) that mutes and the hi-hat split refer to, and the
    // pedal settings of the plug-in always act on the sixth piece: the open hi-hat, whose note
    // the pedal controller (CC 4, 0 = open, 127 = closed) switches between open, half-open
    // and closed. Main notes and aliases are the plug-in's default note mapping.
    // Snare and toms sit on the mixer channels whose compressor blend is on by default, so
    // they carry a compressed second version.
    // Headroom: the kit's loudest hit (the kick) is put at -8.5 dBFS with the mixer at unity.
    // The mixer's defaults lift the kick's channel by 3.1 dB, so it plays at about -5.4 dBFS,
    // and the shipped grooves, where hits overlap, peak at -2 dBFS or below.
    return R"(# Default piece map: Hydrogen kit "ForzeeStereo" -> 17 pieces on 13 mixer channels.
kit   trim=-60 peak=-8.5
piece "Kick"             mixer=1  notes=36,33,35 src="Kick"            poly=1 fade=150
piece "Snare"            mixer=2  notes=38,39,40 src="Snare"           poly=1 fade=150 blend=1
piece "Side-Stick"       mixer=3  notes=37       src="Rim Click"       poly=1 fade=100
piece "Hi-Hat closed"    mixer=4  notes=42,62,63 src="Hi-Hat Closed"   fade=60  mutes=5+6
piece "Hi-Hat half open" mixer=5  notes=44,61    src="Hi-Hat Semiopen" fade=80  mutes=6
piece "Hi-Hat open"      mixer=5  notes=46,60    src="Hi-Hat Open"     fade=80  split=4 thresholds=40,95 targets=6,5,4
piece "HH pedal chick"   mixer=4  notes=65       src="Hi-Hat Pedal"    fade=60  mutes=5+6
piece "Tom Hi"           mixer=6  notes=48,50    src="Tom High"        poly=1 fade=150 blend=1
piece "Tom Mid"          mixer=7  notes=45,47    src="Tom Mid"         poly=1 fade=150 blend=1
piece "Tom Low"          mixer=8  notes=41,43    src="Tom Low"         poly=1 fade=150 blend=1
piece "Ride"             mixer=9  notes=51       src="Ride Bow"        poly=1 fade=200
piece "Bell"             mixer=10 notes=53       src="Ride Bell"       poly=1 fade=200
piece "Crash L"          mixer=11 notes=49       src="Crash"           poly=1 fade=150
piece "Crash R"          mixer=12 notes=57       src="Crash/Ride"      poly=1 fade=150
piece "Crash R choked"   mixer=12 notes=58       src="Crash/Ride"      fade=60 mutes=14 cut=0.45 fadeout=0.35
piece "China"            mixer=13 notes=52       src="China"           poly=1 fade=150
piece "Splash"           mixer=13 notes=55       src="Splash"          poly=1 fade=150
)";
}

}  // namespace bf::kitimport
