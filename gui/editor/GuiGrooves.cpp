// CGui: the grooves page. The editor's own groove library fills the three browser lists (styles,
// grooves of the chosen style, fills of the chosen groove); every choice is sent to the
// processor as a selection record, which the groove player auditions. The composer strip below
// the lists is mirrored to the processor after every change; the processor's reports (play
// positions, play flags, its current record and stored composition) come back here.
#include "grooves/GrooveLibrary.h"
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/ScrollView.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Lst.h"
#include "gui/widgets/MidiExporter.h"
#include "gui/widgets/OrvListControl.h"
#include "gui/widgets/ParamViewer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bf {

using namespace editor;

namespace {

constexpr int32_t kStyleList = 567;
constexpr int32_t kGrooveList = 568;
constexpr int32_t kFillList = 569;
constexpr int32_t kPrevious = 576;
constexpr int32_t kNext = 577;
constexpr int32_t kFillHint = 580;
constexpr int32_t kDragHint = 0;
// Pictures of the rows and the composer.
constexpr int32_t kGrooveHighlight = 14;
constexpr int32_t kGrooveHighlightActive = 15;
constexpr int32_t kStyleHighlight = 16;
constexpr int32_t kFolderIcon = 17;
constexpr int32_t kNoteIcon = 18;
constexpr int32_t kRemoveImage = 27;
constexpr int32_t kGrooveNameImage = 28;
const CRect kComposerRect(326, 463, 905, 497);
constexpr CCoord kGrooveNameX = 369;
constexpr CCoord kGrooveNameY = 446;
constexpr CCoord kGrooveNameHeight = 12;
const CColor kGrooveNameColor(0x6F, 0x6F, 0x00, 255);

// Composer messages to the processor.
constexpr int32_t kDataSelection = 0;
constexpr int32_t kDataGroovePlay = 1;
constexpr int32_t kDataComposerPlay = 2;
constexpr int32_t kDataAppend = 3;
constexpr int32_t kDataClear = 4;
constexpr int32_t kDataJump = 5;
constexpr int32_t kDataCleared = 6;
// The processor's note map (data 197).
constexpr int32_t kNoteMapData = 197;

// True when the first character is 'I' or 'i', so any name beginning with that letter counts as an
// intro; an empty name never does.
bool isIntroName(std::string_view name)
{
    return !name.empty() && (name[0] == 'I' || name[0] == 'i');
}

// A file name for an item: "Groove 03 - 8th Closed Hi-Hat.mid". A name that carries its own
// numbering ("Intro 02 - …", "Fill 03 - …") is used as it is. Characters that no file system
// takes become '_'.
std::string exportName(const char* what, int32_t number, std::string_view name)
{
    // Counts the letters that open the name. "Intro 02 - Soft" gives 5, so name[5] is a space and
    // name[6] and name[7] are digits, and the name is used as it is. "8th Closed Hi-Hat" gives 0,
    // so with number 3 and what "Groove" it gets the head "Groove 03 - ".
    size_t word = 0;
    while (word < name.size() && std::isalpha(static_cast<unsigned char>(name[word])))
        ++word;
    const bool numbered = word > 0 && name.size() >= word + 3 && name[word] == ' ' &&
                          std::isdigit(static_cast<unsigned char>(name[word + 1])) &&
                          std::isdigit(static_cast<unsigned char>(name[word + 2]));
    std::string out;
    if (!numbered) {
        char head[32];
        std::snprintf(head, sizeof head, "%s %02d - ", what, number);
        out = head;
    }
    // Each path separator, wildcard, quote, angle bracket, pipe or control character below 32
    // becomes '_'; every other character, including non-ASCII bytes, is copied unchanged.
    for (char ch : name)
        out += std::strchr("/\\:*?\"<>|", ch) != nullptr || static_cast<unsigned char>(ch) < 32
                   ? '_'
                   : ch;
    return out + ".mid";
}

// Writes v into the four bytes at `at`, low byte first, whatever the host's byte order; for
// example 0x01020304 becomes 04 03 02 01 and -1 becomes four 0xFF bytes.
void putInt32(uint8_t* at, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace

void CGui::sendFlag(int32_t index, bool flag)
{
    // The player reads its flags as int32 (little-endian).
    uint8_t bytes[4] = {};
    putInt32(bytes, flag ? 1 : 0);
    sendData(index, bytes, 4);
}

// Returns null for any index other than the three browser lists, and also when that control is not
// a list. Callers can therefore pass -1, the "nothing auditioned" value, and get no row.
COrvListControl* CGui::browserList(int32_t index) const
{
    if (index != kStyleList && index != kGrooveList && index != kFillList)
        return nullptr;
    return dynamic_cast<COrvListControl*>(control(index));
}

// Creates the library and the composer strip only once; later calls change nothing. Every path
// that touches grooves_ or composer_ from processor data calls this first, because that data can
// arrive before the page is built.
void CGui::prepareGrooves()
{
    if (!grooves_) {
        grooves_ = std::make_unique<GrooveLibrary>();
        grooves_->load();
    }
    if (composer_ == nullptr) {
        // The composer reads its groove data from the same library object that the browser rows
        // point into.
        composer_ = new CDropContainer(kComposerRect, font(kFontWhite), image(kRemoveImage));
        composer_->setLibrary(grooves_.get());
        composer_->setReceiver(this);
        composerBack_ = new CCompBackView(kComposerRect);
    }
}

CView* CGui::createBrowserList(int32_t index, const ControlRow& row)
{
    auto* list = new COrvListControl(CRect(row.x, row.y, row.x + row.width, row.y + row.height),
                                     this, index);
    list->setImportSignature(importSignature);
    list->setMidiExporter(midiExporter);
    return list;
}

// Stores the exporter for lists created later and gives it to the lists and the composer that
// already exist.
void CGui::setMidiExporter(IMidiExporter* exporter)
{
    midiExporter = exporter;
    for (int32_t index : {kStyleList, kGrooveList, kFillList})
        if (COrvListControl* list = browserList(index))
            list->setMidiExporter(exporter);
    if (composer_ != nullptr)
        composer_->setMidiExporter(exporter);
}

void CGui::buildGroovesPage()
{
    prepareGrooves();
    CViewContainer* grooves = page(kPageGrooves);
    if (grooves == nullptr)
        return;
    // The composer strip over its panel; the page takes drags everywhere and passes those over
    // the strip on to it.
    composerBack_->remember();
    if (!grooves->addView(composerBack_))
        composerBack_->forget();
    composer_->remember();
    if (!grooves->addView(composer_))
        composer_->forget();
    composer_->setImportSignature(importSignature);
    composer_->setMidiExporter(midiExporter);
    grooves->setDropTarget(
        owned<IDropTarget>(new DummyDropTarget(grooves, kComposerRect, composer_->dropTarget())));
    // The name of the item in play.
    CBitmap* nameImage = image(kGrooveNameImage);
    // With the picture missing, the display gets zero width.
    const CCoord width = nameImage != nullptr ? nameImage->getWidth() : 0;
    grooveName_ = new CParamViewer(
        CRect(kGrooveNameX, kGrooveNameY, kGrooveNameX + width, kGrooveNameY + kGrooveNameHeight),
        nameImage, font(kFontWhite), kGrooveNameColor, kGrooveNameColor);
    grooveName_->setText("----");
    grooves->addView(grooveName_);
    grooveName_->remember();
    // Until an item is auditioned the drag-and-drop hint under it shows instead.
    showGrooveName(nullptr);
    showControl(kFillHint, false);
    // The play buttons show what plays (the processor's flags 212 follow).
    setControlValue(kComposerPlay, composerPlaying ? 1.f : 0.f);
    for (int32_t play : kGroovePlay)
        setControlValue(play, groovePlaying ? 1.f : 0.f);
    // The composer as the processor left it (records 211 and its cleared flag 176).
    setComposerCleared(composerCleared);
    // A composition the processor reports as cleared is cleared here as well, so the strip matches
    // the undo and clear buttons set just above.
    if (composerCleared)
        composer_->clear();
    // The lists.
    fillStyleList();
    if (COrvListControl* list = browserList(kGrooveList))
        list->setComposer(composer_);
    if (COrvListControl* list = browserList(kFillList))
        list->setComposer(composer_);
    // A selection record that arrived while the page was missing is applied now, after the lists
    // are filled.
    if (restorePending)
        restoreBrowser();
}

void CGui::closeGroovesPage()
{
    // Progress reports that come after closing must not reach a row that is being torn down.
    auditionedList = -1;
    auditionedRow = -1;
    if (CViewContainer* grooves = page(kPageGrooves))
        grooves->setDropTarget(nullptr);
    for (CView* view : {static_cast<CView*>(composer_), static_cast<CView*>(composerBack_),
                        static_cast<CView*>(grooveName_)}) {
        if (view != nullptr && view->getParentView() != nullptr)
            view->getParentView()->asViewContainer()->removeView(view, true);
    }
    if (grooveName_ != nullptr) {
        grooveName_->forget();
        grooveName_ = nullptr;
    }
    // The processor sends its stored composition again when the window next opens.
    if (composer_ != nullptr) {
        // Emptying the strip would raise composition changes. Because containerMessage ignores
        // them while updatingFromHost is set, the processor's stored composition is not
        // overwritten with an empty one. The previous flag is put back so nested updates keep it.
        const bool updating = updatingFromHost;
        updatingFromHost = true;
        while (composer_->blockCount() > 0) {
            composer_->markForRemoval(composer_->block(0));
            composer_->removeMarked();
        }
        composer_->undoClear();
        updatingFromHost = updating;
    }
}

void CGui::fillStyleList()
{
    COrvListControl* list = browserList(kStyleList);
    if (list == nullptr || !grooves_)
        return;
    list->clear();
    // Flattens the library into one list: each super style gets a heading row, followed by its
    // styles. Two super styles with 2 and 3 styles give rows 0 (heading), 1–2, 3 (heading) and
    // 4–6. A row index is therefore not a style index; styleRowOf maps one to the other.
    const auto& superStyles = grooves_->superStyles();
    for (size_t s = 0; s < superStyles.size(); ++s) {
        OrvListRow heading;
        heading.name = superStyles[s].name;
        heading.font = font(kFontHi);
        heading.selectedHighlight = image(kStyleHighlight);
        heading.textX = 2;
        heading.textY = 5;
        heading.slot.superStyle = static_cast<int32_t>(s);
        heading.slot.style = 0;
        heading.slot.kind = GrooveSlot::kSuperStyle;
        list->addRow(heading);
        const auto& styles = superStyles[s].styles;
        for (size_t t = 0; t < styles.size(); ++t) {
            OrvListRow row;
            row.name = styles[t].name;
            row.icon = image(kFolderIcon);
            row.font = font(kFontWhite);
            row.hoverFont = font(kFontHiGrooves);
            row.selectedHighlight = image(kStyleHighlight);
            row.textX = 4;
            row.textY = 5;
            row.slot.superStyle = static_cast<int32_t>(s);
            row.slot.style = static_cast<int32_t>(t);
            row.slot.kind = GrooveSlot::kStyle;
            list->addRow(row);
        }
    }
    if (auto* scroll = dynamic_cast<CScrollView*>(page(0)))
        scroll->resetScrollOffset();
}

void CGui::fillGrooveList(int32_t superStyle, int32_t style)
{
    COrvListControl* list = browserList(kGrooveList);
    if (list == nullptr || !grooves_)
        return;
    list->clear();
    // The fills belong to the groove that was chosen before, so they go too.
    if (COrvListControl* fills = browserList(kFillList))
        fills->clear();
    // The auditioned row went with the rows.
    if (auditionedList == kGrooveList || auditionedList == kFillList)
        auditionedList = -1;
    const GrooveStyle* found = styleOf(superStyle, style);
    if (found == nullptr)
        return;
    const auto& items = found->grooves;
    for (size_t g = 0; g < items.size(); ++g) {
        GrooveSlot slot;
        slot.superStyle = superStyle;
        slot.style = style;
        slot.groove = static_cast<int32_t>(g);
        slot.kind = GrooveSlot::kGroove;
        list->addRow(itemRow(items[g], slot, "Groove", static_cast<int32_t>(g) + 1));
    }
    // Intro styles play whole: no bars choice.
    showControl(kBarsChoice, items.empty() || !isIntroName(items.front().name));
    list->setComposer(composer_);
    if (auto* scroll = dynamic_cast<CScrollView*>(page(1)))
        scroll->resetScrollOffset();
    if (auto* scroll = dynamic_cast<CScrollView*>(page(2)))
        scroll->resetScrollOffset();
}

// Returns null when the library is not loaded or when either index is negative or past the end, so
// callers can pass indices taken straight from a record.
const GrooveStyle* CGui::styleOf(int32_t superStyle, int32_t style) const
{
    if (!grooves_)
        return nullptr;
    const auto& superStyles = grooves_->superStyles();
    if (superStyle < 0 || static_cast<size_t>(superStyle) >= superStyles.size())
        return nullptr;
    const auto& styles = superStyles[static_cast<size_t>(superStyle)].styles;
    if (style < 0 || static_cast<size_t>(style) >= styles.size())
        return nullptr;
    return &styles[static_cast<size_t>(style)];
}

OrvListRow CGui::itemRow(const GrooveItem& item, const GrooveSlot& slot, const char* kind,
                         int32_t number)
{
    OrvListRow row;
    row.name = item.name;
    row.icon = image(kNoteIcon);
    row.font = font(kFontWhite);
    row.hoverFont = font(kFontHiGrooves);
    row.selectedHighlight = image(kGrooveHighlight);
    row.activeHighlight = image(kGrooveHighlightActive);
    row.textX = 5;
    row.textY = 5;
    // The row gets its raw bytes only when the item lies wholly inside the library block. The sum
    // is formed in size_t. With blockSize 1000, offset 990 and size 20, the end 1010 is past 1000,
    // so the row gets no data.
    const uint8_t* block = grooves_->block();
    if (block != nullptr && item.size > 0 &&
        static_cast<size_t>(item.offset) + item.size <= grooves_->blockSize()) {
        row.raw = block + item.offset;
        row.size = item.size;
    }
    row.library = grooves_.get();
    row.slot = slot;
    row.slot.countQuery = false;
    // Bars and velocity come from the current record, so rows built later carry whatever the user
    // has chosen by then.
    row.slot.bars = grooveRecord.bars;
    row.slot.velocityOffset = velocityOffset;
    // The number is counted from 1, so the first item exports as "… 01 - …".
    row.exportName = exportName(kind, number, item.name);
    return row;
}

void CGui::fillFillList(int32_t superStyle, int32_t style, int32_t groove)
{
    COrvListControl* list = browserList(kFillList);
    if (list == nullptr || !grooves_)
        return;
    list->clear();
    if (auditionedList == kFillList)
        auditionedList = -1;
    const GrooveStyle* found = styleOf(superStyle, style);
    if (found == nullptr)
        return;
    const auto& items = found->grooves;
    // Returns with the fill list empty when the groove index does not exist in the style.
    if (groove < 0 || static_cast<size_t>(groove) >= items.size())
        return;
    const auto& fills = items[static_cast<size_t>(groove)].fills;
    for (size_t f = 0; f < fills.size(); ++f) {
        GrooveSlot slot;
        slot.superStyle = superStyle;
        slot.style = style;
        slot.groove = groove;
        slot.fill = static_cast<int32_t>(f);
        slot.kind = GrooveSlot::kFill;
        list->addRow(itemRow(fills[f], slot, "Fill", static_cast<int32_t>(f) + 1));
    }
    list->setComposer(composer_);
    if (auto* scroll = dynamic_cast<CScrollView*>(page(2)))
        scroll->resetScrollOffset();
}

// Searches only style rows, skipping headings; returns -1 when the list is missing or has no such
// style.
int32_t CGui::styleRowOf(int32_t superStyle, int32_t style) const
{
    COrvListControl* list = browserList(kStyleList);
    if (list == nullptr)
        return -1;
    for (int32_t i = 0; i < list->rowCount(); ++i) {
        const GrooveSlot& s = list->row(i)->content().slot;
        if (s.kind == GrooveSlot::kStyle && s.superStyle == superStyle && s.style == style)
            return i;
    }
    return -1;
}

void CGui::setAuditioned(int32_t listIndex, int32_t rowIndex)
{
    // Runs before the fields change, so the bar of the row auditioned until now is reset to zero.
    showAuditionProgress(0.f);
    auditionedList = listIndex;
    auditionedRow = rowIndex;
    const COrvListControl* list = browserList(listIndex);
    const COrvListControl* row = list != nullptr ? list->row(rowIndex) : nullptr;
    if (row != nullptr)
        showGrooveName(row->content().name.c_str());
}

void CGui::showGrooveName(const char* name)
{
    // The display and the drag-and-drop hint (control 0) share their place: the hint shows
    // while no item has been auditioned.
    const bool named = name != nullptr && name[0] != 0;
    if (grooveName_ != nullptr) {
        grooveName_->setText(named ? name : "----");
        grooveName_->setShown(named);
    }
    showControl(kDragHint, !named);
}

void CGui::chooseStyleRow(int32_t rowIndex)
{
    COrvListControl* list = browserList(kStyleList);
    const COrvListControl* row = list != nullptr ? list->row(rowIndex) : nullptr;
    if (row == nullptr)
        return;
    const GrooveSlot& s = row->content().slot;
    grooveRecord.superStyle = s.superStyle;
    grooveRecord.style = s.style;
    // The list row is stored in the record so that restoreBrowser can still find the style row
    // when the slot indices no longer match the library.
    grooveRecord.reserved16 = rowIndex;
    grooveRecord.kind = GrooveSlot::kSuperStyle;
    grooveRecord.velocityOffset = velocityOffset;
    sendGrooveRecord();
    // lastStyleRow is set only by chooseGroove and restoreBrowser. "Same style" therefore means
    // the style of the last groove chosen, and it is tested before fillGrooveList resets the
    // lists.
    const bool sameStyle = lastStyleRow == rowIndex;
    fillGrooveList(s.superStyle, s.style);
    showControl(kFillHint, true);
    // Back to this style: the groove (and fill) chosen last in it come back.
    COrvListControl* grooveList = browserList(kGrooveList);
    if (sameStyle && grooveList != nullptr && grooveList->row(lastGroove) != nullptr) {
        // The second argument is false when a fill was the last thing chosen, as in chooseFill, so
        // the fill rather than the groove is marked as auditioned.
        grooveList->select(lastGroove, lastFill < 0);
        fillFillList(s.superStyle, s.style, lastGroove);
        showControl(kFillHint, false);
        if (COrvListControl* fills = browserList(kFillList); fills != nullptr && lastFill >= 0)
            fills->select(lastFill, true);
    }
}

void CGui::chooseGroove(int32_t g)
{
    COrvListControl* list = browserList(kGrooveList);
    COrvListControl* row = list != nullptr ? list->row(g) : nullptr;
    if (row == nullptr)
        return;
    showControl(kFillHint, false);
    const GrooveSlot& s = row->content().slot;
    if (COrvListControl* styles = browserList(kStyleList))
        lastStyleRow = styleRowOf(s.superStyle, s.style) >= 0 ? styleRowOf(s.superStyle, s.style)
                                                              : styles->getSelected();
    lastGroove = g;
    // A new groove forgets the fill, so returning to the style restores only the groove.
    lastFill = -1;
    grooveRecord.superStyle = s.superStyle;
    grooveRecord.style = s.style;
    grooveRecord.groove = g;
    // The record asks for the groove itself; the fill index is zeroed rather than kept from
    // before.
    grooveRecord.fill = 0;
    grooveRecord.kind = GrooveSlot::kGroove;
    grooveRecord.countQuery = false;
    grooveRecord.velocityOffset = velocityOffset;
    sendGrooveRecord();
    if (COrvListControl* fills = browserList(kFillList))
        fills->clearSelection();
    fillFillList(s.superStyle, s.style, g);
    setAuditioned(kGrooveList, g);
}

void CGui::chooseFill(int32_t f)
{
    COrvListControl* list = browserList(kFillList);
    COrvListControl* row = list != nullptr ? list->row(f) : nullptr;
    if (row == nullptr)
        return;
    showControl(kFillHint, false);
    lastFill = f;
    // The groove stays chosen but is no longer the one auditioned.
    if (COrvListControl* grooves = browserList(kGrooveList))
        grooves->select(grooves->getSelected(), false);
    const GrooveSlot& s = row->content().slot;
    grooveRecord.superStyle = s.superStyle;
    grooveRecord.style = s.style;
    grooveRecord.groove = s.groove;
    grooveRecord.fill = f;
    grooveRecord.kind = GrooveSlot::kFill;
    grooveRecord.countQuery = false;
    grooveRecord.velocityOffset = velocityOffset;
    sendGrooveRecord();
    setAuditioned(kFillList, f);
}

void CGui::popupOverGrooves(CControl* c, float value)
{
    COrvListControl* grooves = browserList(kGrooveList);
    if (grooves == nullptr)
        return;
    // While the pointer is over the bars dropdown's popup, the groove list under it is disabled so
    // it does not react as well. Any mouse-left report from any list enables it again.
    if (value == kListMouseEntered) {
        const auto* bars = dynamic_cast<CDropdownLst*>(control(kBarsChoice));
        if (bars != nullptr && c == bars->getPopup())
            grooves->setEnabled(false);
    } else if (value == kListMouseLeft) {
        grooves->setEnabled(true);
    }
}

void CGui::stepItem(bool forward)
{
    // The groove list is tried first. After chooseFill the groove is no longer active, so the fill
    // list steps instead. When neither list has an active row, nothing happens.
    for (int32_t index : {kGrooveList, kFillList}) {
        COrvListControl* list = browserList(index);
        if (list != nullptr && list->getActive() >= 0) {
            list->step(forward);
            return;
        }
    }
}

void CGui::showAuditionProgress(float fraction)
{
    if (COrvListControl* list = browserList(auditionedList))
        if (COrvListControl* row = list->row(auditionedRow))
            row->setPlayPosition(fraction);
}

void CGui::playGroove(float value)
{
    // Values above one half mean play. The groove and composer players exclude each other, so the
    // composer button is cleared and both flags are set together.
    const uint8_t flag = value > 0.5f ? 1 : 0;
    if (flag == 0)
        showAuditionProgress(0.f);
    for (int32_t play : kGroovePlay)
        setControlValue(play, value);
    setControlValue(kComposerPlay, 0.f);
    sendFlag(kDataGroovePlay, flag != 0);
    groovePlaying = flag != 0;
    composerPlaying = false;
}

void CGui::playComposer(float value)
{
    const uint8_t flag = value > 0.5f ? 1 : 0;
    // Positions are taken in before the processor is told to play.
    if (flag != 0 && composer_ != nullptr)
        composer_->acceptPositions();
    sendFlag(kDataComposerPlay, flag != 0);
    for (int32_t play : kGroovePlay)
        setControlValue(play, 0.f);
    showAuditionProgress(0.f);
    composerPlaying = flag != 0;
    groovePlaying = false;
}

void CGui::setComposerCleared(bool cleared)
{
    composerCleared = cleared;
    // Only one of undo and clear is visible at a time: after a clear, undo shows.
    showControl(kComposerUndo, cleared);
    showControl(kComposerClear, !cleared);
}

bool CGui::handleGrooveCommand(int32_t index, CControl* c, float value)
{
    switch (index) {
        case kStyleList:
        case kGrooveList:
        case kFillList: {
            const auto* list = dynamic_cast<COrvListControl*>(c);
            // A list control reports its own selection. Any other sender's value is turned into a
            // row by index128.
            const int32_t row = list != nullptr ? list->getSelected() : index128(value);
            if (index == kStyleList)
                chooseStyleRow(row);
            else if (index == kGrooveList)
                chooseGroove(row);
            else
                chooseFill(row);
            return true;
        }
        // These three controls all start or stop the groove player with the sender's current
        // value.
        case 563:
        case 564:
        case 565:
            playGroove(c->getValue());
            return true;
        case kComposerPlay:
            playComposer(c->getValue());
            return true;
        case kPrevious:
        case kNext:
            // Only a press, with a value above zero, steps; the release with value 0 is ignored.
            if (value > 0.f)
                stepItem(index == kNext);
            return true;
        case kComposerClear:
        case kComposerUndo: {
            // A release does nothing. A press first tells the processor, then updates the buttons
            // and the strip.
            if (value <= 0.f)
                return true;
            const bool clear = index == kComposerClear;
            const uint8_t flag = clear ? 1 : 0;
            sendFlag(kDataCleared, flag != 0);
            setComposerCleared(clear);
            if (composer_ != nullptr) {
                if (clear)
                    composer_->clear();
                else
                    composer_->undoClear();
            }
            return true;
        }
        default:
            return false;
    }
}

void CGui::containerMessage(int32_t type, int32_t a, float x)
{
    switch (type) {
        // The processor's copy is rebuilt in full on every change: a clear, then one append per
        // block in strip order. An empty composition is followed by a jump with eight zero bytes,
        // meaning position 0 and 0.0f.
        case kCompositionChanged: {
            if (updatingFromHost || composer_ == nullptr)
                return;
            uint8_t zero[4] = {};
            sendData(kDataClear, zero, 4);
            const std::vector<CompositionBlock> blocks = composer_->compositionBlocks();
            for (const CompositionBlock& block : blocks) {
                const GrooveSlot::Record record = block.slot.toBytes();
                sendData(kDataAppend, record.data(), static_cast<int32_t>(record.size()));
            }
            if (blocks.empty()) {
                uint8_t jump[8] = {};
                sendData(kDataJump, jump, 8);
            }
            return;
        }
        // Packs the block index and the float's raw bits as two little-endian int32 values. A = 2
        // with x = 0.5 (bits 0x3F000000) gives 02 00 00 00 00 00 00 3F.
        case kJump: {
            uint8_t jump[8];
            putInt32(jump, a);
            uint32_t bits = 0;
            std::memcpy(&bits, &x, 4);
            putInt32(jump + 4, static_cast<int32_t>(bits));
            sendData(kDataJump, jump, 8);
            return;
        }
        // Adding to the strip ends the cleared state, both here and in the processor.
        case kReAdded: {
            setComposerCleared(false);
            sendFlag(kDataCleared, false);
            return;
        }
        default:
            return;
    }
}

bool CGui::grooveValue(int32_t id, float v)
{
    switch (id) {
        case 176:
            // The processor's composition is cleared (kept for undo).
            composerCleared = true;
            if (uiOpen) {
                setComposerCleared(true);
                if (composer_ != nullptr)
                    composer_->clear();
            }
            return true;
        case 178:
            if (!uiOpen)
                return true;
            showAuditionProgress(v);
            return true;
        case 195:
            if (uiOpen && composer_ != nullptr && std::isfinite(v))
                composer_->showPlayPosition(composerSlot, v);
            return true;
        // Stores the slot that later position reports (195) are drawn in; negative results are
        // ignored. A position therefore lands in the slot named by the last 196 that came before
        // it.
        case 196:
            if (const int32_t slot = index128(v); slot >= 0)
                composerSlot = slot;
            return true;
        default:
            return false;
    }
}

bool CGui::grooveData(int32_t id, const uint8_t* bytes, int32_t size)
{
    switch (id) {
        case kNoteMapData:
            takeNoteMap(bytes, size);
            return true;
        case 198: {
            GrooveSlot record;
            // Records shorter than kRecordSize, or ones that fail to parse, are dropped whole.
            if (size < static_cast<int32_t>(GrooveSlot::kRecordSize) ||
                !GrooveSlot::fromBytes(bytes, static_cast<size_t>(size), record))
                return true;
            const int32_t kind = record.kind;
            // A record naming nothing of this library changes nothing.
            prepareGrooves();
            const auto& superStyles = grooves_->superStyles();
            // The checks go down one level at a time and depend on the kind order: kind >= kGroove
            // covers both grooves and fills. A fill record with a fill index equal to the groove's
            // fill count fails the last check and is ignored.
            const bool item = kind >= GrooveSlot::kSuperStyle && kind <= GrooveSlot::kFill;
            if (item) {
                const auto count = [](const auto& v) { return static_cast<int32_t>(v.size()); };
                bool valid = record.superStyle >= 0 && record.superStyle < count(superStyles);
                const GrooveSuperStyle* ss =
                    valid ? &superStyles[static_cast<size_t>(record.superStyle)] : nullptr;
                valid = valid && record.style >= 0 && record.style < count(ss->styles);
                const GrooveStyle* st =
                    valid ? &ss->styles[static_cast<size_t>(record.style)] : nullptr;
                if (valid && kind >= GrooveSlot::kGroove)
                    valid = record.groove >= 0 && record.groove < count(st->grooves);
                if (valid && kind == GrooveSlot::kFill)
                    valid =
                        record.fill >= 0 &&
                        record.fill < count(st->grooves[static_cast<size_t>(record.groove)].fills);
                if (!valid)
                    return true;
            }
            // Velocity is not taken from the processor; the editor's own offset is kept.
            record.velocityOffset = velocityOffset;
            grooveRecord = record;
            restoreRecord = record;
            // A record of any other kind is stored but leaves the browser as it is.
            if (!item)
                return true;
            lastGroove = kind >= GrooveSlot::kGroove ? record.groove : -1;
            lastFill = kind == GrooveSlot::kFill ? record.fill : -1;
            // The flag stays set while the window is closed, so that buildGroovesPage restores the
            // browser later.
            restorePending = true;
            if (uiOpen)
                restoreBrowser();
            return true;
        }
        case 211: {
            GrooveSlot record;
            if (!GrooveSlot::fromBytes(bytes, static_cast<size_t>(std::max(size, 0)), record))
                return true;
            prepareGrooves();
            const bool updating = updatingFromHost;
            // The added block is not echoed back to the processor as a change (see
            // containerMessage).
            updatingFromHost = true;
            composer_->add(record);
            updatingFromHost = updating;
            return true;
        }
        case 212: {
            if (!uiOpen)
                return true;
            // Bit 0 means playing and bit 1 means the composer is the source: 1 is the groove
            // player, 3 is the composer, and 2 or 0 is nothing playing.
            const uint8_t bits = bytes[0];
            const bool playing = (bits & 1) != 0;
            const bool composer = (bits & 2) != 0;
            setControlValue(kComposerPlay, playing && composer ? 1.f : 0.f);
            for (int32_t play : kGroovePlay)
                setControlValue(play, playing && !composer ? 1.f : 0.f);
            groovePlaying = playing && !composer;
            composerPlaying = playing && composer;
            if (composerPlaying && composer_ != nullptr)
                composer_->acceptPositions();
            return true;
        }
        default:
            return false;
    }
}

void CGui::takeNoteMap(const uint8_t* bytes, int32_t size)
{
    // A shorter record is not a whole map: the map in force stays rather than some pieces
    // falling back to their kit notes. Bytes beyond the map are not ours to read.
    if (bytes == nullptr || size < static_cast<int32_t>(kNoteMapBytes))
        return;
    // A longer record is truncated to kNoteMapBytes.
    std::memcpy(noteMap_.data(), bytes, kNoteMapBytes);
    // An entry above 127 reads as negative: that note stays as the groove has it.
    bool changes = false;
    // Entry n counts as a change only when it is zero or above and differs from n. An entry of 38
    // at index 36 changes that note; 36 at index 36 or a negative entry does not.
    for (size_t n = 0; n < kNoteMapBytes; ++n)
        changes = changes || (noteMap_[n] >= 0 && noteMap_[n] != static_cast<int8_t>(n));
    prepareGrooves();
    // A map that changes nothing leaves the library's shared notes as they are (no views).
    grooves_->setNoteMap(changes ? noteMap_.data() : nullptr);
}

void CGui::restoreBrowser()
{
    // The flag is cleared first, so the restore runs once per record even when it returns early.
    restorePending = false;
    const GrooveSlot record = restoreRecord;
    const int32_t kind = record.kind;
    if (kind < GrooveSlot::kSuperStyle || kind > GrooveSlot::kFill)
        return;
    // The grooves page is shown while its lists are filled and selected, then the page that was
    // showing comes back.
    const int32_t shown = currentPage;
    if (shown != kPageGrooves)
        showMainPage(kPageGrooves);
    setControlValue(kComposerPlay, composerPlaying ? 1.f : 0.f);
    for (int32_t play : kGroovePlay)
        setControlValue(play, groovePlaying ? 1.f : 0.f);
    int32_t styleRow = styleRowOf(record.superStyle, record.style);
    COrvListControl* styles = browserList(kStyleList);
    // When the slot no longer names a style row, the row index stored in the record is used if it
    // is still within the list.
    if (styleRow < 0 && styles != nullptr && record.reserved16 >= 0 &&
        record.reserved16 < styles->rowCount())
        styleRow = record.reserved16;
    if (styles != nullptr && styleRow >= 0) {
        styles->select(styleRow, true);
        styles->scrollIntoView(styleRow);
        lastStyleRow = styleRow;
        fillGrooveList(record.superStyle, record.style);
        if (kind >= GrooveSlot::kGroove) {
            showControl(kFillHint, false);
            if (COrvListControl* grooves = browserList(kGrooveList)) {
                // The groove counts as auditioned only when the record is a groove. For a fill
                // record it stays selected and the fill is auditioned below.
                grooves->select(record.groove, kind == GrooveSlot::kGroove);
                grooves->scrollIntoView(record.groove);
            }
            if (kind == GrooveSlot::kGroove)
                setAuditioned(kGrooveList, record.groove);
            fillFillList(record.superStyle, record.style, record.groove);
            if (kind == GrooveSlot::kFill) {
                if (COrvListControl* fills = browserList(kFillList)) {
                    fills->select(record.fill, true);
                    fills->scrollIntoView(record.fill);
                }
                setAuditioned(kFillList, record.fill);
            }
        } else {
            // Only a style was chosen, so the hint asking for a groove shows.
            showControl(kFillHint, true);
        }
    }
    if (shown != kPageGrooves)
        showMainPage(shown);
}

}  // namespace bf
