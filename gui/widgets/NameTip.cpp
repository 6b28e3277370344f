/*
 * Shows a tip box in the frame after the pointer has rested. showSoon stores the text, font, place
 * and height, then starts a timer whose callback stops it and calls showNow. showNow sizes the box
 * to the text, keeps it inside the frame's width and adds itself to the frame. hide stops a
 * waiting timer and takes the tip out of whatever container holds it. The timer is made on the
 * first showSoon and reused by later ones.
 */
#include "gui/widgets/NameTip.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/Timer.h"
#include "gui/widgets/BmpFont.h"

#include <algorithm>

namespace bf {

// The theme's raised panel with a hairline frame.
const CColor CNameTip::kFillColor(0x2c, 0x30, 0x36, 255);
const CColor CNameTip::kFrameColor(0x5a, 0x60, 0x6a, 255);

CNameTip::CNameTip() : CView(CRect(0, 0, 0, 0))
{
    setMouseEnabled(false);
}

CNameTip::~CNameTip()
{
    if (timer_)
        timer_->stop();
}

void CNameTip::showSoon(CFrame* frame, const std::string& text, CBmpFont* font, const CPoint& where,
                        CCoord height)
{
    // Clearing first lets a new request replace a tip that is shown or waiting; with no frame, no
    // font or an empty text, nothing stays shown or pending.
    hide();
    if (frame == nullptr || font == nullptr || text.empty())
        return;
    frame_ = frame;
    text_ = text;
    font_ = font;
    where_ = where;
    height_ = height;
    if (!timer_) {
        timer_ = makeOwned<CVSTGUITimer>(
            [this](CVSTGUITimer* timer) {
                timer->stop();
                showNow();
            },
            kRestMs);
    }
    timer_->start(frame);
}

void CNameTip::showNow()
{
    if (timer_)
        timer_->stop();
    if (frame_ == nullptr || isShown())
        return;
    // Text width plus the padding on both sides plus one pixel: 50 pixels of text give 50 + 6 + 1
    // = 57.
    const CCoord width = font_->stringWidth(text_.c_str()) + 2 * kPadding + 1;
    CCoord left = where_.x - kPadding;
    // Pulled left to stay inside the frame, but never left of 0. Example: where_.x 280, width 57,
    // frame 300: left is 277, then min(277, 242) gives 242.
    left = std::max<CCoord>(0, std::min(left, frame_->getWidth() - width - 1));
    const CRect r(left, where_.y, left + width, where_.y + height_);
    setViewSize(r);
    setMouseableArea(r);
    // The reference taken here is the one hide gives up through removeView(this, true); when the
    // frame refuses the view, it is returned at once.
    remember();
    if (!frame_->addView(this))
        forget();
    invalid();
}

void CNameTip::hide()
{
    if (timer_)
        timer_->stop();
    if (auto* parent = getParentView() ? getParentView()->asViewContainer() : nullptr) {
        invalid();
        parent->removeView(this, true);
    }
}

void CNameTip::draw(CDrawContext* context)
{
    const CRect r = getViewSize();
    context->drawFramedBox(r, kFillColor, kFrameColor);
    if (font_) {
        const bool clip = font_->getClip();
        // Font clipping is off while drawing and restored afterwards. The far right edge of the
        // text rectangle keeps the end of the name from being cut at the box.
        font_->setClip(false);
        font_->drawString(text_.c_str(), context, CPoint(r.left + kPadding, r.top),
                          CRect(r.left + kPadding, r.top, r.right + 1000, r.bottom),
                          CBmpFont::kAlignMiddle);
        font_->setClip(clip);
    }
    setDirty(false);
}

}  // namespace bf
