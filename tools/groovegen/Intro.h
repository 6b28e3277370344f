// Intros: count-ins and pickups that start a song, in the super-style's feel. They have no
// fills.
#pragma once

#include "Pattern.h"

#include <string_view>

namespace bf::groovegen {

inline constexpr int kIntroCount = 8;

struct IntroItem
{
    std::string_view descriptor;
    int bars;
    Hits hits;
};

// Intro `index` (0..kIntroCount-1) for the feel; not yet humanised.
IntroItem buildIntro(Feel feel, int index);

}  // namespace bf::groovegen
