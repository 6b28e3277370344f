#pragma once
// CNameTip: the whole of a name that its row had to cut short ("Two-Bar Phra…"), shown over
// the row while the pointer rests on it. The tip lies in the frame, above every page, so that
// it can reach past the list's edge; it takes no mouse events, so the row under it keeps them.
//
// A row asks for the tip with showSoon (it appears after kRestMs of rest, at the place given,
// moved left as far as needed to stay inside the frame) and takes it away with hide (the
// pointer left, the row was pressed or removed).
//
// Thread: MT only.
#include "gui/toolkit/Color.h"
#include "gui/toolkit/View.h"

#include <string>

namespace bf {

class CBmpFont;
class CFrame;
class CVSTGUITimer;

class CNameTip : public CView
{
public:
    static constexpr uint32_t kRestMs = 500;
    static constexpr CCoord kPadding = 3;
    static const CColor kFillColor;
    static const CColor kFrameColor;

    CNameTip();
    ~CNameTip() override;

    // After kRestMs: shows `text` in `font` with the text's top-left at `where` (frame
    // coordinates) in a box `height` high. Replaces a tip shown or waiting.
    void showSoon(CFrame* frame, const std::string& text, CBmpFont* font, const CPoint& where,
                  CCoord height);
    // Shows it at once (the timer's end).
    void showNow();
    void hide();
    bool isShown() const { return getParentView() != nullptr; }
    const std::string& text() const { return text_; }

    void draw(CDrawContext* context) override;

private:
    CFrame* frame_ = nullptr;
    std::string text_;
    SharedPointer<CBmpFont> font_;
    CPoint where_;
    CCoord height_ = 0;
    SharedPointer<CVSTGUITimer> timer_;
};

}  // namespace bf
