#pragma once
// Writes a tiny Hydrogen-style drum kit (drumkit.xml and short sine-burst WAV files) for
// tests and quick trials. Its instruments carry the names the default piece map asks for,
// so the default map builds a complete 17-piece content file from it in a moment. The
// recordings mix what real kits hold: 48 kHz and 44.1 kHz, mono and stereo, 16 and 24 bits,
// one to three velocity layers, and two alternatives sharing one layer.
//
// Thread: any.
#include <string>

namespace bf::mkcontent {

// Creates `folder` if needed and writes the kit into it. False with a message on failure.
bool writeSyntheticKit(const std::string& folder, std::string& error);

}  // namespace bf::mkcontent
