#pragma once
// Writes the instrument definition document (root `InstDef`) that heads a content file: one
// `Instrument` element per piece with its `Sound` elements, then one `Instrument` element per
// alias note.
//
// Thread: any.
#include "kitimport/PieceMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bf::kitimport {

// One entry of the sound table, in the order the data block stores the sounds.
struct SoundRecord
{
    std::string path;      // file name of the recording (informative in content mode)
    int channels = 0;      // 1 or 2
    uint64_t frames = 0;   // per channel
    int rate = 44100;      // Hz
    uint64_t offset = 0;   // bytes into the sample data block
    int64_t offset1 = -1;  // second version, -1 = none
    double vol = 1.0;      // playback gain
    double maxComp = 1.0;  // blend depth
};

struct PieceRecord
{
    const PieceSpec* spec = nullptr;
    // Upper velocity bound of every layer but the last (which ends at 127), rising, 1..126.
    std::vector<int> layerTops;
    // Per layer (layerTops.size() + 1 of them), indices into the sound table.
    std::vector<std::vector<size_t>> layerSounds;
};

// The document text (UTF-8 XML, never holding a byte 0x01 or 0x02). `comment` (may be
// empty) is written as an XML comment inside the root. A kit with a name adds the root
// attributes Kit, Source and Licence (the last two when not empty), which the plug-in's
// loader passes over and the kit list reads; without a name the root has only V and FromFile.
std::string writeInstDef(const std::vector<PieceRecord>& pieces,
                         const std::vector<SoundRecord>& sounds, const std::string& comment,
                         const KitIdentity& info = {});

// `text` with the five XML special characters escaped and control characters other than
// tab and line feed replaced by '?'.
std::string escapeXml(const std::string& text);

}  // namespace bf::kitimport
