/*
 * The about box control. It keeps three lists: texts placed relative to the view, link areas
 * relative to the view, and pictures at fixed parent coordinates. draw paints the background, then
 * the texts, then the pictures. A mouse-down finds the link under the pointer and switches the
 * control's tag between the close tag and the link tag before it tells the listener. Mouse moves
 * switch the cursor between hand and default.
 */
#include "gui/widgets/AboutView.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/BmpFont.h"

namespace bf {

// The tag is -1 until setTags is called.
CAboutView::CAboutView(const CRect& size, IControlListener* listener, CBitmap* background)
    : CControl(size, listener, -1, background)
{}

void CAboutView::setTags(int32_t closeTag, int32_t linkTag)
{
    closeTag_ = closeTag;
    linkTag_ = linkTag;
    // The control's tag stays the close tag until hitLink switches it on a click.
    setTag(closeTag);
}

void CAboutView::addText(const char* text, CBmpFont* font, const CRect& rect)
{
    // A null text is stored as an empty line.
    texts_.push_back({text != nullptr ? text : "", font, rect});
}

bool CAboutView::setText(int32_t index, const char* text)
{
    if (index < 0 || index >= static_cast<int32_t>(texts_.size()))
        return false;
    texts_[static_cast<size_t>(index)].text = text != nullptr ? text : "";
    return true;
}

bool CAboutView::setLinkTarget(int32_t index, const char* target)
{
    if (index < 0 || index >= static_cast<int32_t>(links_.size()))
        return false;
    links_[static_cast<size_t>(index)].target = target != nullptr ? target : "";
    return true;
}

void CAboutView::addLink(const CRect& rect, const char* target, float value, bool enabled)
{
    links_.push_back({rect, target != nullptr ? target : "", value, enabled});
}

int32_t CAboutView::addPicture(CBitmap* bitmap, CCoord x, CCoord y)
{
    // The returned index is the one setPicture later takes.
    pictures_.push_back({SharedPointer<CBitmap>(bitmap), x, y});
    return static_cast<int32_t>(pictures_.size()) - 1;
}

bool CAboutView::setPicture(int32_t index, CBitmap* bitmap)
{
    if (index < 0 || index >= static_cast<int32_t>(pictures_.size()))
        return false;
    // Unlike setText and setLinkTarget, this also marks the view for redrawing.
    pictures_[index].bitmap = bitmap;
    invalid();
    return true;
}

const char* CAboutView::currentLinkTarget() const
{
    if (currentLink_ < 0 || currentLink_ >= static_cast<int32_t>(links_.size()))
        return "";
    // The pointer points into the link's string, so it is valid until that link's target is
    // replaced.
    return links_[currentLink_].target.c_str();
}

// currentLink_ is not copied, so the copy starts with no clicked link.
CView* CAboutView::newCopy() const
{
    auto* copy = new CAboutView(getViewSize(), getListener(), getBackground());
    copy->closeTag_ = closeTag_;
    copy->linkTag_ = linkTag_;
    copy->setTag(getTag());
    copy->links_ = links_;
    copy->texts_ = texts_;
    copy->pictures_ = pictures_;
    return copy;
}

void CAboutView::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    if (CBitmap* background = getBackground())
        background->draw(context, size, CPoint(0, 0), 1.f);
    for (const Text& line : texts_) {
        if (line.font == nullptr)
            continue;
        CRect layout = line.rect;
        // Text rectangles are relative to the view, so they are moved to its top-left corner
        // before drawing.
        layout.offset(size.getTopLeft());
        line.font->drawString(line.text.c_str(), context, layout.getTopLeft(), layout,
                              CBmpFont::kAlignTop);
    }
    // Pictures are placed in the parent's coordinates: they stay where they are when the
    // view moves.
    for (const Picture& picture : pictures_) {
        if (picture.bitmap)
            picture.bitmap->draw(context,
                                 CRect(CPoint(picture.x, picture.y), picture.bitmap->getSize()),
                                 CPoint(0, 0), 1.f);
    }
    // Clears the dirty flag once the whole view has been painted.
    setDirty(false);
}

int32_t CAboutView::linkAt(const CPoint& where) const
{
    // Link rectangles are relative to the view; where links overlap, the first one added wins.
    const CPoint p = where - getViewSize().getTopLeft();
    for (size_t i = 0; i < links_.size(); ++i) {
        if (links_[i].rect.pointInside(p))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CAboutView::hitLink(const CPoint& where)
{
    // A click outside every link sends the close tag and leaves the value unchanged.
    int32_t tag = closeTag_;
    currentLink_ = linkAt(where);
    if (currentLink_ >= 0) {
        tag = linkTag_;
        setValue(links_[currentLink_].value);
    }
    setTag(tag);
    valueChanged();
}

CMouseEventResult CAboutView::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    hitLink(where);
    // One click is the whole gesture, so no move or up events are asked for.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CAboutView::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // Only enabled links show the hand cursor.
    const int32_t link = linkAt(where);
    const bool overLink = link >= 0 && links_[link].enabled;
    if (CFrame* frame = getFrame())
        frame->setCursor(overLink ? kCursorHand : kCursorDefault);
    return kMouseEventHandled;
}

CMouseEventResult CAboutView::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    if (CFrame* frame = getFrame())
        frame->setCursor(kCursorDefault);
    return kMouseEventHandled;
}

}  // namespace bf
