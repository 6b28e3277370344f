// libFuzzer target: the groove catalogue loader and resolving. The input is the catalogue
// document up to its first zero byte; the bytes after it are the MIDI block.
#include "grooves/GrooveLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Splits the input at its first zero byte: for "ab\0xyz" (size 6), textSize is 2, block points at
// 'x' and blockSize is 6 - 2 - 1 = 3. Without a zero byte, the whole input is the document, block
// is null and blockSize is 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    const uint8_t* block = zero != nullptr ? zero + 1 : nullptr;
    const size_t blockSize = zero != nullptr ? size - textSize - 1 : 0;

    bf::GrooveLibrary library;
    library.loadFromMemory(std::string_view(reinterpret_cast<const char*>(data), textSize), block,
                           blockSize);

    // Every level by count and name, every groove and fill whole, cut and shifted.
    bf::GrooveSlot slot;
    // The first call runs on a slot whose indices have not been set yet; the loops below then set
    // them one level at a time.
    library.resolveAs(bf::GrooveSlot::kSuperStyle, true, slot);
    const auto& superStyles = library.superStyles();
    // The caps of 8 super styles, 8 styles, 16 grooves and 16 fills bound each run, however many
    // items a catalogue declares.
    for (size_t s = 0; s < superStyles.size() && s < 8; ++s) {
        slot.superStyle = static_cast<int32_t>(s);
        library.resolveAs(bf::GrooveSlot::kStyle, true, slot);
        library.resolveAs(bf::GrooveSlot::kSuperStyle, false, slot);
        for (size_t t = 0; t < superStyles[s].styles.size() && t < 8; ++t) {
            slot.style = static_cast<int32_t>(t);
            library.resolveAs(bf::GrooveSlot::kGroove, true, slot);
            const auto& grooves = superStyles[s].styles[t].grooves;
            for (size_t g = 0; g < grooves.size() && g < 16; ++g) {
                slot.groove = static_cast<int32_t>(g);
                // Bar counts of one, zero and a negative value run next to the whole item. A
                // velocity offset of 200 is applied only for the one-bar cut, so shifted
                // velocities are tried on a short item.
                for (int32_t bars : {bf::GrooveSlot::kWholeItem, 1, 0, -3}) {
                    slot.bars = bars;
                    slot.velocityOffset = bars == 1 ? 200 : 0;
                    library.resolveAs(bf::GrooveSlot::kGroove, false, slot);
                    // A groove that is found must point into the block handed to loadFromMemory. A
                    // rawData outside [block(), block() + blockSize()) stops the run.
                    if (slot.found && slot.rawData != nullptr &&
                        (slot.rawData < library.block() ||
                         slot.rawData >= library.block() + library.blockSize()))
                        __builtin_trap();
                }
                for (size_t f = 0; f < grooves[g].fills.size() && f < 16; ++f) {
                    slot.fill = static_cast<int32_t>(f);
                    library.resolveAs(bf::GrooveSlot::kFill, false, slot);
                }
            }
        }
    }
    return 0;
}
