#pragma once
// Languages and interface scales of the editor: the language codes, the order of the flags on
// the two language selectors, which member of a six-picture language group each language
// shows, and the rules that read the stored scale.
//
// Language index: 0 en, 1 de, 2 fr, 3 it, 4 es, 5 pt. Scale index: 0 80 %, 1 100 %, 2 125 %,
// 3 150 %, 4 175 %, 5 200 %.
//
// Thread: any (pure functions).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf::editor {

inline constexpr int32_t kLanguageCount = 6;
inline constexpr int32_t kScaleCount = 6;
inline constexpr int32_t kDefaultScaleIndex = 1;

// The storage orders of the groups in the image table.
enum class GroupOrder
{
    Standard,  // en, de, fr, it, es, pt
    Flags,     // en, de, fr, es, pt, it (the flags' order)
    DragDrop,  // en, de, fr, es, it, pt
};

// "en" … "pt"; null outside 0..5.
const char* languageCode(int32_t index);
// The index of a two-letter code (any case), or none.
std::optional<int32_t> languageOfCode(std::string_view code);
// Flag segment k (0..5) → language index; none outside 0..5.
std::optional<int32_t> languageOfFlag(int32_t segment);
// The language selector's value for a language: its flag segment / 128; 0.5 outside 0..5.
float flagValueOfLanguage(int32_t index);
// Offset of a language's member inside a group stored in `order` (English for a bad index).
int32_t groupMember(GroupOrder order, int32_t language);

// A picture of a language group and the page or control that shows it.
struct LanguageGroupUse
{
    int32_t firstImage;  // the group's first image index
    GroupOrder order;
    bool isPage;     // true: `target` is a page index, false: a control index
    int32_t target;  // page or control index
};
inline constexpr int32_t kLanguageGroupUseCount = 27;
extern const LanguageGroupUse kLanguageGroupUses[kLanguageGroupUseCount];
// The about box's version-check picture group.
inline constexpr int32_t kVersionCheckImage = 199;

// The pictures the image table names once that carry words: each exists in every language,
// the English one under the table's name, the others under the name with the group suffix
// before ".png" ("mixer.png", "mixerDE.png", … "mixerPT.png").
inline constexpr int32_t kTranslatedImageCount = 23;
extern const int32_t kTranslatedImages[kTranslatedImageCount];
// The resource name of image `index` as the editor shows it in `language`: the table's name,
// or for a translated picture the member of that language (the table's name for English or
// a bad language). Empty outside the image table.
std::string imageName(int32_t index, int32_t language);
bool isTranslatedImage(int32_t index);
// A translated full-window picture (the main pages, the settings page, the about box): its
// members other than English hold only the pixels that differ from the English picture, the
// rest transparent, and are drawn over it.
bool isDrawnOverEnglish(int32_t index);

// Scale index → factor: 0.8, 1, 1.25, 1.5, 1.75, 2; none outside 0..5.
std::optional<double> scaleFactorOfIndex(int32_t index);

struct Scaling
{
    int32_t index = kDefaultScaleIndex;
    double factor = 1.0;
};
// The first line of the scaling file: its leading number n; 50 ≤ n ≤ 300 gives factor n / 100
// and the index of 80, 125, 150, 175 or 200 (any other n: index 1); anything else 100 %.
Scaling parseScaling(std::string_view text);

}  // namespace bf::editor
