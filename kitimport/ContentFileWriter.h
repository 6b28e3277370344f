#pragma once
// Writes a content file: the definition document, the 8-byte content marker, then the sample
// blocks as signed 16-bit little-endian values, in the order given.
//
// Thread: any.
#include <cstdint>
#include <string>
#include <vector>

namespace bf::kitimport {

inline constexpr unsigned char kContentMarker[8] = {1, 2, 1, 1, 2, 1, 2, 2};

// The file appears at `outPath` only when all of it was written: it is written as
// "<outPath>.part" and renamed at the end; on failure the temporary file is removed and an
// existing `outPath` is left alone. `fileBytes` receives the size. False with a message.
bool writeContentFile(const std::string& outPath, const std::string& xml,
                      const std::vector<const std::vector<int16_t>*>& blocks, uint64_t& fileBytes,
                      std::string& error);

}  // namespace bf::kitimport
