// CGui: the pages of the page table and the generic control factory of the control table.
#include "engine/ParameterTable.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/ExactClicker.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/OrvKnobs.h"
#include "gui/widgets/OrvSliders.h"
#include "gui/widgets/Pane.h"
#include "gui/widgets/ScrollView1.h"
#include "gui/widgets/ViewContainer1.h"
#include "platform/EmbeddedResources.h"

#include <algorithm>

namespace bf {

using namespace editor;

namespace {

constexpr int32_t kScrollViewStyle = 66;
constexpr CCoord kScrollbarWidth = 16;
const CColor kScrollerColor(0x55, 0x59, 0x60, 255);
constexpr int32_t kVerticalSliderStyleBit = 5;
constexpr int32_t kHorizontalSliderStyle = 4;
constexpr int32_t kMixerLabelWidth = 40;
constexpr int32_t kMixerLabelHeight = 14;
// The scroll areas of the browser lists lie on the grooves page.
constexpr int32_t kScrollAreaCount = 3;

// True only for indices 0 to kParamCount - 1. Rows whose param is negative fail this check, so
// they join no parameter list and get no default value.
bool validParam(int32_t param)
{
    return param >= 0 && param < kParamCount;
}

// When the picture is loaded, the rect takes the picture's width and the height of one frame, with
// frames clamped to at least 1. For example, a 120-pixel-high strip with 4 frames gives a
// 30-pixel-high rect. An unloaded or null picture falls back to the row's own size.
CRect pictureRect(const ControlRow& row, CBitmap* picture)
{
    if (picture != nullptr && picture->isLoaded()) {
        const CCoord height = picture->getHeight() / std::max(row.frames, 1);
        return CRect(row.x, row.y, row.x + picture->getWidth(), row.y + height);
    }
    return CRect(row.x, row.y, row.x + row.width, row.y + row.height);
}

CRect sizedRect(const ControlRow& row)
{
    return CRect(row.x, row.y, row.x + row.width, row.y + row.height);
}

}  // namespace

// A negative page index, as used by controls placed on the frame itself, gets image 0. An index
// past the table gets null.
CBitmap* CGui::pagePicture(int32_t pageIndex) const
{
    if (pageIndex < 0)
        return image(0);
    if (pageIndex >= kPageCount)
        return nullptr;
    return image(pageImage(pageIndex));
}

// A language group that targets this page overrides the table's image. Its image is firstImage
// plus the current language's member in the group's order. Only the first matching group counts.
// Returns -1 for an index outside the table.
int32_t CGui::pageImage(int32_t pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= kPageCount)
        return -1;
    for (const LanguageGroupUse& use : kLanguageGroupUses)
        if (use.isPage && use.target == pageIndex)
            return use.firstImage + groupMember(use.order, languageIndex);
    return kPageTable[pageIndex].image;
}

CPoint CGui::imageSize(int32_t index) const
{
    // The size from the PNG header, so that a page can be sized before its picture is decoded.
    if (index >= 0 && index < kImageCount) {
        // The PNG check runs only on the embedded bytes. Anything that fails it falls through to
        // decoding the bitmap further down.
        if (const auto bytes = platform::findEmbeddedResource(kImageTable[index], "BIN")) {
            static const uint8_t kSignature[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
            const auto& b = *bytes;
            // At least 24 bytes are needed: the 16-byte fixed start compared here, then 32-bit
            // width and height.
            if (b.size() >= 24 &&
                std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) {
                // Reads a 32-bit big-endian number. For example, the bytes 00 00 02 D0 give 720.
                const auto be32 = [&](size_t at) {
                    return (static_cast<uint32_t>(b[at]) << 24) |
                           (static_cast<uint32_t>(b[at + 1]) << 16) |
                           (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
                };
                const uint32_t width = be32(16);
                const uint32_t height = be32(20);
                // Zero or out-of-range sizes from a bad header are not trusted. The decoded
                // bitmap's size is used instead.
                if (width > 0 && height > 0 && width <= 32767 && height <= 32767)
                    return CPoint(width, height);
            }
        }
    }
    // The fallback decodes the picture. A missing image yields 0 by 0, which createPages then
    // replaces with the editor's size.
    CBitmap* picture = image(index);
    return picture != nullptr ? picture->getSize() : CPoint(0, 0);
}

void CGui::preparePage(int32_t pageIndex)
{
    // A page's picture is set when the page is first shown.
    CViewContainer* container = page(pageIndex);
    // The low four bits of the flags hold the page's kind. Scrolling pages never get a background;
    // they stay transparent over the picture behind them. A page that already has a background is
    // skipped, so the picture is set only once.
    if (container == nullptr || container->getBackground() != nullptr ||
        (kPageTable[pageIndex].flags & 15) == kPageScrolling)
        return;
    if (CBitmap* picture = pagePicture(pageIndex))
        container->setBackground(picture);
}

// Every slot is cleared first, so rows marked unused stay null. Size comes from the row, else from
// its picture's PNG header, else the editor size. Each built page is marked visible.
void CGui::createPages()
{
    for (int32_t p = 0; p < kPageCount; ++p) {
        const PageRow& row = kPageTable[p];
        pages_[static_cast<size_t>(p)] = nullptr;
        pageVisible_[static_cast<size_t>(p)] = 0;
        if (row.flags == kPageUnused)
            continue;
        CCoord width = row.width;
        CCoord height = row.height;
        if (width <= 0 || height <= 0) {
            // A row without its own image is sized from image 0.
            const CPoint size = imageSize(row.image >= 0 ? pageImage(p) : 0);
            width = size.x > 0 ? size.x : kEditorWidth;
            height = size.y > 0 ? size.y : kEditorHeight;
        }
        CCoord left = row.x;
        CCoord top = row.y;
        // Both coordinates negative means centred. For example, a 400-pixel-wide page in an
        // 800-pixel-wide editor gets left 200.
        if (row.x < 0 && row.y < 0) {
            left = (kEditorWidth - width) / 2;
            top = (kEditorHeight - height) / 2;
        }
        const CRect rect(left, top, left + width, top + height);
        CViewContainer* container = nullptr;
        if ((row.flags & 15) == kPageScrolling) {
            // The scrolled content starts at the visible size; the scroll view is told nothing
            // larger here.
            auto* scroll = new CScrollView1(rect, CRect(0, 0, width, height), kScrollViewStyle,
                                            kScrollbarWidth, nullptr);
            // A quiet bar on the page's dark wells.
            scroll->getScrollbarDrawer().fillColor = kScrollerColor;
            scroll->getScrollbarDrawer().frameColor = kScrollerColor;
            container = scroll;
            // The page picture behind shows through.
            container->setTransparency(true);
        } else {
            // The picture comes when the page is first shown (preparePage).
            container = new CViewContainer1(rect, nullptr);
            if (row.image < 0)
                container->setTransparency(true);
        }
        pages_[static_cast<size_t>(p)] = container;
        pageVisible_[static_cast<size_t>(p)] = 1;
    }
    // The browser's scroll areas live on the grooves page.
    if (CViewContainer* grooves = page(kPageGrooves)) {
        // Pages 0 to kScrollAreaCount - 1 are the scroll areas. The parent takes an extra
        // reference and pages_ keeps the one from creation. If addView fails, forget undoes the
        // extra reference.
        for (int32_t p = 0; p < kScrollAreaCount; ++p) {
            if (CViewContainer* area = page(p)) {
                area->remember();
                if (!grooves->addView(area))
                    area->forget();
            }
        }
    }
}

// This fills each control's record and parameter list, then builds and places its widget only when
// a frame exists and the control's page was built. Every slot and record is reset first, so a
// skipped control is left with a null view.
void CGui::createControls()
{
    for (int32_t i = 0; i < kControlCount; ++i) {
        const ControlRow& row = kControlTable[i];
        ControlRecord& record = controlRecords[i];
        record = ControlRecord();
        views_[static_cast<size_t>(i)] = nullptr;
        if (row.kind == kKindNone)
            continue;
        // 1. Parameter lists (kept across reopening: a control joins its list once).
        if (paramOfControl[i] != row.param) {
            paramOfControl[i] = row.param;
            if (validParam(row.param))
                paramControls[static_cast<size_t>(row.param)].add(i);
        }
        record.type = row.kind;
        // 2. Without a frame only the tables are filled.
        if (frame == nullptr)
            continue;
        // Controls of pages this editor does not build are not created either.
        if (row.page >= 0 && page(row.page) == nullptr)
            continue;
        // 3.-4.
        CView* view = createControl(i, row);
        views_[static_cast<size_t>(i)] = view;
        // The record's container is the row's page index, which is -1 for controls on the frame.
        record.container = row.page;
        // 5. Reset-to-default restores the parameter's default.
        if (auto* c = dynamic_cast<CControl*>(view); c != nullptr && validParam(row.param))
            c->setDefaultValue(kParameterTable[row.param].defaultValue);
    }
}

// Chooses the widget by the row's kind. Kinds that the user moves directly (clicker, sliders,
// filmstrip and text knobs, some LEDs) get record.present set. A kind with no case returns null
// and so gets no view.
CView* CGui::createControl(int32_t index, const ControlRow& row)
{
    CBitmap* picture = image(row.image);
    ControlRecord& record = controlRecords[index];
    switch (row.kind) {
        case kKindLed:
        case kKindLedHold:
        case kKindLedHighlight:
        case kKindPushButton:
        case kKindClickArea:
            return createButton(index, row, picture);
        case kKindButtonGroup:
        case kKindButtonGroupNormalized:
            return createButtonGroup(index, row, picture);
        case kKindClicker: {
            record.present = 1;
            // The clicker draws with image 0, not the row's image.
            return new CExactClicker(sizedRect(row), this, index, image(0));
        }
        case kKindNoteKnob:
        case kKindDisplayKnob:
        case kKindFlash:
        case kKindFilmstripKnob:
            return createKnob(index, row, picture);
        case kKindPicture:
        case kKindPictureHidden: {
            CRect rect = sizedRect(row);
            // A picture row without a size of its own takes its picture's size.
            if ((row.width < 1 || row.height < 1) && picture != nullptr)
                rect = CRect(CPoint(row.x, row.y), picture->getSize());
            auto* pane = new CPane(rect, picture);
            pane->setListener(this);
            pane->setTag(index);
            pane->setTransparency(true);
            if (row.kind == kKindPictureHidden)
                pane->setVisible(false);
            return pane;
        }
        case kKindVerticalSlider: {
            record.present = 1;
            // The vertical handle travels from row.y to the bottom minus the handle's height. For
            // example, y 100, height 200 and a 20-pixel handle give a range of 100 to 280.
            const CCoord handle = picture != nullptr ? picture->getHeight() : 0;
            // Handle travel in the page's coordinates.
            return new COrvVerticalSlider(sizedRect(row), this, index, row.y,
                                          static_cast<int32_t>(row.y + row.height - handle),
                                          picture, nullptr, CPoint(0, 0), kVerticalSliderStyleBit);
        }
        case kKindHorizontalSlider: {
            record.present = 1;
            const CCoord handle = picture != nullptr ? picture->getWidth() : 0;
            return new COrvHorizontalSlider(sizedRect(row), this, index, row.x,
                                            static_cast<int32_t>(row.x + row.width - handle),
                                            picture, nullptr, CPoint(0, 0), kHorizontalSliderStyle);
        }
        case kKindDropdown:
        case kKindDropdownDark:
            return createDropdown(index, row);
        case kKindLabel:
            return createLabel(index, row, picture);
        case kKindList:
            return createBrowserList(index, row);
        default:
            // Kinds without a widget in this editor.
            return nullptr;
    }
}

// A click area has no picture and keeps the row's own rect. All other kinds are sized from one
// frame of their picture.
CView* CGui::createButton(int32_t index, const ControlRow& row, CBitmap* picture)
{
    ControlRecord& record = controlRecords[index];
    const CRect rect = row.kind == kKindClickArea ? sizedRect(row) : pictureRect(row, picture);
    auto* led = new CLed(0, rect, this, index, row.kind == kKindClickArea ? nullptr : picture);
    switch (row.kind) {
        case kKindLed:
        case kKindLedHold:
            // An LED with item list 0 just starts at 0. LEDs with a list are instead counted as
            // present.
            if (row.list == 0)
                led->setValue(0.f);
            else
                record.present = 1;
            led->holdUntilUp = row.kind == kKindLedHold;
            break;
        case kKindLedHighlight:
            // The highlight LED takes no mouse input at all: it has an empty mouseable area and is
            // only set from code.
            led->setMouseEnabled(false);
            led->setMouseableArea(CRect());
            led->setValue(0.f);
            record.present = 1;
            break;
        case kKindPushButton:
            led->style = row.frames == 1 ? 2 : 0;
            led->holdUntilUp = true;
            led->handCursor = row.style == 1;
            // A pictured push button reads 1 at each press (see pressed()).
            if (picture != nullptr)
                led->setValue(0.f);
            break;
        case kKindClickArea:
            led->noEditGesture = true;
            break;
        default:
            break;
    }
    return led;
}

// A style outside kButtonGroups creates nothing. Member 0 sits at the owner's origin, and members
// 1 to count - 1 are moved relative to it.
CView* CGui::createButtonGroup(int32_t index, const ControlRow& row, CBitmap* picture)
{
    if (row.style < 0 || row.style >= kButtonGroupCount)
        return nullptr;
    const ButtonGroupRow& group = kButtonGroups[row.style];
    const CRect rect = pictureRect(row, picture);
    auto* owner =
        new CLed(0, rect, this, index, picture, group.count, group.orientation == 0 ? 0 : 90, 0);
    if (row.kind == kKindButtonGroupNormalized)
        owner->setNormalized(true);
    if (row.param < 0)
        owner->noEditGesture = true;
    CCoord x = 0;
    CCoord y = 0;
    int32_t onLine = 1;
    for (int32_t k = 1; k < group.count; ++k) {
        // Groups with one picture per member take consecutive images after the row's own image.
        if (group.pictures == 1)
            owner->setImage(k, image(row.image + k), row.frames);
        // In a horizontal group x steps by dx and wraps after perLine members. With perLine 3, dx
        // 20 and dy 30, members 1 and 2 sit at x 20 and 40, and member 3 wraps to (0, 30).
        if (group.orientation == 0) {
            x += group.dx;
            if (onLine == group.perLine) {
                x = 0;
                y += group.dy;
                onLine = 0;
            }
            ++onLine;
        } else {
            x = 0;
            // In a vertical group member k sits k times dy down, with x always 0.
            y = static_cast<CCoord>(k) * group.dy;
        }
        owner->moveChild(k, x, y);
    }
    return owner;
}

CView* CGui::createKnob(int32_t index, const ControlRow& row, CBitmap* picture)
{
    ControlRecord& record = controlRecords[index];
    // The filmstrip knob is square, using the picture's width. Its frame height is the strip's
    // height divided by the frames. For example, a 4000-pixel strip with 100 frames gives 40.
    // Without a picture the frame height equals the width.
    if (row.kind == kKindFilmstripKnob) {
        record.present = 1;
        const CCoord width = picture != nullptr ? picture->getWidth() : row.width;
        const CCoord frameHeight =
            picture != nullptr ? picture->getHeight() / std::max(row.frames, 1) : width;
        auto* knob = new CAnimKnobOrv(CRect(row.x, row.y, row.x + width, row.y + width), this,
                                      index, row.frames, frameHeight, picture);
        // Shift keeps the knob's own range (200 pixels end to end) rather than the toolkit's
        // 1.5 times finer default.
        knob->setZoomFactor(1.f);
        return knob;
    }
    // Text knobs redraw over their page's picture, so that picture is passed as the background.
    CBitmap* background = pagePicture(row.page);
    if (row.kind == kKindFlash) {
        auto* flash = new COrvTextKnob(pictureRect(row, picture), this, index, background);
        flash->stepStrip = picture;
        flash->stepHeight = picture != nullptr ? static_cast<int32_t>(picture->getHeight()) /
                                                     std::max(row.frames, 1)
                                               : 0;
        // The flash knob has one step per frame beyond the first, and shows no text. It is not
        // marked present.
        flash->setSteps(true, row.frames - 1);
        flash->showText = false;
        return flash;
    }
    record.present = 1;
    auto* knob = new COrvTextKnob(sizedRect(row), this, index, background);
    knob->setFont(font(kFontHi));
    // One wheel notch moves the value by 1/128 of its range.
    knob->setWheelInc(1.f / 128.f);
    knob->wheelEnabled = true;
    knob->sensitivity = 0.33f;
    knob->textOffset = CPoint(5, -1);
    return knob;
}

CView* CGui::createDropdown(int32_t index, const ControlRow& row)
{
    auto* list = new CDropdownLst(sizedRect(row), this, index);
    // The dark box draws itself: hidden (the bars choice of an intro style) it leaves the page
    // as it is instead of an empty box drawn into the page picture.
    if (row.kind != kKindDropdownDark)
        list->setBackground(image(row.image));
    // List 0 means no items. The item texts are read in the editor's current language when the
    // control is built.
    if (row.list > 0 && row.list < kItemListCount) {
        const ItemList& items = kItemLists[row.list];
        for (int32_t i = 0; i < items.count; ++i)
            list->addItem(itemText(items.first + i, languageIndex).c_str());
    }
    if (row.style >= 0 && row.style < kListStyleCount)
        list->setTextOffset(kListStyles[row.style].textX, kListStyles[row.style].textY);
    list->setFonts(font(kFontWhite), font(kFontHi));
    if (row.image < 0) {
        // A box drawn in the colour of the list pictures, wide enough for "All" in every
        // language.
        list->setFillColor(CColor(0x12, 0x13, 0x16, 255));
        list->setFrameColor(CColor(0x12, 0x13, 0x16, 255));
    }
    // This block runs after the one above, so a dark box without an image keeps the dark fill but
    // gets the lighter frame.
    if (row.kind == kKindDropdownDark) {
        // The theme's field colours.
        list->setFillColor(CColor(0x12, 0x13, 0x16, 255));
        list->setFrameColor(CColor(0x3a, 0x3e, 0x45, 255));
        list->showArrow = true;
    }
    return list;
}

CView* CGui::createLabel(int32_t index, const ControlRow& row, CBitmap* picture)
{
    // Only rows without a parameter get the table's text.
    auto* label = new COrvLabel(sizedRect(row), row.param < 0 ? row.text : nullptr);
    label->setFont(font(kFontHi));
    if (picture != nullptr)
        label->setImage(picture);
    else if (row.width > 0 && row.height > 0)
        label->imageUnder = pagePicture(row.page);
    return label;
}

// Controls whose page is -1 go onto the frame. The parent takes its own reference, and views_
// keeps the one from creation. An LED's extra children join the same container after their owner.
void CGui::attachControls()
{
    for (int32_t i = 0; i < kControlCount; ++i) {
        CView* view = views_[static_cast<size_t>(i)];
        if (view == nullptr)
            continue;
        const int32_t p = kControlTable[i].page;
        CViewContainer* into = p >= 0 ? page(p) : frame;
        if (into == nullptr)
            continue;
        view->remember();
        if (!into->addView(view))
            view->forget();
        if (auto* led = dynamic_cast<CLed*>(view); led != nullptr && !led->children.empty())
            led->addChildrenTo(into);
    }
}

// Runs only once while valueTip exists. Without a mixer page the tip is still created but is never
// attached.
void CGui::createValueTip()
{
    if (valueTip != nullptr)
        return;
    valueTip = new COrvLabel(CRect(0, 0, kMixerLabelWidth, kMixerLabelHeight));
    valueTip->setFont(font(kFontWhite));
    valueTip->setTransparency(true);
    valueTip->setVisible(false);
    if (CViewContainer* mixer = page(kPageMixer)) {
        valueTip->remember();
        if (!mixer->addView(valueTip))
            valueTip->forget();
    }
}

// Slots and present flags are cleared before any view is released. The LED's children are detached
// separately because they sit in the container, not inside the LED. The parent lets go of its
// reference, then forget releases the one views_ held.
void CGui::destroyControls()
{
    for (int32_t i = 0; i < kControlCount; ++i) {
        CView* view = views_[static_cast<size_t>(i)];
        views_[static_cast<size_t>(i)] = nullptr;
        controlRecords[i].present = 0;
        if (view == nullptr)
            continue;
        if (auto* led = dynamic_cast<CLed*>(view)) {
            for (CLed* child : led->children) {
                if (CView* parent = child->getParentView())
                    parent->asViewContainer()->removeView(child, true);
            }
        }
        if (CView* parent = view->getParentView())
            parent->asViewContainer()->removeView(view, true);
        view->forget();
    }
}

void CGui::destroyPages()
{
    // Inner pages first, so every page leaves its parent before it is released.
    for (int32_t p = 0; p < kPageCount; ++p) {
        CViewContainer* container = pages_[static_cast<size_t>(p)];
        if (container != nullptr) {
            if (CView* parent = container->getParentView())
                parent->asViewContainer()->removeView(container, true);
        }
    }
    for (int32_t p = 0; p < kPageCount; ++p) {
        CViewContainer* container = pages_[static_cast<size_t>(p)];
        pages_[static_cast<size_t>(p)] = nullptr;
        pageVisible_[static_cast<size_t>(p)] = 0;
        if (container != nullptr)
            container->forget();
    }
}

// A page that was not built is ignored, and its pageVisible_ entry stays 0.
void CGui::setPageVisible(int32_t p, bool visible)
{
    if (CViewContainer* container = page(p)) {
        container->setVisible(visible);
        pageVisible_[static_cast<size_t>(p)] = visible ? 1 : 0;
    }
}

}  // namespace bf
