#pragma once
// Two small overlays drawn in the editor's window with the system font:
//
// CPopupMenu: a list of commands shown as the frame's modal view at a point. The row under the
// mouse is highlighted; pressing and releasing the mouse on the same row chooses it. A click
// outside the menu or Escape closes it without a choice. The chosen row's handler runs after
// the menu has left the frame, so it may open file choosers, other menus or notices.
//
// CPopupNotice: a line of text in a framed box near the top of the window, above every view,
// without taking the input: the next click anywhere (or Escape) dismisses it and goes on to the
// views as usual.
//
// Both unregister from the frame when they leave it, also when the frame closes under them.
//
// Thread: MT only.
#include "gui/toolkit/Color.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bf {

class CPopupMenu : public CView, public IMouseObserver, public IKeyboardHook
{
public:
    using Handler = std::function<void(int32_t item)>;
    static constexpr CCoord kRowHeight = 20;
    static constexpr CCoord kTextInset = 10;

    CPopupMenu();

    // Appends a row; returns its index.
    int32_t addItem(const std::string& text);
    int32_t getItemCount() const { return static_cast<int32_t>(items_.size()); }
    const std::string& getItemText(int32_t item) const;

    // Shows the menu with its top-left at `where` (frame coordinates), moved inside the frame.
    // `chosen` hears the chosen row. False when the frame is not open, the menu is shown
    // already or another modal view is up.
    bool popup(CFrame* frame, const CPoint& where, Handler chosen);
    // Closes without a choice (nothing when not shown).
    void close();
    bool isOpen() const { return frame_ != nullptr; }
    // The highlighted row, −1 for none.
    int32_t getHoverItem() const { return hover_; }
    // A row's rectangle in frame coordinates.
    CRect itemRect(int32_t item) const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;

    // IMouseObserver: a click outside closes the menu and is used up.
    CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                  const CButtonState& buttons) override;
    // IKeyboardHook: Escape closes.
    int32_t onKeyDown(const VstKeyCode& key, CFrame* frame) override;
    int32_t onKeyUp(const VstKeyCode& key, CFrame* frame) override;

    CColor backColor{48, 48, 48};
    CColor frameColor{140, 140, 140};
    CColor textColor{235, 235, 235};
    CColor hoverColor{86, 110, 150};

private:
    int32_t itemAt(const CPoint& where) const;
    void setHover(int32_t item);
    void detach();

    std::vector<std::string> items_;
    Handler chosen_;
    CFrame* frame_ = nullptr;
    int32_t hover_ = -1;
    int32_t pressed_ = -1;
};

class CPopupNotice : public CView, public IMouseObserver, public IKeyboardHook
{
public:
    static constexpr CCoord kHeight = 28;
    static constexpr CCoord kTop = 12;

    CPopupNotice();

    // Shows `text` in `frame` (replacing the text when shown already). False when the frame is
    // not open.
    bool show(CFrame* frame, const std::string& text);
    void dismiss();
    bool isShown() const { return getParentView() != nullptr; }
    const std::string& getText() const { return text_; }

    void draw(CDrawContext* context) override;
    bool removed(CView* parent) override;
    CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                  const CButtonState& buttons) override;
    int32_t onKeyDown(const VstKeyCode& key, CFrame* frame) override;
    int32_t onKeyUp(const VstKeyCode& key, CFrame* frame) override;

    CColor backColor{250, 236, 200};
    CColor frameColor{150, 60, 40};
    CColor textColor{40, 20, 10};

private:
    void detach();

    std::string text_;
    CFrame* frame_ = nullptr;
    uint32_t generation_ = 0;
};

}  // namespace bf
