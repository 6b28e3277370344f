// CGui: the note-mapping and e-drum panels of the settings page. Selecting a slot makes it the
// processor's learn target; step and remove buttons edit it; duplicate notes and empty main
// notes are marked on the boxes; mapping presets are saved and loaded through the file
// selector.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/editor/Texts.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/OrvKnobs.h"
#include "settings/FileHelpers.h"
#include "settings/MappingPreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bf {

using namespace editor;

namespace {

// Note slots s = 17 × column + piece: their box, highlight, step, remove buttons and frame.
constexpr int32_t kSlots = 51;
// The first 17 slots (s 0 to 16, column 0) are the main notes. validateMapping marks any of them
// whose value reads as 0 with the error picture and stops there.
constexpr int32_t kMainSlots = 17;
// Slot s has its box at 297+s and its parameter at 89+s. Its highlight is at 348+s, up at 399+s,
// down at 450+s, remove at 501+s and frame at 246+s. Example: slot 20 uses box 317, parameter 109,
// up button 419 and frame 266.
constexpr int32_t kFirstNoteBox = 297;
constexpr int32_t kLastNoteBox = kFirstNoteBox + kSlots - 1;
constexpr int32_t kFirstHighlight = 348;
constexpr int32_t kFirstUp = 399;
constexpr int32_t kFirstDown = 450;
constexpr int32_t kFirstRemove = 501;
constexpr int32_t kFirstSlotFrame = 246;
constexpr int32_t kFirstMapParam = 89;

// E-drum groups: frame, box, highlight, up, down (and remove for the choke notes).
struct EdrumGroup
{
    // Control index of the group's frame. The other members sit at fixed offsets from it: box +1,
    // highlight +2, up +3, down +4 and, for choke groups only, remove +5.
    int32_t frame;
    // The parameter that the up and down buttons step and that a confirmed choke remove sets to 0.
    int32_t param;
    bool choke;
};
// The last six groups are the choke groups. Their params run from 160 to 165, so subtracting
// kFirstChokeParam gives k from 0 to 5.
constexpr EdrumGroup kEdrumGroups[] = {
    {187, 154, false}, {192, 155, false}, {197, 156, false}, {203, 159, false}, {208, 160, true},
    {214, 161, true},  {220, 162, true},  {226, 163, true},  {232, 164, true},  {238, 165, true},
};
// Each of these is a group's frame+1, which makes it that group's box. Examples: 193 = 192+1, 204
// = 203+1, 209 = 208+1.
constexpr int32_t kOpenLimitBox = 193;
constexpr int32_t kClosedLimitBox = 198;
constexpr int32_t kPressureBox = 204;
constexpr int32_t kFirstChokeBox = 209;
constexpr int32_t kFirstChokeParam = 160;

// Learn targets (messages to the processor).
constexpr int32_t kNoteLearnTarget = 190;
constexpr int32_t kCcLearnTarget = 191;
constexpr int32_t kPressureLearnTarget = 192;
constexpr int32_t kFirstChokeLearnSlot = 71;
constexpr int32_t kResetMappingMessage = 207;

// Pages and their buttons.
constexpr int32_t kPageRemoveNote = 4;
constexpr int32_t kPageMainEmpty = 6;
constexpr int32_t kPageDuplicate = 9;

// Marker pictures.
constexpr int32_t kErrorImage = 39;
constexpr int32_t kPartnerImage = 40;

// The number of runLearnBlink calls a learn highlight stays lit after onLearnResult starts it.
constexpr int32_t kBlinkTicks = 4;

bool isNoteBox(int32_t index)
{
    // Note boxes run from 297 to 347, one for each of the 51 slots.
    return inRange(index, kFirstNoteBox, kLastNoteBox);
}

// The e-drum group whose box is `index`, or null.
const EdrumGroup* groupOfBox(int32_t index)
{
    // Only a group's box (frame+1) matches; its frame, highlight or buttons return null. An index
    // that is a note box also returns null.
    for (const EdrumGroup& g : kEdrumGroups)
        if (g.frame + 1 == index)
            return &g;
    return nullptr;
}

// int(v × 128) of a parameter value (0 for what is not a value in range).
int32_t noteIndex(float v)
{
    // NaN, infinities, zero and negative values all give 0, which the mapping code treats as an
    // empty slot. Values are capped at 2 before scaling and then truncated. Examples: 0.5 gives
    // 64, 0.499 gives 63, 5 gives 256.
    if (!std::isfinite(v) || v <= 0.f)
        return 0;
    return static_cast<int32_t>(std::min(v, 2.f) * 128.f);
}

}  // namespace

// Box b reads parameter 89+(b−297) as a note index, where 0 means the slot is empty.
int32_t CGui::slotValue(int32_t box)
{
    return noteIndex(getParameter(kFirstMapParam + box - kFirstNoteBox));
}

void CGui::setMappingParameter(int32_t param, float value)
{
    setParameterNotify(param, value);
    // The controller echoes the value to open editors; one that does not still shows it.
    parameterChanged(param, value);
}

void CGui::setMarker(int32_t box, int32_t picture)
{
    // A box below kFirstNoteBox wraps to a huge size_t, so one size check rejects boxes on both
    // sides of the range. An unchanged picture returns early, before any redraw.
    const auto s = static_cast<size_t>(box - kFirstNoteBox);
    if (s >= slotMarkers.size() || slotMarkers[s] == picture)
        return;
    slotMarkers[s] = picture;
    if (auto* knob = dynamic_cast<COrvTextKnob*>(control(box))) {
        // A picture of -1 removes the overlay; any other value is looked up as an image.
        knob->overlay = picture >= 0 ? image(picture) : nullptr;
        knob->invalid();
    }
}

void CGui::clearMarkers()
{
    for (int32_t box = kFirstNoteBox; box <= kLastNoteBox; ++box)
        setMarker(box, -1);
}

void CGui::clearHighlights()
{
    // Also cancels any pending learn blink, so the next runLearnBlink does nothing.
    for (int32_t s = 0; s < kSlots; ++s)
        setControlValue(kFirstHighlight + s, 0.f);
    for (const EdrumGroup& g : kEdrumGroups)
        setControlValue(g.frame + 2, 0.f);
    blinkControl = -1;
    blinkCountdown = 0;
}

void CGui::showNoteSlotAdornments(int32_t s, bool visible)
{
    // Toggles the selected slot's highlight, step buttons, remove button and frame; the box itself
    // is never hidden here.
    for (int32_t first : {kFirstHighlight, kFirstUp, kFirstDown, kFirstRemove, kFirstSlotFrame})
        showControl(first + s, visible);
}

void CGui::deselectMappingSlot()
{
    // Only a note selection is cleared here; an e-drum selection is left to deselectEdrumSlot. The
    // note learn target is dropped in every case.
    if (isNoteBox(selectedSlot)) {
        showNoteSlotAdornments(selectedSlot - kFirstNoteBox, false);
        selectedSlot = -1;
    }
    sendMessage(kNoteLearnTarget, -1.f);
}

void CGui::deselectEdrumSlot()
{
    for (const EdrumGroup& g : kEdrumGroups) {
        // Offsets 0, 2, 3 and 4 are the frame, highlight, up and down; offset 1, the box, stays
        // visible.
        for (int32_t member : {0, 2, 3, 4})
            showControl(g.frame + member, false);
        if (g.choke)
            showControl(g.frame + 5, false);
    }
    if (groupOfBox(selectedSlot) != nullptr)
        selectedSlot = -1;
}

void CGui::clearLearnTargets()
{
    learnCcSlot = -1;
    learnPressureSlot = -1;
    sendMessage(kNoteLearnTarget, -1.f);
    sendMessage(kCcLearnTarget, -1.f);
    sendMessage(kPressureLearnTarget, -1.f);
}

void CGui::deselectAll()
{
    deselectMappingSlot();
    clearLearnTargets();
    clearHighlights();
    deselectEdrumSlot();
    clearMarkers();
}

void CGui::clickMappingBackground()
{
    showControl(kDuplicateHint, false);
    deselectAll();
}

void CGui::selectSlot(int32_t index)
{
    // groupOfBox returns null for note boxes, so group is non-null only for e-drum boxes.
    const EdrumGroup* group = groupOfBox(index);
    if (!isNoteBox(index) && group == nullptr)
        return;
    deselectAll();
    if (isNoteBox(index)) {
        const int32_t s = index - kFirstNoteBox;
        // The learn target is the slot number over 128. Example: box 317 is slot 20, which sends
        // 0.15625.
        sendMessage(kNoteLearnTarget, static_cast<float>(s) / 128.f);
        selectedSlot = index;
        hideSlotAdornments();
        showNoteSlotAdornments(s, true);
        return;
    }
    // The limit and pressure boxes send CC or pressure targets carrying their groups' params (155,
    // 156, 159) and are remembered so onLearnResult can light them. The first group's box (188)
    // sends no learn target but still gets its buttons shown below.
    if (index == kOpenLimitBox || index == kClosedLimitBox) {
        sendMessage(kCcLearnTarget, index == kOpenLimitBox ? 155.f : 156.f);
        learnCcSlot = index;
    } else if (index == kPressureBox) {
        sendMessage(kPressureLearnTarget, 159.f);
        learnPressureSlot = index;
    } else if (group->choke) {
        // Example: the group with param 161 gives k = 1, so the note learn target is 72/128.
        const int32_t k = group->param - kFirstChokeParam;
        sendMessage(kNoteLearnTarget, static_cast<float>(kFirstChokeLearnSlot + k) / 128.f);
    }
    selectedSlot = index;
    for (const EdrumGroup& g : kEdrumGroups) {
        const bool selected = &g == group;
        for (int32_t member : {0, 2, 3, 4})
            showControl(g.frame + member, selected);
        if (g.choke)
            showControl(g.frame + 5, selected);
    }
}

void CGui::checkSlot(int32_t t)
{
    if (!isNoteBox(t))
        return;
    // Clears every marker, then marks only the first other slot holding the same nonzero note, as
    // the partner; slot t itself gets no mark. Because each call starts by clearing markers,
    // checkAllSlots leaves visible only the marks and hint from the last slot it checks.
    clearMarkers();
    const auto ts = static_cast<size_t>(t - kFirstNoteBox);
    const int32_t n = slotValue(t);
    int32_t partner = -1;
    // An empty slot (0) never gets a partner, so empty slots are never counted as duplicates of
    // each other.
    if (n != 0) {
        for (int32_t i = kFirstNoteBox; i <= kLastNoteBox; ++i) {
            if (i != t && slotValue(i) == n) {
                setMarker(i, kPartnerImage);
                partner = i;
                break;
            }
        }
    }
    slotPartners[ts] = partner;
    showControl(kDuplicateHint, partner >= 0);
}

void CGui::checkAllSlots()
{
    for (int32_t t = kFirstNoteBox; t <= kLastNoteBox; ++t)
        checkSlot(t);
}

bool CGui::validateMapping()
{
    // These two flags are read later by showMappingProblem.
    mainEmpty = false;
    duplicates = false;
    // Any empty main slot returns false before the duplicate scan, so duplicates stays false in
    // that case.
    for (int32_t box = kFirstNoteBox; box < kFirstNoteBox + kMainSlots; ++box) {
        if (slotValue(box) == 0) {
            setMarker(box, kErrorImage);
            mainEmpty = true;
        }
    }
    if (mainEmpty)
        return false;
    // Partners come from the current values: a preset load or a reset changes many slots
    // without a check of each, and a stale partner list would let duplicates through.
    for (int32_t t = kFirstNoteBox; t <= kLastNoteBox; ++t) {
        const int32_t n = slotValue(t);
        int32_t partner = -1;
        // The loop stops at the first match. Example: if boxes 299 and 327 both hold note 38, 299
        // gets partner 327 and 327 gets partner 299.
        for (int32_t i = kFirstNoteBox; n != 0 && i <= kLastNoteBox && partner < 0; ++i)
            if (i != t && slotValue(i) == n)
                partner = i;
        slotPartners[static_cast<size_t>(t - kFirstNoteBox)] = partner;
    }
    // Each member of a pair is visited once. Tracing the pair above: at 299, box 299 gets the
    // error picture and 327 the partner picture; at 327 this is reversed. The final result is 299
    // with the partner picture and 327 with the error picture.
    for (int32_t i = kFirstNoteBox; i <= kLastNoteBox; ++i) {
        const int32_t p = slotPartners[static_cast<size_t>(i - kFirstNoteBox)];
        if (p < 0)
            continue;
        if (slotValue(i) == slotValue(p)) {
            setMarker(i, kErrorImage);
            setMarker(p, kPartnerImage);
            duplicates = true;
        } else {
            slotPartners[static_cast<size_t>(i - kFirstNoteBox)] = -1;
            setMarker(i, -1);
            setMarker(p, -1);
        }
    }
    return !duplicates;
}

void CGui::showMappingProblem()
{
    // Duplicates are checked first. validateMapping never sets both flags at once.
    if (duplicates)
        showInSettings(kPageDuplicate);
    else if (mainEmpty)
        showInSettings(kPageMainEmpty);
}

void CGui::stepNoteSlot(int32_t direction)
{
    if (!isNoteBox(selectedSlot))
        return;
    // Steps by 1/128 and clamps to [0, 1]. Example: 60/128 goes up to 61/128, and 0 stepped down
    // stays at 0. The slot is then rechecked for a duplicate.
    const int32_t param = kFirstMapParam + selectedSlot - kFirstNoteBox;
    const float v = getParameter(param);
    const float step = static_cast<float>(direction) / 128.f;
    setMappingParameter(param, std::clamp(v + step, 0.f, 1.f));
    checkSlot(selectedSlot);
}

void CGui::stepEdrumValue(int32_t param, int32_t direction)
{
    // E-drum values stop at 127/128 (a controller number or a note below the top).
    const int32_t n = std::clamp(noteIndex(getParameter(param)) + direction, 0, 127);
    setMappingParameter(param, static_cast<float>(n) / 128.f);
    if (CView* page16 = page(16))
        page16->invalid();
}

void CGui::confirmRemove()
{
    sendMessage(kNoteLearnTarget, -1.f);
    // A pending choke remove, set by a choke group's remove button, takes precedence over a
    // selected note slot. It is cleared here, so the next confirmation acts on the note slot.
    if (pendingChokeRemove >= 0) {
        setMappingParameter(pendingChokeRemove, 0.f);
        pendingChokeRemove = -1;
        hideInSettings(kPageRemoveNote);
        deselectEdrumSlot();
        return;
    }
    if (isNoteBox(selectedSlot)) {
        setMappingParameter(kFirstMapParam + selectedSlot - kFirstNoteBox, 0.f);
        checkSlot(selectedSlot);
        clearHighlights();
    }
    hideInSettings(kPageRemoveNote);
}

void CGui::resetMapping()
{
    // Marks from validateMapping do not last: checkAllSlots clears markers for each slot it
    // checks, and refills slotPartners for all 51 slots.
    sendMessage(kResetMappingMessage, 0.f);
    validateMapping();
    hideInSettings(kPageResetMapping);
    showControl(kDuplicateHint, false);
    clearHighlights();
    checkAllSlots();
}

void CGui::backToMappingPanel()
{
    deselectMappingSlot();
    clearHighlights();
    // A value of 0 selects panel 0 in switchSettingsPanel.
    switchSettingsPanel(0.f);
}

void CGui::prepareMappingFileOperation()
{
    // Drops the duplicate hint, the selection, the note and pressure learn targets, highlights and
    // marks before the file chooser opens.
    showControl(kDuplicateHint, false);
    deselectMappingSlot();
    sendMessage(kPressureLearnTarget, -1.f);
    clearHighlights();
    clearMarkers();
}

bool CGui::runMappingSelector(bool save, std::function<void(const std::string&)> chosen)
{
    CNewFileSelector* selector = CNewFileSelector::create(
        frame, save ? CNewFileSelector::kSelectSaveFile : CNewFileSelector::kSelectFile);
    // If the selector cannot be created, nothing is shown and the function returns false.
    if (selector == nullptr)
        return false;
    selector->setTitle(
        uiText(save ? TextId::SaveMappingTitle : TextId::LoadMappingTitle, languageIndex));
    selector->setDefaultExtension(
        CFileExtension(uiText(TextId::MappingFilter, languageIndex), "BFGmap"));
    // A preset folder that could not be made (or is a file) is no place to start in.
    if (!mappingPresetFolder.empty() && IsDirectoryPath(mappingPresetFolder))
        selector->setInitialDirectory(mappingPresetFolder);
    selector->setAllowMultiFileSelection(false);
    // The chooser runs beside the host's loop (on Linux it is another program); the choice is
    // acted on when it ends, if the editor is still there.
    std::weak_ptr<bool> alive = selectorAlive_;
    const bool shown = selector->run([alive, chosen](CNewFileSelector* s) {
        // Only a single chosen file is acted on; a null or empty path is also ignored.
        if (alive.expired() || s->getNumSelectedFiles() != 1)
            return;
        const char* path = s->getSelectedFile(0);
        if (path != nullptr && *path != 0)
            chosen(path);
    });
    // Drops this function's reference right after run returns. The return value only says whether
    // run reported the chooser shown; the choice arrives later through chosen.
    selector->forget();
    return shown;
}

void CGui::saveMappingPreset()
{
    prepareMappingFileOperation();
    // An invalid mapping opens the duplicate or main-empty page instead of the chooser, and its
    // markers stay on the boxes.
    if (!validateMapping()) {
        showMappingProblem();
        return;
    }
    runMappingSelector(true, [this](const std::string& path) {
        MappingPreset preset;
        // Copies the parameter ranges starting at kFirstMappingParam and kFirstEdrumParam. If
        // writing fails, the write-access banner is shown.
        for (int32_t i = 0; i < kMappingPresetNotes; ++i)
            preset.notes[static_cast<size_t>(i)] = getParameter(kFirstMappingParam + i);
        for (int32_t i = 0; i < kMappingPresetEdrums; ++i)
            preset.edrums[static_cast<size_t>(i)] = getParameter(kFirstEdrumParam + i);
        if (!WriteMappingPresetFile(MappingPresetPath(path), preset))
            showWriteAccessNotice();
    });
}

void CGui::loadMappingPreset()
{
    prepareMappingFileOperation();
    runMappingSelector(false, [this](const std::string& path) { loadMappingPresetFile(path); });
}

void CGui::loadMappingPresetFile(const std::string& path)
{
    // A file that cannot be read or holds bad values sets nothing; the marks are renewed
    // either way.
    const DecodedMappingPreset preset = ReadMappingPresetFile(path);
    // Notes and e-drum values are optional independently, so a file can set one part and leave the
    // other as it was.
    if (preset.notes)
        for (int32_t i = 0; i < kMappingPresetNotes; ++i)
            setMappingParameter(kFirstMappingParam + i, (*preset.notes)[static_cast<size_t>(i)]);
    if (preset.edrums)
        for (int32_t i = 0; i < kMappingPresetEdrums; ++i)
            setMappingParameter(kFirstEdrumParam + i, (*preset.edrums)[static_cast<size_t>(i)]);
    validateMapping();
}

CMessageResult CGui::notify(CBaseObject* sender, IdStringPtr message)
{
    // The message is compared by pointer first, then by its text when the pointer differs.
    const bool selectorEnd =
        message == CNewFileSelector::kSelectEndMessage ||
        (message != nullptr && std::strcmp(message, CNewFileSelector::kSelectEndMessage) == 0);
    if (!selectorEnd)
        return COrvEditor::notify(sender, message);
    // A selector end with exactly one file loads that file as a preset. End messages report
    // notified even when nothing loads, and all other messages go to COrvEditor.
    if (auto* selector = dynamic_cast<CNewFileSelector*>(sender);
        selector != nullptr && selector->getNumSelectedFiles() == 1)
        loadMappingPresetFile(selector->getSelectedFile(0));
    return kMessageNotified;
}

void CGui::showWriteAccessNotice()
{
    CViewContainer* settings = page(kPageSettings);
    if (settings == nullptr)
        return;
    // The picture is chosen by language, from kWriteAccessImage plus the language's place in the
    // Flags group.
    CBitmap* picture = image(kWriteAccessImage + groupMember(GroupOrder::Flags, languageIndex));
    // The banner is built once and kept in writeAccessNotice. Later calls only swap in the current
    // language's picture.
    if (writeAccessNotice == nullptr) {
        // A banner over the top of the page; a click on it takes it away.
        auto* banner =
            new CLed(0, CRect(CPoint(0, 0), picture != nullptr ? picture->getSize() : CPoint()),
                     this, kWriteAccessNoticeTag, picture);
        banner->style = 2;
        banner->noEditGesture = true;
        writeAccessNotice = banner;
    } else if (auto* banner = dynamic_cast<CLed*>(writeAccessNotice)) {
        banner->setImage(0, picture, 1);
    }
    // remember adds a reference for the container, which is dropped again if addView fails. The
    // banner is then raised to the top of the settings page.
    if (writeAccessNotice->getParentView() != settings) {
        writeAccessNotice->remember();
        if (!settings->addView(writeAccessNotice))
            writeAccessNotice->forget();
    }
    settings->changeViewZOrder(writeAccessNotice, settings->getNbViews() - 1);
    writeAccessNotice->setVisible(true);
    writeAccessNotice->invalid();
}

void CGui::hideWriteAccessNotice()
{
    if (writeAccessNotice == nullptr)
        return;
    // Invalidated before removal so its area is redrawn. writeAccessNotice stays set, so a later
    // show reuses the same banner.
    writeAccessNotice->invalid();
    if (CView* parent = writeAccessNotice->getParentView())
        parent->asViewContainer()->removeView(writeAccessNotice, true);
}

void CGui::releaseWriteAccessNotice()
{
    hideWriteAccessNotice();
    if (writeAccessNotice != nullptr) {
        // Drops the reference held since the banner was created, then clears the pointer so a
        // later show builds a new one.
        writeAccessNotice->forget();
        writeAccessNotice = nullptr;
    }
}

void CGui::onLearnResult(int32_t id)
{
    int32_t lit = -1;
    // With id 187, a selected note slot lights its highlight (348+s), and a selected choke group
    // lights frame+2. With 188 or 189, the box remembered by selectSlot plus 1 is lit. Example:
    // box 193 lights 194, the highlight of the group whose frame is 192.
    if (id == 187) {
        if (isNoteBox(selectedSlot)) {
            lit = kFirstHighlight + selectedSlot - kFirstNoteBox;
        } else if (const EdrumGroup* g = groupOfBox(selectedSlot); g != nullptr && g->choke) {
            lit = g->frame + 2;
        }
    } else if (id == 188 && learnCcSlot >= 0) {
        lit = learnCcSlot + 1;
    } else if (id == 189 && learnPressureSlot >= 0) {
        lit = learnPressureSlot + 1;
    }
    if (lit < 0)
        return;
    // The highlight is turned on and shown, and then turned off after kBlinkTicks calls to
    // runLearnBlink.
    setControlValue(lit, 1.f);
    showControl(lit, true);
    blinkControl = lit;
    blinkCountdown = kBlinkTicks;
    // A note learned into a note slot is checked for a duplicate straight away.
    if (isNoteBox(selectedSlot) && id == 187)
        checkSlot(selectedSlot);
    if (frame != nullptr)
        frame->invalid();
}

void CGui::runLearnBlink()
{
    // Each call counts down by 1 and acts only on the call that reaches 0. Example: starting at 4,
    // three calls return and the fourth clears every note highlight and the blinking control.
    if (blinkCountdown <= 0 || --blinkCountdown > 0)
        return;
    for (int32_t s = 0; s < kSlots; ++s)
        setControlValue(kFirstHighlight + s, 0.f);
    setControlValue(blinkControl, 0.f);
    blinkControl = -1;
}

void CGui::onMappingPanelShown(int32_t k)
{
    // k is the settings panel index. Any panel but 0 drops the note selection; panels 0, 2 and 3
    // drop the e-drum selection; panels 0 and 2 also drop the CC and pressure learn targets. Panel
    // 1 keeps the e-drum selection and its targets.
    if (k != 0)
        deselectMappingSlot();
    if (k == 0 || k == 2 || k == 3)
        deselectEdrumSlot();
    if (k == 0 || k == 2) {
        learnCcSlot = -1;
        learnPressureSlot = -1;
        sendMessage(kCcLearnTarget, -1.f);
        sendMessage(kPressureLearnTarget, -1.f);
    }
}

void CGui::mappingBeginEdit(int32_t index)
{
    // Beginning an edit on a box selects it. Ending an edit on a note box rechecks that slot for
    // duplicates.
    if (isNoteBox(index) || groupOfBox(index) != nullptr)
        selectSlot(index);
}

void CGui::mappingEndEdit(int32_t index)
{
    if (isNoteBox(index))
        checkSlot(index);
}

bool CGui::handleMappingCommand(int32_t index, float value)
{
    // Mapping controls return true on release as well, so the caller treats them as handled; they
    // act only on press.
    const bool press = value > 0.f;
    // The up, down and remove buttons act on selectedSlot, not on their own slot; only the
    // selected slot's buttons are shown.
    if (inRange(index, kFirstUp, kFirstUp + kSlots - 1)) {
        if (press)
            stepNoteSlot(1);
        return true;
    }
    if (inRange(index, kFirstDown, kFirstDown + kSlots - 1)) {
        if (press)
            stepNoteSlot(-1);
        return true;
    }
    if (inRange(index, kFirstRemove, kFirstRemove + kSlots - 1)) {
        // The confirmation page opens only for a selected, nonempty slot.
        if (press && isNoteBox(selectedSlot) && slotValue(selectedSlot) != 0)
            showInSettings(kPageRemoveNote);
        return true;
    }
    for (const EdrumGroup& g : kEdrumGroups) {
        // Example: for the group with frame 226, 229 steps param 163 up and 230 steps it down.
        if (index == g.frame + 3 || index == g.frame + 4) {
            if (press)
                stepEdrumValue(g.param, index == g.frame + 3 ? 1 : -1);
            return true;
        }
        if (g.choke && index == g.frame + 5) {
            if (press) {
                // The param waits here until control 16 confirms (confirmRemove sets it to 0) or
                // control 17 cancels.
                pendingChokeRemove = g.param;
                showInSettings(kPageRemoveNote);
            }
            return true;
        }
    }
    switch (index) {
        // These indices act on press and on release alike.
        case 163:
        case 166:
        case 183:
            clickMappingBackground();
            return true;
        case 16:
            if (press)
                confirmRemove();
            return true;
        case 17:
            if (press) {
                pendingChokeRemove = -1;
                hideInSettings(kPageRemoveNote);
            }
            return true;
        case 171:
            if (press)
                saveMappingPreset();
            return true;
        case 172:
            if (press)
                loadMappingPreset();
            return true;
        default:
            return false;
    }
}

}  // namespace bf
