#pragma once
// Review renders, written beside the build's outputs but never embedded: a contact sheet of
// every generated picture and, per language, the dialogs, notices, panels and pages as the
// editor composes them (page picture, overlay, control pictures at their positions).
// Thread: one thread.
#include "tools/artgen/Generator.h"

#include <string>
#include <vector>

namespace bf::artgen {

bool writeReview(const std::string& dir, const std::vector<Output>& outputs, Resources& resources,
                 std::string& error);

}  // namespace bf::artgen
