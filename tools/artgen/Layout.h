#pragma once
// Positions the editor's tables give (page pixels) and the sizes chosen here for the pictures
// that sit at them. Painters draw faces and frames at these places; the review renders put the
// control pictures there.
// Thread: any (constants).
#include "tools/artgen/Style.h"

namespace bf::artgen::layout {

constexpr int kPageWidth = 945;
constexpr int kPageHeight = 582;

// Navigation bar.
constexpr Rect kNavKit{18, 543, 65, 27};
constexpr Rect kNavMixer{340, 535, 102, 37};
constexpr Rect kNavGrooves{499, 535, 102, 37};
constexpr Rect kNavPlay{449, 532, 44, 44};
constexpr Rect kNavSettings{833, 543, 65, 27};
constexpr Rect kNavAbout{909, 545, 23, 22};
constexpr Rect kCloseMixer{912, 72, 12, 12};
constexpr Rect kCloseGrooves{912, 58, 12, 12};

// Mixer: channel i adds 65 i to x.
constexpr double kStrip = 65;
constexpr Rect kLight{39, 102, 28, 27};
constexpr Rect kNameArea{39, 148, 23, 18};
constexpr Rect kPan{24, 192, 56, 14};
constexpr Rect kFader{33, 213, 37, 157};
constexpr Rect kComp{25, 362, 55, 18};
constexpr Rect kKnob{40, 397, 26, 26};
constexpr Rect kOutput{29, 441, 47, 14};
constexpr Rect kMasterFader{878, 213, 37, 157};
constexpr Rect kMasterLight{884, 102, 28, 27};
constexpr Rect kMasterLevel{882, 370, 37, 13};
constexpr Rect kMidiChannel{886, 195, 22, 9};
constexpr Rect kInvertPan{14, 67, 60, 18};
constexpr double kLinkX[5] = {141, 271, 434, 596, 759};
constexpr double kLinkY = 77;
constexpr double kLinkSize = 18;
// Fader handle: the cap fills the top kFaderCap rows of its picture.
constexpr double kFaderHandleHeight = 26;
constexpr double kFaderCap = 18;

// Grooves page.
constexpr Rect kStyleList{41, 102, 217, 316};
constexpr Rect kGrooveList{294, 102, 287, 316};
constexpr Rect kFillList{617, 102, 287, 316};
constexpr Rect kBarsBox{535, 83, 57, 14};
constexpr Rect kPrevItem{589, 246, 21, 16};
constexpr Rect kNextItem{589, 261, 21, 16};
constexpr Rect kVelocity{83, 437, 33, 33};
constexpr double kVelocityStep = 54;
constexpr Rect kComposer{326, 463, 579, 34};
constexpr double kBarWidth = 34;
constexpr Rect kComposerPlay{293, 464, 30, 32};
constexpr Rect kComposerClear{881, 443, 17, 17};
constexpr Rect kComposerUndo{900, 443, 17, 17};
constexpr Rect kGrooveName{369, 446, 500, 12};
constexpr Rect kDragHint{368, 446, 500, 14};
constexpr Rect kFillsHint{634, 201, 250, 60};

// Settings page.
constexpr Rect kSettingsCard{300, 12, 560, 500};
constexpr Rect kMenu{171, 72, 130, 24};
constexpr double kMenuStep = 26;
constexpr Rect kSettingsOk{553, 522, 100, 32};
constexpr Rect kSettingsCancel{665, 522, 100, 32};
constexpr Rect kMidiLearn{189, 528, 110, 26};
constexpr Rect kMidiOut{311, 528, 110, 26};
constexpr Rect kSideClear{717, 63, 120, 18};
constexpr Rect kSideDefaults{717, 83, 120, 18};
constexpr Rect kSideSave{717, 109, 120, 18};
constexpr Rect kSideLoad{717, 129, 120, 18};
constexpr Rect kPresets{570, 153, 130, 34};
constexpr Rect kMappingPanel{317, 24, 384, 496};
constexpr Rect kEdrumsPanel{327, 65, 380, 456};
constexpr Rect kPrefsPanel{309, 78, 410, 416};
constexpr Rect kLanguagePanel{309, 25, 410, 323};

// Dialogs and notices (full-window pictures) and their buttons.
constexpr Rect kOk{427, 307, 100, 32};
constexpr Rect kCancel{539, 307, 100, 32};
constexpr Rect kOkSimple{430, 354, 80, 30};
constexpr Rect kOkSimpleSaving{432, 333, 80, 30};
constexpr Rect kSavingCheckbox{250, 308, 18, 18};
constexpr Rect kNoticeClose{430, 361, 90, 30};
constexpr Rect kContentLink{280, 322, 382, 14};

// First-run language screen and about box.
constexpr Rect kFlag{40, 239, 130, 100};
constexpr double kFlagStep = 146;
constexpr Rect kFlagSmall{45, 53, 100, 72};
constexpr Rect kNext{815, 520, 110, 40};
constexpr Rect kArrow{687, 386, 120, 120};
constexpr Rect kWriteAccess{0, 0, 945, 64};
constexpr Rect kCheckVersion{592, 492, 330, 70};
constexpr Rect kCheckVersionLink{608, 530, 309, 23};

}  // namespace bf::artgen::layout
