#pragma once
// The main editor's constant tables: every picture by resource name (image table), every page,
// panel and dialog (page table), every widget (control table), and the small style and text
// tables the control factory reads. Indices: images 0..216, pages 0..24, controls 0..580.
//
// Thread: any (read-only data).
#include <cstdint>
#include <string>

namespace bf::editor {

inline constexpr int32_t kImageCount = 217;
inline constexpr int32_t kPageCount = 25;
inline constexpr int32_t kControlCount = 581;
inline constexpr int32_t kParamCount = 167;

// The unscaled editor area (the size of image 0).
inline constexpr int32_t kEditorWidth = 945;
inline constexpr int32_t kEditorHeight = 582;

extern const char* const kImageTable[kImageCount];

struct PageRow
{
    int32_t x, y;
    int32_t width, height;  // 0 or less: the image's size (image 0's without an image)
    int32_t flags;          // low four bits 2: scrolling; 16: an overlay; kPageUnused: no page
    int32_t image;          // image index or −1
};
// A page index whose screen is not part of this editor: neither the page nor its controls
// are created.
inline constexpr int32_t kPageUnused = -1;
inline constexpr int32_t kPageScrolling = 2;
inline constexpr int32_t kPageOverlay = 16;
extern const PageRow kPageTable[kPageCount];

// Widget kinds of the control table (0: an empty row).
enum ControlKind : int32_t
{
    kKindNone = 0,
    kKindLed = 1,
    kKindLedHold = 2,
    kKindLedHighlight = 5,
    kKindPushButton = 6,
    kKindButtonGroup = 9,
    kKindClickArea = 13,
    kKindClicker = 15,
    kKindButtonGroupNormalized = 16,
    kKindNoteKnob = 18,
    kKindDisplayKnob = 19,
    kKindFlash = 22,
    kKindList = 32,
    kKindPicture = 33,
    kKindPictureHidden = 34,
    kKindVerticalSlider = 36,
    kKindHorizontalSlider = 37,
    kKindDropdown = 42,
    kKindDropdownDark = 43,
    kKindFilmstripKnob = 47,
    kKindLabel = 54,
};

struct ControlRow
{
    char text[16];   // initial text of a label
    int32_t kind;    // ControlKind
    int32_t image;   // image index or −1
    int32_t param;   // parameter 0..166 or −1
    int32_t page;    // page index, −1: the frame itself
    int32_t x, y;    // top-left relative to the page
    int32_t frames;  // sub-images stacked vertically in the picture
    int32_t width, height;
    int32_t style;  // button-group row (kinds 9, 16) or list-style row (42, 43), or −1
    int32_t list;   // item-text list (42, 43); 0 on a kind-1 button: starts at 0, no hover
};
extern const ControlRow kControlTable[kControlCount];

struct ButtonGroupRow
{
    int32_t count;        // segments
    int32_t orientation;  // 0 horizontal, 1 vertical
    int32_t perLine;
    int32_t pictures;  // 1: segment k uses image + k
    int32_t dx, dy;
};
inline constexpr int32_t kButtonGroupCount = 5;
extern const ButtonGroupRow kButtonGroups[kButtonGroupCount];

struct ListStyleRow
{
    int32_t textX, textY;  // inset of the value text in the field
    int32_t arrows;        // extra up/down buttons next to a drop-down (no used row has them)
};
inline constexpr int32_t kListStyleCount = 10;
extern const ListStyleRow kListStyles[kListStyleCount];

struct ItemList
{
    int32_t first;  // index into kItemTexts
    int32_t count;
};
inline constexpr int32_t kItemListCount = 4;  // list 0 is empty
extern const ItemList kItemLists[kItemListCount];
extern const char* const kItemTexts[];
// Entry `item` of kItemTexts in `language` (0 en … 5 pt): the outputs, "All" and the bar
// counts are translated, the channel numbers stay; "" outside the table.
std::string itemText(int32_t item, int32_t language);

// Note-name list: entry 0 "NONE", entry k (1..128) note k − 1 as "60 - C3".
inline constexpr int32_t kNoteNameCount = 129;
const char* noteName(int32_t entry);
// The same in `language`: entry 0 is the language's word for "NONE".
const char* noteName(int32_t entry, int32_t language);
// The entry a note control shows for `value`: clamp(int(value × 128), 0, 128) (NaN: 0).
int32_t noteNameEntry(float value);

}  // namespace bf::editor
