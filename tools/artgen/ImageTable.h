#pragma once
// The editor's image table (217 entries) as pictures to paint: one PictureDef per distinct
// resource name, in index order, with the six members of each language group named by their
// suffix rule and stored in their group's order.
// Thread: any.
#include "tools/artgen/Paint.h"

#include <array>
#include <string>
#include <vector>

namespace bf::artgen {

constexpr int kImageCount = 217;

// Storage orders of language groups.
enum class GroupOrder
{
    Standard,  // en, de, fr, it, es, pt
    Flags,     // en, de, fr, es, pt, it (the order of the flag selectors)
    DragDrop   // en, de, fr, es, it, pt
};
const std::array<Lang, kLanguageCount>& groupLanguages(GroupOrder order);

// The member of a group for a language: "stem.png", "stemDE.png", ...; with `englishSuffix`
// the English member is "stemEN.png".
std::string groupMemberName(const std::string& stem, Lang lang, bool englishSuffix);

std::vector<PictureDef> imageTablePictures();

}  // namespace bf::artgen
