// The drum notes the groove library may use (General MIDI drum numbers of the factory mapping).
#pragma once

namespace bf::groovegen {

enum Note : int
{
    kKick = 36,
    kSnare = 38,
    kTomLow = 41,
    kHatClosed = 42,
    kHatHalf = 44,  // half-open
    kTomMid = 45,
    kHatOpen = 46,
    kTomHigh = 48,
    kCrashLeft = 49,
    kRide = 51,
    kChina = 52,
    kRideBell = 53,
    kCrashRight = 57,
    kHatTight = 62,  // closed, tight (stick-like)
    kHatPedal = 65,  // foot chick
};

inline constexpr int kAllowedNotes[] = {kKick,   kSnare,    kTomLow,     kHatClosed, kHatHalf,
                                        kTomMid, kHatOpen,  kTomHigh,    kCrashLeft, kRide,
                                        kChina,  kRideBell, kCrashRight, kHatTight,  kHatPedal};

}  // namespace bf::groovegen
