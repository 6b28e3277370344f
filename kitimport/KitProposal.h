#pragma once
// Which of a Hydrogen kit's instruments feeds each of our pieces: a proposal read from the
// instruments' names (and, for names that say nothing, their MIDI notes), which the user may
// change before the import, and the piece map an import builds from the choice.
//
// Thread: any; plain data.
#include "kitimport/HydrogenKit.h"
#include "kitimport/PieceMap.h"

#include <string>
#include <vector>

namespace bf::kitimport {

// The pieces of an imported kit: those of the default kit, with its names, notes, mixer
// channels, mutes and hi-hat split, so that projects and note mappings play alike.
inline constexpr int kImportPieceCount = 17;

// Piece names, in piece order.
const std::vector<std::string>& importPieceNames();

// One entry per piece: the index of the instrument in kit.instruments, or -1 for none.
using PieceChoice = std::vector<int>;

PieceChoice proposePieces(const HydrogenKit& kit);

// The map of an import: every piece keeps its place (a piece without an instrument stays
// silent), fed by the instrument `choice` names through its id, which `kit` must have made
// unique (see numberInstruments). The kit's name is `name`, its source the Hydrogen kit and
// its author, its licence the kit's. False with a message when no piece has an instrument or
// a choice is out of range.
bool makeImportMap(const HydrogenKit& kit, const PieceChoice& choice, const std::string& name,
                   PieceMap& map, std::string& error);

// Gives every instrument its index as id, so that "#index" names it alone.
void numberInstruments(HydrogenKit& kit);

}  // namespace bf::kitimport
