#pragma once
// COrvEditor: the framework's editor base between the VST3 view and the main editor. It keeps
// the tables that tie controls to parameters, reaches the edit controller for parameter
// values, messages and data, maps the controls' gesture brackets from control index to
// parameter id, runs the idle hover scan that reports the control under the mouse, and owns
// the about box with its opening button and the framework's reserved tags.
//
// Control indices run 0..580 (a control's tag), parameter indices 0..166.
//
// Thread: MT only.
#include "gui/VstGuiEditor.h"
#include "gui/toolkit/Control.h"
#include "pluginterfaces/vst/ivstplugview.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace bf {

class CAboutView;
class CBmpFont;
class CViewContainer;

inline constexpr int32_t kEditorParameterCount = 167;
inline constexpr int32_t kEditorControlCount = 581;

// Reserved tags and values of the framework.
inline constexpr int32_t kAboutButtonTag = 10005;
inline constexpr int32_t kAboutCloseTag = 10006;
inline constexpr int32_t kAboutLinkTag = 10007;
inline constexpr float kListMouseEntered = 65535.f;
inline constexpr float kListMouseLeft = 65534.f;

// Key down or up with a toolkit key code; true when the key was used.
class IKeyReceiver
{
public:
    virtual ~IKeyReceiver() = default;
    virtual bool onKeyEvent(bool down, const VstKeyCode& key) = 0;
};

// A list control that wants the mouse position on every idle tick while the mouse is over it
// (the groove browser lists).
class IHoverList
{
public:
    virtual ~IHoverList() = default;
    // `where` in the editor's unscaled coordinates; true when it lies inside the list's rows.
    virtual bool hover(const CPoint& where) = 0;
    virtual void clearHover() = 0;
};

// A node of a list of control indices. The head lives in the editor; further nodes are owned
// by their predecessor.
struct CTagList
{
    int32_t tag = -1;  // −1: free
    std::unique_ptr<CTagList> next;
    CTagList* prev = nullptr;

    // Stores `value` in the first free node, appending one when every node is taken.
    void add(int32_t value);
    // Number of tags stored.
    int32_t count() const;
};

struct ControlRecord
{
    uint8_t present = 0;     // 1 when a control exists at this index
    int32_t type = 0;        // widget kind of the control table
    int32_t container = -1;  // index into `containers`, −1: directly in the frame
};

class COrvEditor : public VSTGUIEditor,
                   public IControlListener,
                   public Steinberg::Vst::IParameterFinder,
                   public IKeyReceiver
{
public:
    COrvEditor(IEditorController* controller, const Steinberg::ViewRect* size = nullptr);

    // Destroys the about view, then releases the frame (VSTGUIEditor::close).
    void close() override;
    // The hover scan; derived editors call it first from their own onIdle.
    virtual void onIdle();
    // "senddat": groove data for the core.
    virtual void sendData(int32_t index, const uint8_t* data, int32_t size);
    // "setmessage": a command for the core.
    virtual void sendMessage(int32_t index, float value);
    // notify false: "setparam" only (the host is not told); true: setParameterNotify.
    virtual void setParameter(int32_t index, float value, bool notify);
    // Through the controller (and the host records it).
    virtual void setParameterNotify(int32_t index, float value);
    // 0 without a controller.
    virtual float getParameter(int32_t index);
    // The display text of the parameter's value into `text` (at most `size` bytes with the
    // terminating zero); empty without a controller.
    virtual void getParameterDisplay(int32_t index, char* text, size_t size);
    // The control under the mouse (−1: none), `editing` while a gesture runs.
    virtual void onControlHover(int32_t control, bool editing) {}

    // VSTGUIEditorInterface
    int32_t getKnobMode() const override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;

    // Builds the about box centred in `editorRect` and its opening button (tag 10005) on the
    // frame. With `buttonImage` the button takes the image's width and half its height.
    void createAboutView(const CRect& editorRect, CBitmap* background, CBitmap* buttonImage,
                         const CRect& buttonRect);
    void addAboutText(const char* text, CBmpFont* font, const CRect& rect);
    void addAboutLink(const CRect& rect, const char* target);
    // The reserved tags and values; true only for the values 65534 and 65535.
    bool handleFrameworkTag(int32_t tag, float value, CControl* control);
    // Opens a web address or a file with the desktop, then resets the cursor.
    void openUrl(const char* target);

    // The first control (ascending index) whose rectangle holds `where` (unscaled editor
    // coordinates) by the hover scan's rules, or −1.
    int32_t controlAt(const CPoint& where) const;

    // IControlListener: the base handles the framework's tags.
    void valueChanged(CControl* control) override;
    // IKeyReceiver: no effect in the base.
    bool onKeyEvent(bool down, const VstKeyCode& key) override { return false; }
    // IParameterFinder: the parameter of the control at a window position.
    Steinberg::tresult PLUGIN_API findParameter(Steinberg::int32 xPos, Steinberg::int32 yPos,
                                                Steinberg::Vst::ParamID& resultTag) override;
    // The idle timer's notification runs onIdle.
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    // Registers the editor for the frame's keys once the window is open.
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;

    // Parameter id of a control index: paramOfControl for 0..580, else −1.
    int32_t parameterOfControl(int32_t index) const;
    bool isEditing() const { return editing; }
    int32_t getEditIndex() const { return editIndex; }
    bool isHoverEnabled() const { return hoverEnabled; }
    CAboutView* getAboutView() const { return aboutView; }

    OBJ_METHODS(COrvEditor, VSTGUIEditor)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IParameterFinder)
    END_DEFINE_INTERFACES(VSTGUIEditor)
    REFCOUNT_METHODS(VSTGUIEditor)

protected:
    ~COrvEditor() override;

    std::array<CTagList, kEditorParameterCount> paramControls;
    int32_t paramOfControl[kEditorControlCount];
    CViewContainer** containers = nullptr;
    uint8_t* containerVisible = nullptr;
    int32_t containerCount = 0;  // entries of `containers` and `containerVisible`
    CView** controls = nullptr;
    CAboutView* aboutView = nullptr;
    IHoverList* hoverList = nullptr;
    int32_t controlCount = 0;
    std::unique_ptr<ControlRecord[]> controlRecords;
    bool editing = false;
    int32_t editIndex = 0;
    bool hoverEnabled = true;

private:
    // Passes the frame's keys to onKeyEvent.
    class KeyHook final : public IKeyboardHook
    {
    public:
        explicit KeyHook(COrvEditor& editor) : editor_(editor) {}
        int32_t onKeyDown(const VstKeyCode& key, CFrame* frame) override;
        int32_t onKeyUp(const VstKeyCode& key, CFrame* frame) override;

    private:
        COrvEditor& editor_;
    };
    KeyHook keyHook_{*this};
};

}  // namespace bf
