/*
 * Backend-independent state of CDrawContext and helpers built on its primitives. The clip is kept
 * in device pixels and saved on a stack apart from the transform stack, so saveGlobalState and
 * pushTransform nest independently. renderBitmap makes platform pixels, draws into them through a
 * bitmap context and wraps them in a CBitmap.
 */
#include "gui/toolkit/DrawContext.h"

#include "gui/toolkit/platform/PlatformGraphics.h"

namespace bf {

CDrawContext::CDrawContext(const CRect& surfaceRect) : surface_(surfaceRect)
{
    // Until a clip is set, drawing may cover the whole surface.
    state_.clip = surfaceRect;
}

void CDrawContext::setGlobalAlpha(float alpha)
{
    // Out-of-range values are clamped: 1.5 becomes 1, -0.2 becomes 0.
    state_.globalAlpha = alpha < 0.f ? 0.f : (alpha > 1.f ? 1.f : alpha);
}

void CDrawContext::setClipRect(const CRect& clip)
{
    // The clip never grows beyond the one in force at the last saveGlobalState, so a view
    // cannot draw outside the area its container gave it.
    CRect device = clip;
    // Converted to device pixels first, since the bound and the stored clip are in device pixels.
    transform_.transform(device);
    device.bound(stack_.empty() ? surface_ : stack_.back().clip);
    state_.clip = device;
}

CRect& CDrawContext::getClipRect(CRect& clip) const
{
    clip = state_.clip;
    transform_.inverse().transform(clip);
    return clip;
}

void CDrawContext::resetClipRect()
{
    state_.clip = stack_.empty() ? surface_ : stack_.back().clip;
}

void CDrawContext::saveGlobalState()
{
    stack_.push_back(state_);
}

void CDrawContext::restoreGlobalState()
{
    // An unmatched restore is ignored.
    if (stack_.empty())
        return;
    state_ = stack_.back();
    stack_.pop_back();
}

void CDrawContext::pushTransform(const CGraphicsTransform& t)
{
    transforms_.push_back(transform_);
    // The new transform maps into the current one, so a child's translation adds to its
    // container's.
    transform_ = transform_.concat(t);
}

void CDrawContext::popTransform()
{
    if (transforms_.empty())
        return;
    transform_ = transforms_.back();
    transforms_.pop_back();
}

SharedPointer<CBitmap> renderBitmap(CCoord width, CCoord height,
                                    const std::function<void(CDrawContext&)>& draw)
{
    auto pixels = createPlatformBitmap(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (pixels && draw) {
        std::unique_ptr<CDrawContext> context = createBitmapDrawContext(*pixels);
        if (context)
            draw(*context);
    }
    // Null pixels give an empty CBitmap; a context that could not be made leaves the picture
    // blank.
    return makeOwned<CBitmap>(std::move(pixels));
}

void CDrawContext::drawInnerFrame(const CRect& rect, const CColor& color)
{
    setFrameColor(color);
    setLineWidth(1);
    CRect frame = rect;
    // Half a pixel inward centres the one-pixel stroke on the outermost row inside rect, so at
    // scale 1 it covers exactly that row instead of straddling the edge.
    frame.inset(0.5, 0.5);
    drawRect(frame, kDrawStroked);
}

void CDrawContext::drawFramedBox(const CRect& rect, const CColor& fill, const CColor& frame)
{
    setFillColor(fill);
    drawRect(rect, kDrawFilled);
    drawInnerFrame(rect, frame);
}

}  // namespace bf
