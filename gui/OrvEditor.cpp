/*
 * Implements the editor base that sits between the controls and the IEditorController. Parameter
 * values, commands and data go to the controller, and each call does nothing, or gives a neutral
 * value, when no controller is set. The idle timer's notify runs onIdle. onIdle first offers the
 * mouse position to a hover list registered through the kListMouseEntered value, then asks
 * controlAt for the control under the mouse and reports it through onControlHover. createAboutView
 * builds the about box, and the reserved tags in handleFrameworkTag open and close it. attached
 * registers the key hook and close unregisters it, so keys reach onKeyEvent only while the window
 * is open.
 */
#include "gui/OrvEditor.h"

#include "gui/toolkit/Buttons.h"
#include "gui/toolkit/Desktop.h"
#include "gui/widgets/AboutView.h"

#include <cmath>
#include <cstring>

using namespace Steinberg;

namespace bf {

namespace {
// Kind of the control-table rows the hover scan passes over, and one control it never reports.
constexpr int32_t kUnhoveredKind = 51;
constexpr int32_t kUnhoveredControl = 560;
}  // namespace

void CTagList::add(int32_t value)
{
    // Walks to the first free node (tag < 0), appending and linking a new tail node when all are
    // taken; with 3 and 7 stored, add(9) creates a third node.
    CTagList* node = this;
    while (node->tag >= 0) {
        if (!node->next) {
            node->next = std::make_unique<CTagList>();
            node->next->prev = node;
        }
        node = node->next.get();
    }
    node->tag = value;
}

int32_t CTagList::count() const
{
    int32_t n = 0;
    // Counts up to the first free node only, so a free node in the middle hides the tags after it.
    for (const CTagList* node = this; node != nullptr && node->tag >= 0; node = node->next.get())
        ++n;
    return n;
}

COrvEditor::COrvEditor(IEditorController* controller_, const ViewRect* size)
    : VSTGUIEditor(controller_, size)
{
    // −1 marks a control without a parameter; parameterOfControl returns it, and the gesture
    // brackets pass it on as "no parameter".
    for (int32_t& param : paramOfControl)
        param = -1;
}

COrvEditor::~COrvEditor()
{
    if (aboutView != nullptr)
        aboutView->forget();
}

tresult PLUGIN_API COrvEditor::attached(void* parent, FIDString type)
{
    const tresult result = VSTGUIEditor::attached(parent, type);
    // The key hook is registered only after a successful attach with a frame.
    if (result == kResultTrue && frame != nullptr)
        frame->registerKeyboardHook(&keyHook_);
    return result;
}

void COrvEditor::close()
{
    if (aboutView != nullptr) {
        // The about view is taken out of the frame's modal slot before its reference is released,
        // so the frame does not keep pointing at it.
        if (frame != nullptr && frame->getModalView() == aboutView)
            frame->setModalView(nullptr);
        aboutView->forget();
        aboutView = nullptr;
    }
    // The hover list is a control of the frame being closed, so the pointer is dropped with it.
    hoverList = nullptr;
    if (frame != nullptr)
        frame->unregisterKeyboardHook(&keyHook_);
    VSTGUIEditor::close();
}

CMessageResult COrvEditor::notify(CBaseObject* sender, IdStringPtr message)
{
    // Accepts the timer message by pointer or, failing that, by equal text.
    if (message == CVSTGUITimer::kMsgTimer ||
        (message != nullptr && std::strcmp(message, CVSTGUITimer::kMsgTimer) == 0)) {
        onIdle();
        return kMessageNotified;
    }
    return VSTGUIEditor::notify(sender, message);
}

void COrvEditor::sendData(int32_t index, const uint8_t* data, int32_t size)
{
    if (controller != nullptr)
        controller->sendData(index, data, size);
}

void COrvEditor::sendMessage(int32_t index, float value)
{
    if (controller != nullptr)
        controller->sendCommand(index, value);
}

void COrvEditor::setParameter(int32_t index, float value, bool notify_)
{
    if (notify_) {
        setParameterNotify(index, value);
        return;
    }
    if (controller != nullptr)
        controller->sendParameter(index, value);
}

void COrvEditor::setParameterNotify(int32_t index, float value)
{
    if (controller != nullptr)
        controller->setParameterNotify(index, value);
}

float COrvEditor::getParameter(int32_t index)
{
    return controller != nullptr ? controller->getParameter(index) : 0.f;
}

void COrvEditor::getParameterDisplay(int32_t index, char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return;
    // The buffer is emptied first so that without a controller the result is "", and the last byte
    // is forced to zero in case the controller fills all size bytes.
    text[0] = 0;
    if (controller != nullptr) {
        controller->getParameterDisplay(index, text, size);
        text[size - 1] = 0;
    }
}

int32_t COrvEditor::getKnobMode() const
{
    return controller != nullptr ? controller->knobMode() : kCircularMode;
}

int32_t COrvEditor::parameterOfControl(int32_t index) const
{
    return index >= 0 && index < kEditorControlCount ? paramOfControl[index] : -1;
}

void COrvEditor::beginEdit(int32_t index)
{
    editing = true;
    // Remembered so that endEdit(−1) closes the same gesture and onIdle keeps reporting the edited
    // control.
    editIndex = index;
    if (controller != nullptr)
        controller->beginEdit(parameterOfControl(index));
}

void COrvEditor::endEdit(int32_t index)
{
    if (index < 0)
        index = editIndex;
    editing = false;
    if (controller != nullptr)
        controller->endEdit(parameterOfControl(index));
}

int32_t COrvEditor::controlAt(const CPoint& where) const
{
    if (controlRecords == nullptr || controls == nullptr)
        return -1;
    // The scan runs in ascending index order and returns the first hit, so where controls overlap
    // the lower index wins.
    for (int32_t i = 0; i < controlCount; ++i) {
        const ControlRecord& record = controlRecords[i];
        if (!record.present || record.type == kUnhoveredKind || i == kUnhoveredControl)
            continue;
        const CView* view = controls[i];
        if (view == nullptr || view->getFrame() == nullptr)
            continue;
        CRect r = view->getViewSize();
        // A contained control's rectangle is relative to its container; a view at (10,10) in a
        // container at (100,200) is tested at (110,210). A hidden or missing container skips the
        // control.
        if (record.container >= 0) {
            const int32_t c = record.container;
            if (containers == nullptr || containerVisible == nullptr || c >= containerCount ||
                containers[c] == nullptr || containerVisible[c] == 0)
                continue;
            r.offset(containers[c]->getViewSize().getTopLeft());
        }
        if (r.pointInside(where))
            return i;
    }
    return -1;
}

void COrvEditor::onIdle()
{
    if (frame == nullptr)
        return;
    CPoint where;
    if (!frame->getCurrentMouseLocation(where))
        return;
    // Undoes the frame's transform to get unscaled editor coordinates; at scale 2 a window point
    // (200,100) becomes (100,50).
    frame->getTransform().inverse().transform(where);
    // A hover list that claims the point takes it, and no control is reported.
    if (hoverList != nullptr && hoverList->hover(where))
        return;
    if (editing || !hoverEnabled || frame->getModalView() != nullptr) {
        // While a gesture runs, hover is off or a modal view is shown, only the edited control is
        // reported, with editing true; index 0 is never reported here because of the > 0 test.
        if (editIndex > 0 && editIndex < controlCount && controlRecords != nullptr &&
            controlRecords[editIndex].present)
            onControlHover(editIndex, true);
        return;
    }
    onControlHover(controlAt(where), false);
}

void COrvEditor::createAboutView(const CRect& editorRect, CBitmap* background, CBitmap* buttonImage,
                                 const CRect& buttonRect)
{
    // Drops any earlier about view first, so repeated calls leave only one.
    if (aboutView != nullptr) {
        if (frame != nullptr && frame->getModalView() == aboutView)
            frame->setModalView(nullptr);
        aboutView->forget();
        aboutView = nullptr;
    }
    const CCoord width = background != nullptr ? background->getWidth() : 0;
    const CCoord height = background != nullptr ? background->getHeight() : 0;
    // Centres the box: an editor 945 wide with a background 400 wide gives left = floor(272.5) =
    // 272; without a background the view is empty.
    const CCoord left = std::floor((editorRect.getWidth() - width) / 2);
    const CCoord top = std::floor((editorRect.getHeight() - height) / 2);
    aboutView = new CAboutView(CRect(left, top, left + width, top + height), this, background);
    aboutView->setTags(kAboutCloseTag, kAboutLinkTag);

    CRect button = buttonRect;
    // For example, a 60×40 image gives a 60×20 button at buttonRect's top-left.
    if (buttonImage != nullptr)
        button = CRect(buttonRect.getTopLeft(),
                       CPoint(buttonImage->getWidth(), buttonImage->getHeight() / 2));
    auto* kick = new CKickButton(button, this, kAboutButtonTag, button.getHeight(), buttonImage,
                                 CPoint(0, 0));
    // The frame takes the button; without a frame it is released at once.
    if (frame != nullptr)
        frame->addView(kick);
    else
        kick->forget();
}

void COrvEditor::addAboutText(const char* text, CBmpFont* font, const CRect& rect)
{
    if (aboutView != nullptr)
        aboutView->addText(text, font, rect);
}

void COrvEditor::addAboutLink(const CRect& rect, const char* target)
{
    if (aboutView != nullptr)
        aboutView->addLink(rect, target, 0.f, true);
}

bool COrvEditor::handleFrameworkTag(int32_t tag, float value, CControl* control)
{
    switch (tag) {
        case kAboutButtonTag:
            if (frame != nullptr && aboutView != nullptr && frame->setModalView(aboutView))
                aboutView->setDirty(true);
            // Hover stays off while the about box is open and comes back on when it closes.
            hoverEnabled = false;
            break;
        case kAboutCloseTag:
            if (frame != nullptr) {
                frame->setModalView(nullptr);
                frame->setDirty(true);
            }
            hoverEnabled = true;
            break;
        case kAboutLinkTag:
            if (aboutView != nullptr)
                openUrl(aboutView->currentLinkTarget());
            break;
        default:
            break;
    }
    // The value checks run for any tag; a control that is not an IHoverList makes dynamic_cast
    // yield null, which clears hoverList.
    if (value == kListMouseEntered) {
        auto* list = dynamic_cast<IHoverList*>(control);
        if (hoverList != nullptr && hoverList != list)
            hoverList->clearHover();
        hoverList = list;
        return true;
    }
    if (value == kListMouseLeft) {
        hoverList = nullptr;
        return true;
    }
    return false;
}

void COrvEditor::openUrl(const char* target)
{
    if (target == nullptr || *target == 0)
        return;
    if (frame != nullptr) {
        frame->openUrl(target);
        // With a frame the frame opens the target and the cursor is reset; without one, the
        // desktop opens it.
        frame->setCursor(kCursorDefault);
    } else {
        openWithDesktop(target);
    }
}

void COrvEditor::valueChanged(CControl* control)
{
    if (control != nullptr)
        handleFrameworkTag(control->getTag(), control->getValue(), control);
}

tresult PLUGIN_API COrvEditor::findParameter(int32 xPos, int32 yPos, Vst::ParamID& resultTag)
{
    if (frame == nullptr)
        return kResultFalse;
    CPoint where(xPos, yPos);
    frame->getTransform().inverse().transform(where);
    // Uses the same hit test as the hover scan; a miss gives −1 through parameterOfControl, which
    // is rejected along with ids of 167 and above.
    const int32_t param = parameterOfControl(controlAt(where));
    if (param < 0 || param >= kEditorParameterCount)
        return kResultFalse;
    resultTag = static_cast<Vst::ParamID>(param);
    return kResultTrue;
}

int32_t COrvEditor::KeyHook::onKeyDown(const VstKeyCode& key, CFrame* frame)
{
    // Returns 1 when onKeyEvent used the key and −1 otherwise.
    return editor_.onKeyEvent(true, key) ? 1 : -1;
}

int32_t COrvEditor::KeyHook::onKeyUp(const VstKeyCode& key, CFrame* frame)
{
    return editor_.onKeyEvent(false, key) ? 1 : -1;
}

}  // namespace bf
