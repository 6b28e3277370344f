#pragma once
// Names and fixed values of the content file: XML instrument definitions, an eight-byte
// marker, then the sample data block of signed 16-bit little-endian channel-planar values.
#include <cstddef>
#include <cstdint>

namespace bf {

inline constexpr uint8_t kContentMarker[8] = {0x01, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02};
inline constexpr size_t kContentMarkerBytes = sizeof(kContentMarker);

// Content file names in the order they are tried; the index is the content variant.
inline constexpr int kContentVariantCount = 6;
inline constexpr const char* kContentFileNames[kContentVariantCount] = {
    "Boomforge-Content.bfg",    "Boomforge-DE-Content.bfg", "Boomforge-FR-Content.bfg",
    "Boomforge-IT-Content.bfg", "Boomforge-ES-Content.bfg", "Boomforge-PT-Content.bfg",
};

// The definition version this build of the instrument expects.
inline constexpr int32_t kExpectedContentVersion = 210;

// The development definitions inside the developer folder, and the module resource that may
// carry a whole content file.
inline constexpr const char* kDevDefinitionFile = "instdef.xml";
inline constexpr const char* kContentResourceName = "d.bin";

// Definitions longer than this are not a content file: the marker lies too far in (the
// definitions of a full kit take well under a megabyte).
inline constexpr size_t kMaxDefinitionBytes = size_t{64} * 1024 * 1024;

}  // namespace bf
