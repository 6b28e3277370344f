#pragma once
// The drawing interface every view draws through. A backend (Cairo on Linux) implements the
// primitives; the state (colours, line width, font, alpha, clip, transform) lives here.
//
// Coordinates are those of the view being drawn; the context's transform maps them to device
// pixels (containers push a translation for their children, the frame a scale for its zoom).
// When the transform scales, pictures are filtered bilinearly; at scale 1 they are copied
// pixel for pixel.
//
// Thread: MT only.
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Color.h"
#include "gui/toolkit/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace bf {

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText,
};

enum CTxtFace
{
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
};

// A system font by family name, size in pixels and CTxtFace bits.
struct CFontDesc
{
    std::string name = "DejaVu Sans";
    CCoord size = 12;
    int32_t style = kNormalFace;
};

class CDrawContext
{
public:
    virtual ~CDrawContext() = default;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // --- state
    void setFillColor(const CColor& c) { state_.fillColor = c; }
    const CColor& getFillColor() const { return state_.fillColor; }
    void setFrameColor(const CColor& c) { state_.frameColor = c; }
    const CColor& getFrameColor() const { return state_.frameColor; }
    void setFontColor(const CColor& c) { state_.fontColor = c; }
    const CColor& getFontColor() const { return state_.fontColor; }
    void setLineWidth(CCoord width) { state_.lineWidth = width; }
    CCoord getLineWidth() const { return state_.lineWidth; }
    void setFont(const CFontDesc& font) { state_.font = font; }
    const CFontDesc& getFont() const { return state_.font; }
    // Multiplies every drawing's opacity, 0..1.
    void setGlobalAlpha(float alpha);
    float getGlobalAlpha() const { return state_.globalAlpha; }

    // Clip rectangle in current coordinates; it is intersected with the surface.
    void setClipRect(const CRect& clip);
    // The clip in current coordinates.
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Saves or restores all of the state above (not the transform).
    void saveGlobalState();
    void restoreGlobalState();

    // Transforms apply to everything drawn until popped: the new transform maps into the
    // current one.
    void pushTransform(const CGraphicsTransform& t);
    void popTransform();
    const CGraphicsTransform& getCurrentTransform() const { return transform_; }
    // The horizontal scale from current coordinates to device pixels.
    double getScaleFactor() const { return transform_.scaleX; }

    // RAII form of pushTransform/popTransform.
    class Transform
    {
    public:
        Transform(CDrawContext& context, const CGraphicsTransform& t) : context_(context)
        {
            context_.pushTransform(t);
        }
        ~Transform() { context_.popTransform(); }
        Transform(const Transform&) = delete;
        Transform& operator=(const Transform&) = delete;

    private:
        CDrawContext& context_;
    };

    // --- primitives
    virtual void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    // A one-pixel frame along the inside of `rect`, in `color` (changes the frame colour and
    // the line width).
    void drawInnerFrame(const CRect& rect, const CColor& color);
    // `rect` filled with `fill` and framed inside with `frame` (changes both colours).
    void drawFramedBox(const CRect& rect, const CColor& fill, const CColor& frame);
    virtual void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawLine(const CPoint& start, const CPoint& end) = 0;
    // Fills the rectangle with transparency (ignores the global alpha).
    virtual void clearRect(const CRect& rect) = 0;
    // The part of `bitmap` starting at `offset`, unscaled, into `dest`.
    virtual void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0),
                            float alpha = 1.f) = 0;
    // The part `source` of `bitmap`, scaled to fill `dest` (bilinear).
    virtual void drawBitmapScaled(CBitmap* bitmap, const CRect& dest, const CRect& source,
                                  float alpha = 1.f) = 0;
    // A single line of UTF-8 text with the font and font colour, vertically centred in `rect`.
    virtual void drawString(const char* utf8, const CRect& rect,
                            CHoriTxtAlign align = kCenterText) = 0;
    virtual CCoord getStringWidth(const char* utf8) = 0;

    // Size of the surface in device pixels.
    const CRect& getSurfaceRect() const { return surface_; }

protected:
    explicit CDrawContext(const CRect& surfaceRect);

    struct State
    {
        CColor fillColor = kWhiteCColor;
        CColor frameColor = kBlackCColor;
        CColor fontColor = kWhiteCColor;
        CCoord lineWidth = 1;
        CFontDesc font;
        float globalAlpha = 1.f;
        CRect clip;  // device pixels
    };
    const State& state() const { return state_; }
    // The clip in device pixels.
    const CRect& deviceClip() const { return state_.clip; }

private:
    CRect surface_;
    State state_;
    std::vector<State> stack_;
    CGraphicsTransform transform_;
    std::vector<CGraphicsTransform> transforms_;
};

// Draws into a new blank picture of `width` × `height` pixels and returns it.
// An empty bitmap is returned when the size is not positive.
SharedPointer<CBitmap> renderBitmap(CCoord width, CCoord height,
                                    const std::function<void(CDrawContext&)>& draw);

}  // namespace bf
