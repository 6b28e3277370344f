// CGui: control events (commands and the generic parameter path), parameter values into the
// controls, and the processor's notifications.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/editor/HelpLinks.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/OrvKnobs.h"
#include "gui/widgets/OrvListControl.h"
#include "gui/widgets/OrvSliders.h"
#include "settings/SettingFiles.h"

#include <algorithm>
#include <cmath>

namespace bf {

using namespace editor;

namespace {

// Control tags and parameter indices the handlers below single out. The pan tags
// kFirstPan..kLastPan and the audition tags kFirstAudition..kLastAudition are each tested with
// inRange. invertPans walks 13 pan parameters starting at kFirstPanParam.
constexpr int32_t kMasterParam = 53;
constexpr int32_t kGlobalOnParam = 70;
constexpr int32_t kMasterText = 575;
constexpr int32_t kMasterFader = 47;
constexpr int32_t kFirstPan = 61;
constexpr int32_t kLastPan = 73;
constexpr int32_t kFirstPanParam = 13;
constexpr int32_t kFirstAudition = 128;
constexpr int32_t kLastAudition = 140;
constexpr int32_t kKitClicker = 560;
constexpr int32_t kVelocityParam = 141;

// int(v) for whole-number floats that may be anything; −1 when not finite or negative.
int32_t wholeIndex(float v)
{
    // The 1e6 cap keeps the float-to-int cast inside int32_t range, so values above it also give
    // −1. Examples: 3.0 gives 3, 2.7 truncates to 2, and NaN fails isfinite and gives −1.
    if (!std::isfinite(v) || v < 0.f || v > 1e6f)
        return -1;
    return static_cast<int32_t>(v);
}

// These are the tags whose edits show a value tip: two mixer ranges plus the pan range.
// controlBeginEdit uses it to show the tip when a control is grabbed, and handleCommand uses it to
// refresh the tip on each change.
bool hasMixerTip(int32_t index)
{
    return inRange(index, 48, 60) || inRange(index, kFirstPan, kLastPan) ||
           inRange(index, 115, 127);
}

// Step buttons that repeat while held: the note slots' and the e-drum groups' up and down.
bool isStepButton(int32_t index)
{
    // The set is one block of tags bounded by inRange, then four up/down pairs starting at 190,
    // 195, 200 and 206, then six pairs 211/212, 217/218, up to 241/242.
    if (inRange(index, 399, 500))
        return true;
    for (int32_t first : {190, 195, 200, 206})
        if (index == first || index == first + 1)
            return true;
    for (int32_t k = 0; k < 6; ++k)
        if (index == 211 + 6 * k || index == 212 + 6 * k)
            return true;
    return false;
}

}  // namespace

void CGui::valueChanged(CControl* c)
{
    if (c == nullptr)
        return;
    // This keeps a counted reference for the rest of the call, so a handler that removes the
    // control from its view does not free it while the code below still reads it.
    SharedPointer<CControl> keep(c);
    const int32_t tag = c->getTag();
    float value = c->getValue();
    popupOverGrooves(c, value);
    // Framework tags are dispatched first. When one of them is handled, neither the notice nor the
    // table lookup below runs.
    if (handleFrameworkTag(tag, value, c))
        return;
    if (c == writeAccessNotice) {
        // The notice promises help on a click.
        openHelpPage(kHelpPage, "write_access");
        hideWriteAccessNotice();
        return;
    }
    // Only the control stored under its own tag reaches the table. An out-of-range tag, or a
    // different control carrying that tag, is ignored, which keeps kControlTable[tag] in bounds.
    if (tag < 0 || tag >= kControlCount || control(tag) != c)
        return;
    const ControlRow& row = kControlTable[tag];
    // A pictured push button reads 1 at every press: its state goes back to 0 after each one.
    if (row.kind == kKindPushButton && row.image >= 0) {
        value = 1.f;
        c->setValue(0.f);
    }
    // Commands take priority. Any tag that handleCommand does not claim falls back to writing the
    // control's value into its parameter.
    if (!handleCommand(tag, c, value))
        genericChange(tag, c);
}

void CGui::genericChange(int32_t index, CControl* c)
{
    // Controls with no parameter have a param outside 0..kParamCount in the table and stop here.
    const int32_t param = kControlTable[index].param;
    if (param < 0 || param >= kParamCount)
        return;
    setParameter(param, c->getValue(), true);
    // The master text is refreshed after every parameter write, not only after writes to the
    // master parameter.
    updateMasterText();
}

bool CGui::handleCommand(int32_t index, CControl* c, float value)
{
    // Groove commands, then mapping commands, are tried before the fixed tags, so a tag either one
    // claims never reaches the switch.
    if (handleGrooveCommand(index, c, value))
        return true;
    // A pictured push button arrives here as 1 from valueChanged. For the press-only commands, a
    // release at 0 is consumed without action.
    const bool press = value > 0.f;
    if (handleMappingCommand(index, value))
        return true;
    // Each case returns true even when it does nothing, as on a release, so these tags never fall
    // through to genericChange.
    switch (index) {
        case 142:
        case 143:
        case 144:
        case 145:
            if (press)
                requestPage(kPageKit, 0.f);
            return true;
        case 146:
        case 147:
            if (press)
                requestPage(kPageMixer, 1.f);
            return true;
        case 148:
        case 149:
            if (press)
                requestPage(kPageGrooves, 0.5f);
            return true;
        case 155:
        case 156:
        case 157:
            if (press)
                handleFrameworkTag(kAboutButtonTag, value, c);
            return true;
        case 160:
        case 161:
        case 162:
            if (press)
                openSettings();
            return true;
        case 167:
        case 168:
            if (press)
                closeSettings(index == 167);
            return true;
        case 177:
            // The panel changes at the next idle tick.
            pendingPanel = c->getValue();
            return true;
        case 22:
            if (press)
                closeSavingNotice();
            return true;
        case 164:
        case 165:
            // Unlike most cases, 164 and 165 act on any value, release included.
            enableSavingNotice();
            return true;
        case 180:
            // Applied on OK.
            importSignatureChoice = c->getValue();
            return true;
        case 4:
            if (press)
                openHelpPage(kHelpPage, "write_access");
            return true;
        case 159:
            if (press)
                openHelpPage(kHelpPage, "content_file");
            return true;
        case 245:
            if (press)
                openHelpPage(kPresetsPage);
            return true;
        case 179:
            chooseScale(index128(c->getValue()));
            return true;
        case 182:
            // The flag selector holds segment / 128, as flagValueOfLanguage writes it.
            // languageOfFlag maps that segment through the flag order and yields nothing for a
            // segment outside 0..5.
            if (const auto language = languageOfFlag(index128(c->getValue())))
                setLanguage(*language);
            return true;
        case 14:
            // The flag is cleared before the processor is told. A later 175 report from the
            // processor sets it again.
            contentWrong = false;
            sendMessage(185, 0.f);
            closeNotice();
            return true;
        case 158:
            contentMissing = false;
            sendMessage(186, 0.f);
            closeNotice();
            return true;
        case 15:
            closeNotice();
            return true;
        case 1:
            chooseFirstRunFlag(index128(c->getValue()));
            return true;
        case 2:
            if (press)
                confirmFirstRunLanguage();
            return true;
        case kKitClicker:
            // 0: the click hit no piece.
            if (value > 0.f) {
                // A hit goes to the processor and is also queued in clickQueue with a release
                // countdown.
                sendMessage(168, value);
                queueRelease(value);
            }
            return true;
        case kMasterFader:
            // Besides the parameter write, the master text and the fader itself are invalidated so
            // that both redraw.
            genericChange(index, c);
            if (CView* text = control(kMasterText))
                text->invalid();
            c->invalid();
            return true;
        case 101:
            // Tag 101 writes its own parameter, then mirrors every pan parameter around the
            // centre.
            genericChange(index, c);
            invertPans();
            return true;
        case kVelocitySelector:
            // chooseVelocity runs before genericChange, so the groove record and the lists already
            // hold the new offset when the parameter is written.
            chooseVelocity(c->getValue());
            genericChange(index, c);
            return true;
        case kBarsChoice:
            chooseBars(c->getValue());
            genericChange(index, c);
            return true;
        default:
            break;
    }
    // The settings-dialog tags, and then the ranges, are checked only for tags the switch had no
    // case for.
    if (handleSettingsDialog(index, press))
        return true;
    if (inRange(index, kFirstAudition, kLastAudition)) {
        // The audition slot goes to the processor as offset / 128: the first audition tag sends 0,
        // and the third sends 2/128.
        sendMessage(169, static_cast<float>(index - kFirstAudition) / 128.f);
        return true;
    }
    if (inRange(index, kFirstPan, kLastPan)) {
        // Pans snap to the centre, except for the fine steps of a Shift wheel turn.
        const auto* slider = dynamic_cast<const COrvHorizontalSlider*>(c);
        const bool fine = slider != nullptr && slider->fineWheel;
        const float v = c->getValue();
        // Examples: 0.49 becomes exactly 0.5, while 0.47 is kept. fineWheel is read only from a
        // COrvHorizontalSlider, so any other control counts as coarse.
        if (!fine && v > 0.48f && v < 0.52f)
            c->setValue(0.5f);
        genericChange(index, c);
        showValueTip(index);
        return true;
    }
    if (hasMixerTip(index)) {
        genericChange(index, c);
        showValueTip(index);
        return true;
    }
    return false;
}

// The groove velocity selector's value as a velocity offset.
static int32_t velocityOffsetOf(float value)
{
    // About 0, 0.5 and 1 for soft, normal and heavy.
    const float scaled = std::isfinite(value) ? std::clamp(-2.f * value, -1e6f, 1e6f) : 0.f;
    // Trace: 0 scales to 0, e = 0, offset −20; 0.5 scales to −1, offset 0; 1 scales to −2, offset
    // 27. The cast truncates toward zero, so 0.4 (−0.8) still counts as soft and 0.7 (−1.4) as
    // normal. NaN counts as 0.
    const auto e = static_cast<int32_t>(scaled);
    return e >= 0 ? -20 : (e == -1 ? 0 : 27);
}

void CGui::sendGrooveRecord()
{
    // The whole record is serialized and sent as data id 0. Callers change its fields before
    // calling this.
    const GrooveSlot::Record record = grooveRecord.toBytes();
    sendData(0, record.data(), static_cast<int32_t>(record.size()));
}

void CGui::chooseVelocity(float value)
{
    const int32_t offset = velocityOffsetOf(value);
    // The member takes the offset even when the record already holds it. The early return below
    // only skips resending an unchanged record.
    velocityOffset = offset;
    if (offset == grooveRecord.velocityOffset)
        return;
    grooveRecord.velocityOffset = offset;
    grooveRecord.kind = GrooveSlot::kVelocityChange;
    sendGrooveRecord();
    // The rows and the blocks play and export with the new offset.
    for (int32_t list : {568, 569})
        if (COrvListControl* rows = browserList(list))
            rows->setVelocityOffset(offset);
    // The strip is compared first so that it is not set again to the offset it already has.
    if (composerStrip() != nullptr && composerStrip()->velocityOffset() != offset)
        composerStrip()->setVelocityOffset(offset);
    // Repainting the whole frame covers every view that draws with the offset.
    if (frame != nullptr)
        frame->invalid();
}

void CGui::chooseBars(float value)
{
    const int32_t index = index128(value);
    // Examples: index 0 gives 1 bar, 7 or above gives 8, and a negative index gives 1.
    const int32_t bars = std::clamp(index, 0, 7) + 1;
    if (bars == grooveRecord.bars)
        return;
    grooveRecord.bars = bars;
    if (COrvListControl* rows = browserList(568))
        rows->setBars(bars);
    // While updatingFromHost is set, as refreshAll sets it, the record and the list change but
    // nothing is sent back to the processor.
    if (!updatingFromHost)
        sendGrooveRecord();
}

void CGui::requestPage(int32_t p, float value)
{
    // Only the page and its value are recorded. A second request made before this one is taken
    // replaces it.
    pendingPage = p;
    pendingPageValue = value;
}

void CGui::invertPans()
{
    for (int32_t i = 0; i < 13; ++i) {
        const int32_t param = kFirstPanParam + i;
        // Each pan p becomes 1 − p, for example 0.25 becomes 0.75; a centred pan at 0.5 stays put.
        setParameterNotify(param, 1.f - getParameter(param));
    }
}

void CGui::updateMasterText()
{
    // Nothing happens when the master text control is absent or is not a COrvLabel. Its text is
    // the display string of kMasterParam.
    if (auto* label = dynamic_cast<COrvLabel*>(control(kMasterText))) {
        char text[64];
        getParameterDisplay(kMasterParam, text, sizeof text);
        label->setText(text);
    }
}

void CGui::queueRelease(float value)
{
    // clickQueue is a ring of kClickQueueSize entries. The write index wraps, so an entry is
    // overwritten when its turn comes again, whether or not it is still pending.
    Release& entry = clickQueue[static_cast<size_t>(clickWrite)];
    entry.value = value;
    entry.pending = true;
    entry.countdown = kReleaseTicks;
    clickWrite = (clickWrite + 1) % kClickQueueSize;
}

void CGui::controlBeginEdit(CControl* c)
{
    // This applies the same registration check as valueChanged: only the control stored under its
    // own tag shows a tip.
    if (c != nullptr && hasMixerTip(c->getTag()) && control(c->getTag()) == c)
        showValueTip(c->getTag());
}

void CGui::controlEndEdit(CControl* c)
{
    // Only the control that owns the tip hides it; another control's end of edit leaves the tip
    // up.
    if (c != nullptr && c->getTag() == valueTipControl)
        hideValueTip();
}

void CGui::beginEdit(int32_t index)
{
    COrvEditor::beginEdit(index);
    // The repeat state starts here: repeatStart holds the press time and repeatFirst marks that
    // the first repeat is still to come.
    if (isStepButton(index)) {
        repeatControl = index;
        repeatStart = tickCount();
        repeatFirst = true;
    }
    // pressedInstrument records the channel button held, through the master button.
    if (inRange(index, kFirstChannelButton, kMasterButton))
        pressedInstrument = index;
    mappingBeginEdit(index);
}

void CGui::endEdit(int32_t index)
{
    // A negative index stands for the current edit. editIndex is read before COrvEditor::endEdit
    // runs, so the value used is the one from before that call.
    const int32_t ended = index < 0 ? editIndex : index;
    COrvEditor::endEdit(index);
    if (ended == repeatControl)
        repeatControl = -1;
    if (ended == pressedInstrument)
        pressedInstrument = -1;
    mappingEndEdit(ended);
}

void CGui::parameterChanged(int32_t index, float value)
{
    // Values are ignored while the UI is closed, for indexes outside the parameter range, and when
    // NaN or infinite, so no control below receives such a value.
    if (!uiOpen || index < 0 || index >= kParamCount || !std::isfinite(value))
        return;
    if (index == kVelocityParam)
        velocityOffset = velocityOffsetOf(value);
    if (index == kGlobalOnParam) {
        // The channel buttons are shown only while the global switch is above 0.5.
        for (int32_t i = 0; i < kHitChannels; ++i)
            showControl(kFirstChannelButton + i, value > 0.5f);
    }
    // paramControls[index] heads a linked list of the tags bound to this parameter, and a negative
    // tag ends it. Every control on the list gets the value, and tags with no control are skipped.
    for (const CTagList* node = &paramControls[static_cast<size_t>(index)];
         node != nullptr && node->tag >= 0; node = node->next.get()) {
        auto* c = dynamic_cast<CControl*>(control(node->tag));
        if (c == nullptr)
            continue;
        c->setValue(value);
        c->setDirty(true);
        const int32_t kind = kControlTable[node->tag].kind;
        // Text knobs also renew their label. Display knobs take the processor's display text, and
        // note knobs take the note name in the current language.
        if (auto* knob = dynamic_cast<COrvTextKnob*>(c)) {
            if (kind == kKindDisplayKnob) {
                char text[64];
                getParameterDisplay(index, text, sizeof text);
                knob->setText(text);
            } else if (kind == kKindNoteKnob) {
                knob->setText(noteName(noteNameEntry(value), languageIndex));
            }
        }
    }
    if (index == kMasterParam)
        updateMasterText();
    // A shown tip whose control is bound to this parameter is refreshed, so it follows changes
    // coming from the processor or the host.
    if (valueTipControl >= 0 && parameterOfControl(valueTipControl) == index)
        showValueTip(valueTipControl);
}

void CGui::refreshAll()
{
    const bool saved = updatingFromHost;
    // The previous flag is restored rather than cleared, so a call nested inside another update
    // leaves that update's flag intact.
    updatingFromHost = true;
    for (int32_t p = 0; p < kParamCount; ++p)
        parameterChanged(p, getParameter(p));
    updatingFromHost = saved;
}

void CGui::queueNotice(int32_t p)
{
    // A page already shown or already queued is not added twice. When showModal returns false, the
    // page waits in pendingModalPages.
    if (modalPage() == p)
        return;
    for (int32_t queued : pendingModalPages)
        if (queued == p)
            return;
    if (!showModal(p))
        pendingModalPages.push_back(p);
}

void CGui::onProcessorValue(int32_t id, float v)
{
    // Groove values are offered first; an id they take stops here.
    if (grooveValue(id, v))
        return;
    switch (id) {
        case 174:
            // The content flags and sampleRateLow are stored even while the UI is closed; only
            // queuing the notice needs uiOpen.
            contentMissing = true;
            if (uiOpen)
                queueNotice(kPageContentMissing);
            return;
        case 175:
            contentWrong = true;
            if (uiOpen)
                queueNotice(kPageContentWrong);
            return;
        case 177:
            sampleRateLow = v > 0.5f;
            if (!uiOpen)
                return;
            if (sampleRateLow) {
                // Behind a notice or the settings page it waits its turn.
                queueNotice(kPageSampleRateLow);
            } else {
                // A return to a normal rate closes the notice if it is shown and drops it from the
                // queue, so it cannot appear later.
                if (modalPage() == kPageSampleRateLow)
                    closeNotice();
                std::erase(pendingModalPages, static_cast<int32_t>(kPageSampleRateLow));
            }
            return;
        case 179:
        case 181:
        case 182:
        case 183:
        case 184:
            // The settings page's state from the close report comes back while the window is
            // being built (its own messages make the processor answer): kept until it is.
            if (!windowBuilt) {
                parkedViewValues.emplace_back(id, v);
                return;
            }
            break;
        default:
            break;
    }
    // Everything below needs an open UI. The parked ids reach this point only once windowBuilt is
    // set.
    if (!uiOpen)
        return;
    switch (id) {
        case 170:
            if (std::isfinite(v))
                queueRelease(v);
            break;
        case 171: {
            // An atomic OR sets channel i's bit, so hits add up until the bits are read. An i
            // outside the channel range is dropped.
            const int32_t i = index128(v);
            if (i >= 0 && i < kHitChannels)
                hitBits.fetch_or(1u << i);
            break;
        }
        case 172: {
            int32_t k = index128(v);
            // Indices 18 to 20 share flash 3, and any other index outside the flash range is
            // dropped.
            if (k >= 18 && k <= 20)
                k = 3;
            if (k < 0 || k >= kHitFlashes)
                break;
            showControl(kFirstFlash + k, true);
            hitFlashes[static_cast<size_t>(k)] = kHitTicks;
            break;
        }
        case 173:
            refreshRequested = true;
            break;
        case 187:
        case 188:
        case 189:
            onLearnResult(id);
            break;
        case 179:
            if (std::isfinite(v)) {
                settingsPanel = v;
                if (modalPage() == kPageSettings)
                    switchSettingsPanel(v);
            }
            break;
        case 181:
            // 181 only records the saved index and factor for the settings page, whereas 184
            // applies a scale at once.
            if (scaleFactorOfIndex(wholeIndex(v))) {
                savedScaleIndex = wholeIndex(v);
                // The window reopened at the scaling file's factor, which OK alone changes.
                savedScaleFactor =
                    savedScaleIndex == scaleIndex ? scaleFactor : scaleFactorOf(savedScaleIndex);
            }
            break;
        case 182:
            if (languageCode(wholeIndex(v)) != nullptr)
                setLanguage(wholeIndex(v));
            break;
        case 183:
            if (languageCode(wholeIndex(v)) != nullptr)
                savedLanguage = wholeIndex(v);
            break;
        case 184:
            // Example: v = 2 sets scale index 2 and factor 1.25, and moves the scale selector to
            // 2/128.
            if (const auto factor = scaleFactorOfIndex(wholeIndex(v))) {
                scaleIndex = wholeIndex(v);
                scaleFactor = *factor;
                setControlValue(179, static_cast<float>(scaleIndex) / 128.f);
                setScale(scaleFactor);
            }
            break;
        case 193:
            // This returns to 100 %: the default index, with the selector at segment 1.
            scaleIndex = kDefaultScaleIndex;
            scaleFactor = 1.0;
            setControlValue(179, 1.f / 128.f);
            setScale(1.0);
            break;
        default:
            break;
    }
}

void CGui::onProcessorData(int32_t id, const uint8_t* bytes, int32_t size)
{
    // Empty or null data is dropped before it reaches the groove handler.
    if (bytes == nullptr || size < 1)
        return;
    grooveData(id, bytes, size);
}

}  // namespace bf
