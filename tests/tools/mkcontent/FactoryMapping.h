#pragma once
// The plug-in's factory note mapping and blend switches, read from its parameter table: what a
// content file must agree with so that the default mapping plays every piece.
#include "engine/ParameterTable.h"

#include <array>
#include <vector>

namespace bf::kitimport::test {

struct FactoryPiece
{
    int main = -1;             // "Map1_k"
    std::vector<int> aliases;  // "Map2_k", "Map3_k" that are set
};

inline int noteOf(int id)
{
    return static_cast<int>(kParameterTable[id].defaultValue * 128.0f) - 1;
}

inline std::array<FactoryPiece, kNumKitPieces> factoryPieces()
{
    std::array<FactoryPiece, kNumKitPieces> pieces;
    for (int k = 0; k < kNumKitPieces; ++k) {
        pieces[k].main = noteOf(kParamMap1First + k);
        for (int first : {kParamMap2First, kParamMap3First}) {
            if (noteOf(first + k) >= 0) {
                pieces[k].aliases.push_back(noteOf(first + k));
            }
        }
    }
    return pieces;
}

// True for the 1-based mixer channels whose blend ("ComprOn") is on by default.
inline bool blendOnByDefault(int mixer)
{
    return mixer >= 1 && mixer <= kNumMixerChannels &&
           kParameterTable[kParamBlendOn1 + mixer - 1].defaultValue > 0.5f;
}

}  // namespace bf::kitimport::test
