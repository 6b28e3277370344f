#pragma once
// What the plug-in learns from the host context and the state streams it is handed.
// Thread: message thread.
#include "engine/Plug.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

// True when the host application behind `context` calls itself `name`.
bool hostNameIs(Steinberg::FUnknown* context, const char* name);

// Reads a state chunk from `stream`: from its current position (or from its start when
// `fromStart`), at most CPlug::kChunkSize bytes, since only those carry values. Returns the
// number of bytes read, 0 when the stream cannot be read.
int32_t readStateChunk(Steinberg::IBStream* stream, bool fromStart,
                       std::array<uint8_t, CPlug::kChunkSize>& chunk);

// The extension after a whole chunk (see engine/StateExtension.h): the bytes from the stream's
// current position on, at most the extension header plus its cap. Empty when there are none.
std::vector<uint8_t> readStateExtension(Steinberg::IBStream* stream);

// The kit a state names: the "KIT " record of its extension; "" (the default kit) for a chunk
// without one, as every project of earlier builds is.
std::string kitOfState(const std::vector<uint8_t>& extension);

// Writes the extension that follows the chunk for a project playing kit `kit` ("" = the
// default kit, which needs none). False when the stream took fewer bytes.
bool writeStateExtension(Steinberg::IBStream* stream, const std::string& kit);

}  // namespace bf
