// libFuzzer target: the RIFF wave reader on arbitrary bytes, decoding what it accepts.
#include "content/RiffReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::MemorySampleSource source({data, size});
    const auto format = bf::readWaveFormat(source);
    if (!format || format->bitsPerSample != 16)
        return 0;
    // The frame count follows from the data chunk, which the reader cuts to the input.
    const uint64_t frames = format->dataSize / 2 / format->channels;
    auto one = std::make_unique<float[]>(frames + 1);
    auto two = std::make_unique<float[]>(frames + 1);
    bf::decodeWave16(source, *format, static_cast<int32_t>(frames), one.get(), two.get());
    return 0;
}
