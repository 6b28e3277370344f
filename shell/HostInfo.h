#pragma once
// What the plug-in learns from the host context and the state streams it is handed.
// Thread: message thread.
#include "engine/Plug.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

#include <array>
#include <cstdint>

namespace bf {

// True when the host application behind `context` calls itself `name`.
bool hostNameIs(Steinberg::FUnknown* context, const char* name);

// Reads a state chunk from `stream`: from its current position (or from its start when
// `fromStart`), at most CPlug::kChunkSize bytes, since only those carry values. Returns the
// number of bytes read, 0 when the stream cannot be read.
int32_t readStateChunk(Steinberg::IBStream* stream, bool fromStart,
                       std::array<uint8_t, CPlug::kChunkSize>& chunk);

}  // namespace bf
