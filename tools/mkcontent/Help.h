#pragma once
// The text of `mkcontent --help`: usage, options, the map file syntax and the built-in piece
// map as a table (generated from the map itself, so the two never disagree).
//
// Thread: any.
#include <string>

namespace bf::mkcontent {

std::string helpText();

}  // namespace bf::mkcontent
