/*
 * Holds the editor's language and scale tables and the lookups over them: language codes, flag
 * order, group members, translated image names and the stored scale. The language selector holds
 * segment / 128. languageOfFlag maps a segment to a language through kFlagLanguages, and
 * flagValueOfLanguage searches that table the other way. imageName adds a language suffix only to
 * the images in kTranslatedImages. parseScaling turns the scaling file's percent into a factor,
 * plus an index when the percent matches a preset other than 100.
 */
#include "gui/editor/Language.h"

#include "gui/editor/EditorTables.h"
#include "settings/SettingFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace bf::editor {

namespace {

constexpr std::array<const char*, kLanguageCount> kCodes = {"en", "de", "fr", "it", "es", "pt"};
// Language index of flag segment k.
constexpr std::array<int32_t, kLanguageCount> kFlagLanguages = {0, 1, 2, 4, 5, 3};
// kScaleFactors and kScalePercents run in step, entry by entry. parseScaling matches the percents,
// and scaleFactorOfIndex returns the factors.
constexpr std::array<double, kScaleCount> kScaleFactors = {0.8, 1.0, 1.25, 1.5, 1.75, 2.0};
constexpr std::array<long, kScaleCount> kScalePercents = {80, 100, 125, 150, 175, 200};
// These are the percents parseScaling accepts; anything outside them keeps the default 100 %.
constexpr long kMinScalePercent = 50;
constexpr long kMaxScalePercent = 300;

}  // namespace

// clang-format off
const LanguageGroupUse kLanguageGroupUses[kLanguageGroupUseCount] = {
    {169, GroupOrder::Standard, true, 4},
    {175, GroupOrder::Standard, true, 5},
    {181, GroupOrder::Standard, true, 6},
    {151, GroupOrder::Standard, true, 7},
    {157, GroupOrder::Standard, true, 8},
    {187, GroupOrder::Standard, true, 9},
    {121, GroupOrder::Standard, true, 13},
    {115, GroupOrder::Standard, true, 14},
    {109, GroupOrder::Standard, true, 21},
    {133, GroupOrder::Standard, false, 14},
    {133, GroupOrder::Standard, false, 15},
    {133, GroupOrder::Standard, false, 158},
    {139, GroupOrder::Standard, false, 16},
    {139, GroupOrder::Standard, false, 18},
    {139, GroupOrder::Standard, false, 167},
    {139, GroupOrder::Standard, false, 173},
    {145, GroupOrder::Standard, false, 17},
    {145, GroupOrder::Standard, false, 19},
    {145, GroupOrder::Standard, false, 168},
    {145, GroupOrder::Standard, false, 174},
    {163, GroupOrder::Standard, false, 20},
    {163, GroupOrder::Standard, false, 21},
    {163, GroupOrder::Standard, false, 22},
    {193, GroupOrder::Standard, false, 244},
    {58,  GroupOrder::Flags,    false, 181},
    {78,  GroupOrder::DragDrop, false, 0},
    {84,  GroupOrder::Standard, false, 580},
};
// clang-format on

const char* languageCode(int32_t index)
{
    return index >= 0 && index < kLanguageCount ? kCodes[static_cast<size_t>(index)] : nullptr;
}

std::optional<int32_t> languageOfCode(std::string_view code)
{
    // Only exactly two characters are accepted. Both are lowered, so "DE" and "de" each give 1.
    if (code.size() != 2)
        return std::nullopt;
    const char lowered[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
                             static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])))};
    for (int32_t i = 0; i < kLanguageCount; ++i) {
        const char* c = kCodes[static_cast<size_t>(i)];
        if (c[0] == lowered[0] && c[1] == lowered[1])
            return i;
    }
    return std::nullopt;
}

std::optional<int32_t> languageOfFlag(int32_t segment)
{
    if (segment < 0 || segment >= kLanguageCount)
        return std::nullopt;
    // Example: segment 3 gives language 4 (es).
    return kFlagLanguages[static_cast<size_t>(segment)];
}

float flagValueOfLanguage(int32_t index)
{
    // Example: language 3 (it) sits at segment 5, giving 5/128. A language absent from the table
    // gives 0.5, which no segment / 128 equals.
    for (int32_t k = 0; k < kLanguageCount; ++k) {
        if (kFlagLanguages[static_cast<size_t>(k)] == index)
            return static_cast<float>(k) / 128.f;
    }
    return 0.5f;
}

int32_t groupMember(GroupOrder order, int32_t language)
{
    // A bad language yields offset 0, the English member.
    if (language < 0 || language >= kLanguageCount)
        return 0;
    // Member offsets by language index (en, de, fr, it, es, pt).
    static constexpr std::array<int32_t, kLanguageCount> standard = {0, 1, 2, 3, 4, 5};
    // In the flag group, es is third, pt fourth and it fifth, so Flags with language 3 (it) gives
    // offset 5.
    static constexpr std::array<int32_t, kLanguageCount> flags = {0, 1, 2, 5, 3, 4};
    static constexpr std::array<int32_t, kLanguageCount> dragDrop = {0, 1, 2, 4, 3, 5};
    const auto i = static_cast<size_t>(language);
    switch (order) {
        case GroupOrder::Flags:
            return flags[i];
        case GroupOrder::DragDrop:
            return dragDrop[i];
        case GroupOrder::Standard:
            break;
    }
    // Standard order is the identity, so the offset equals the language index.
    return standard[i];
}

const int32_t kTranslatedImages[kTranslatedImageCount] = {
    0,    // start.png: the navigation bar
    1,    // mixer.png
    2,    // grooves.png
    3,    // about.png
    6,    // invert_panning.png
    13,   // boost.png
    38,   // settings_mapping.png
    42,   // btn_settings_clear.png
    43,   // btn_settings_defaults.png
    44,   // btn_settings_load.png
    45,   // btn_settings_save.png
    90,   // settings.png
    91,   // btn_get_drum_module_presets.png
    92,   // btn_hh_pedal_cc.png
    93,   // btn_pedal_close_on_cc.png
    94,   // btn_polypressure_on.png
    95,   // btn_settings_menu_mapping.png
    96,   // btn_settings_menu_edrums.png
    97,   // btn_settings_menu_preferences.png
    98,   // btn_settings_menu_language.png
    107,  // hh_pedal_cc.png
    211,  // btn_MIDI_learn.png
    212,  // btn_MIDI_out.png
};

bool isTranslatedImage(int32_t index)
{
    // This is a linear search over the translated-image list.
    return std::find(std::begin(kTranslatedImages), std::end(kTranslatedImages), index) !=
           std::end(kTranslatedImages);
}

bool isDrawnOverEnglish(int32_t index)
{
    return index == 0 || index == 1 || index == 2 || index == 3 || index == 90;
}

std::string imageName(int32_t index, int32_t language)
{
    if (index < 0 || index >= kImageCount)
        return {};
    std::string name = kImageTable[index];
    static constexpr std::array<const char*, kLanguageCount> suffixes = {"",   "DE", "FR",
                                                                         "IT", "ES", "PT"};
    // English, a language outside 1..5 and an untranslated image all keep the table name.
    // Otherwise the suffix is inserted four characters before the end, ahead of ".png":
    // "mixer.png" in language 1 gives "mixerDE.png".
    if (language <= 0 || language >= kLanguageCount || !isTranslatedImage(index))
        return name;
    name.insert(name.size() - 4, suffixes[static_cast<size_t>(language)]);
    return name;
}

std::optional<double> scaleFactorOfIndex(int32_t index)
{
    if (index < 0 || index >= kScaleCount)
        return std::nullopt;
    return kScaleFactors[static_cast<size_t>(index)];
}

Scaling parseScaling(std::string_view text)
{
    const size_t end = text.find_first_of("\r\n");
    // Only the text before the first line break is parsed. A missing or unreadable number reads as
    // 0, which fails the range check and leaves the default 100 %.
    const long n = ParseScalingPercent(text.substr(0, end)).value_or(0);
    Scaling out;
    if (n < kMinScalePercent || n > kMaxScalePercent)
        return out;
    out.factor = static_cast<double>(n) / 100.0;
    for (int32_t i = 0; i < kScaleCount; ++i) {
        // n == 100 is skipped, so 100 keeps the default index, and an unlisted percent such as 110
        // gives factor 1.1 with index 1. Example: 150 gives factor 1.5 and index 3.
        if (kScalePercents[static_cast<size_t>(i)] == n && n != 100)
            out.index = i;
    }
    return out;
}

}  // namespace bf::editor
