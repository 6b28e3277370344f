// The page table and the small style and text tables of the control factory.
#include "gui/editor/EditorTables.h"
#include "gui/editor/Texts.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace bf::editor {

// clang-format off
const PageRow kPageTable[kPageCount] = {
    //  x    y  width height flags        image
    { 41, 102, 217, 316, 18, -1},             // 0 style list scroll area (on page 12)
    {294, 102, 287, 316, 18, -1},             // 1 groove list scroll area
    {617, 102, 287, 316, 18, -1},             // 2 fill list scroll area
    {  0,   0,   0,   0, kPageUnused, -1},    // 3
    {  0,   0,   0,   0, 16, 169},            // 4 dialog: remove a note
    {  0,   0,   0,   0, 16, 175},            // 5 dialog: reset the mapping
    {  0,   0,   0,   0, 16, 181},            // 6 dialog: a main note is empty
    {  0,   0,   0,   0, 16, 151},            // 7 notice: do not save while settings are open
    {  0,   0,   0,   0, 16, 157},            // 8 notice: sample rate too low
    {  0,   0,   0,   0, 16, 187},            // 9 dialog: duplicate notes
    {  0,   0,   0,   0,  0,   1},            // 10 main page: mixer
    {  0,   0,   0,   0,  0,   0},            // 11 main page: drum kit
    {  0,   0,   0,   0,  0,   2},            // 12 main page: grooves
    {  0,   0,   0,   0,  0, 121},            // 13 notice: content file missing
    {  0,   0,   0,   0,  0, 115},            // 14 notice: content file of the wrong version
    {317,  24,   0,   0, 16,  38},            // 15 settings panel: note mapping
    {327,  65,   0,   0, 16, 107},            // 16 settings panel: e-drums
    {309,  78, 410, 416, 16, -1},             // 17 settings panel: preferences
    {309,  25, 410, 323, 16, -1},             // 18 settings panel: language
    {  0,   0,   0,   0,  0,  76},            // 19 first-run language screen
    {  0,   0,   0,   0,  0,  90},            // 20 settings page
    {  0,   0,   0,   0,  0, 109},            // 21 dialog: clear the mapping
    {  0,   0,   0,   0, kPageUnused, -1},    // 22
    {  0,   0,   0,   0, kPageUnused, -1},    // 23
    {  0,   0,   0,   0, kPageUnused, -1},    // 24
};

const ButtonGroupRow kButtonGroups[kButtonGroupCount] = {
    // count orientation perLine pictures  dx  dy
    {3, 0, 33, 1,  54, 18},  // 0 groove velocity selector
    {6, 0,  6, 1, 146,  0},  // 1 first-run language flags
    {4, 1,  4, 1,   0, 26},  // 2 settings menu
    {6, 1,  6, 1,   0, 46},  // 3 scale selector
    {6, 0,  3, 1, 113, 85},  // 4 settings language flags
};

const ListStyleRow kListStyles[kListStyleCount] = {
    {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0},
    {2, -2, 0},  // 7 mixer outputs
    {5, 1, 0},   // 8 MIDI input channel
    {1, -4, 0},  // 9 groove bars
};
// clang-format on

const char* const kItemTexts[] = {
    "Out 1",  "Out 2",  "Out 3",  "Out 4",  "Out 5",  "Out 6",  "Out 7", "Out 8", "All",
    "1",      "2",      "3",      "4",      "5",      "6",      "7",     "8",     "9",
    "10",     "11",     "12",     "13",     "14",     "15",     "16",    "1 Bar", "2 Bars",
    "3 Bars", "4 Bars", "5 Bars", "6 Bars", "7 Bars", "8 Bars",
};

const ItemList kItemLists[kItemListCount] = {{0, 0}, {0, 8}, {8, 17}, {25, 8}};

namespace {

// Where the translated entries of kItemTexts lie.
constexpr int32_t kFirstOutputItem = 0;
constexpr int32_t kOutputItems = 8;
constexpr int32_t kAllChannelsItem = 8;
constexpr int32_t kFirstBarsItem = 25;
constexpr int32_t kBarsItems = 8;
constexpr int32_t kItemTextCount = 33;

}  // namespace

std::string itemText(int32_t item, int32_t language)
{
    if (item < 0 || item >= kItemTextCount)
        return {};
    if (item >= kFirstOutputItem && item < kFirstOutputItem + kOutputItems)
        return uiText(TextId::Output, language, std::to_string(item - kFirstOutputItem + 1));
    if (item == kAllChannelsItem)
        return uiText(TextId::AllChannels, language);
    if (item == kFirstBarsItem)
        return uiText(TextId::OneBar, language);
    if (item > kFirstBarsItem && item < kFirstBarsItem + kBarsItems)
        return uiText(TextId::Bars, language, std::to_string(item - kFirstBarsItem + 1));
    return kItemTexts[item];
}

namespace {

std::array<std::array<char, 16>, kNoteNameCount> makeNoteNames()
{
    static const char* const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    std::array<std::array<char, 16>, kNoteNameCount> out{};
    std::snprintf(out[0].data(), out[0].size(), "NONE");
    for (int32_t note = 0; note < 128; ++note)
        std::snprintf(out[note + 1].data(), out[note + 1].size(), "%d - %s%d", note,
                      names[note % 12], note / 12 - 2);
    return out;
}

}  // namespace

const char* noteName(int32_t entry)
{
    static const auto names = makeNoteNames();
    if (entry < 0 || entry >= kNoteNameCount)
        entry = 0;
    return names[static_cast<size_t>(entry)].data();
}

const char* noteName(int32_t entry, int32_t language)
{
    if (entry > 0 && entry < kNoteNameCount)
        return noteName(entry);
    return uiText(TextId::NoNote, language);
}

int32_t noteNameEntry(float value)
{
    if (!(value > 0.f))
        return 0;
    const float scaled = value * 128.f;
    return scaled >= 128.f ? 128 : static_cast<int32_t>(scaled);
}

}  // namespace bf::editor
