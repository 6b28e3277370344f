/*
 * Draws the CDrawContext primitives through the flat GDI+ API onto a graphics object that the
 * context owns and deletes. Each shape call first builds a GDI+ path. Then begin() saves the
 * graphics state into saved_ and sets the device clip and the state's scale-and-offset transform,
 * paint() fills and/or strokes, and end() restores that state. Each begin() that returns true must
 * be followed by exactly one end(), because saved_ holds a single state. Pictures go through
 * drawPart(), which adds opacity, clips to the destination and picks nearest or bilinear sampling.
 * Text uses a cached font, rebuilt only when the state's font changes.
 */
#include "gui/toolkit/gdiplus/GdiplusDrawContext.h"

#include "gui/toolkit/gdiplus/GdiplusBitmap.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace gp = Gdiplus::DllExports;

namespace {

// Yields null for a null bitmap, for a platform bitmap that is not a GdiplusBitmap, and for one
// GDI+ did not accept, so callers only need one null check.
Gdiplus::GpBitmap* imageOf(CBitmap* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    auto* pixels = dynamic_cast<GdiplusBitmap*>(bitmap->getPlatformBitmap());
    return pixels != nullptr && pixels->valid() ? pixels->image() : nullptr;
}

// A font family by name, else the first fallback the system has.
Gdiplus::GpFontFamily* findFamily(const std::string& name)
{
    // The caller owns the returned family and must release it with GdipDeleteFontFamily. An empty
    // name skips straight to the fallbacks.
    Gdiplus::GpFontFamily* family = nullptr;
    if (!name.empty() && gp::GdipCreateFontFamilyFromName(platform::win32::widen(name).c_str(),
                                                          nullptr, &family) == Gdiplus::Ok)
        return family;
    for (const wchar_t* fallback : {L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans"}) {
        if (gp::GdipCreateFontFamilyFromName(fallback, nullptr, &family) == Gdiplus::Ok)
            return family;
    }
    // The shared generic family is cloned so that every result of this function can be released
    // the same way.
    Gdiplus::GpFontFamily* generic = nullptr;
    if (gp::GdipGetGenericFontFamilySansSerif(&generic) == Gdiplus::Ok &&
        gp::GdipCloneFontFamily(generic, &family) == Gdiplus::Ok)
        return family;
    return nullptr;
}

// Whether bilinear drawing of pictures maps a destination pixel's left edge, rather than its
// centre, to the source (as Wine's GDI+ does, whatever the pixel offset mode). Found once by
// enlarging a red-blue edge: sampling at centres gives the 3/4 red pixel Cairo gives.
bool resamplesAtPixelEdges()
{
    // The static lambda runs once, on the first call. Two red then two blue pixels are stretched
    // from 4 to 8 pixels with the offset, interpolation and wrap modes that drawPart uses. The
    // strides are 4 and 8 pixels times 4 bytes.
    static const bool edges = [] {
        uint32_t source[4] = {0xffff0000u, 0xffff0000u, 0xff0000ffu, 0xff0000ffu};
        uint32_t target[8] = {};
        Gdiplus::GpBitmap* from = nullptr;
        Gdiplus::GpBitmap* to = nullptr;
        Gdiplus::GpGraphics* graphics = nullptr;
        bool result = false;
        // If any of these objects cannot be made, result stays false. Centre sampling is then
        // assumed and drawPart applies no correction.
        if (gp::GdipCreateBitmapFromScan0(4, 1, 16, PixelFormat32bppPARGB,
                                          reinterpret_cast<BYTE*>(source), &from) == Gdiplus::Ok &&
            gp::GdipCreateBitmapFromScan0(8, 1, 32, PixelFormat32bppPARGB,
                                          reinterpret_cast<BYTE*>(target), &to) == Gdiplus::Ok &&
            gp::GdipGetImageGraphicsContext(to, &graphics) == Gdiplus::Ok) {
            gp::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
            gp::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeBilinear);
            Gdiplus::GpImageAttributes* attributes = nullptr;
            gp::GdipCreateImageAttributes(&attributes);
            if (attributes != nullptr)
                gp::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0,
                                                   FALSE);
            gp::GdipDrawImageRectRect(graphics, from, 0, 0, 8, 1, 0, 0, 4, 1, Gdiplus::UnitPixel,
                                      attributes, nullptr, nullptr);
            if (attributes != nullptr)
                gp::GdipDisposeImageAttributes(attributes);
            gp::GdipDeleteGraphics(graphics);
            // Centres: pixel 3 is about 3/4 red. Edges: half red.
            const uint32_t red = (target[3] >> 16) & 0xff;
            // The red channel sits in bits 16 to 23. About 3/4 red gives roughly 191 and half red
            // roughly 128, so 160 separates the two cases.
            result = red < 160;
        }
        if (to != nullptr)
            gp::GdipDisposeImage(to);
        if (from != nullptr)
            gp::GdipDisposeImage(from);
        return result;
    }();
    return edges;
}

// Only name, size and style decide whether font() rebuilds its cached font.
bool sameFont(const CFontDesc& a, const CFontDesc& b)
{
    return a.name == b.name && a.size == b.size && a.style == b.style;
}

}  // namespace

// The constructor sets the modes every later drawing relies on. begin() and clearRect() change
// only the transform, the clip and, briefly, the compositing and smoothing modes, and they restore
// these afterwards.
GdiplusDrawContext::GdiplusDrawContext(Gdiplus::GpGraphics* graphics, const CRect& surface)
    : CDrawContext(surface), graphics_(graphics)
{
    gp::GdipSetPageUnit(graphics_, Gdiplus::UnitPixel);
    // Pixel centres at half coordinates, as in Cairo: a rectangle from 0 to 10 covers pixels
    // 0 to 9 exactly.
    gp::GdipSetPixelOffsetMode(graphics_, Gdiplus::PixelOffsetModeHalf);
    gp::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeAntiAlias);
    gp::GdipSetCompositingMode(graphics_, Gdiplus::CompositingModeSourceOver);
    gp::GdipSetCompositingQuality(graphics_, Gdiplus::CompositingQualityHighSpeed);
    // Greyscale: sub-pixel text cannot be blended into a picture with transparency.
    gp::GdipSetTextRenderingHint(graphics_, Gdiplus::TextRenderingHintAntiAlias);

    // The flags are set on the clone, which the destructor deletes, and the generic format is left
    // untouched. If either call fails, format_ stays null.
    Gdiplus::GpStringFormat* typographic = nullptr;
    if (gp::GdipStringFormatGetGenericTypographic(&typographic) == Gdiplus::Ok &&
        gp::GdipCloneStringFormat(typographic, &format_) == Gdiplus::Ok) {
        // Advances include trailing spaces, as Cairo's do; one line, never cut.
        gp::GdipSetStringFormatFlags(format_, Gdiplus::StringFormatFlagsNoWrap |
                                                  Gdiplus::StringFormatFlagsNoClip |
                                                  Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    }
}

GdiplusDrawContext::~GdiplusDrawContext()
{
    if (font_ != nullptr)
        gp::GdipDeleteFont(font_);
    if (format_ != nullptr)
        gp::GdipDeleteStringFormat(format_);
    // The flush waits for pending drawing to reach the target before the graphics object goes
    // away.
    gp::GdipFlush(graphics_, Gdiplus::FlushIntentionSync);
    gp::GdipDeleteGraphics(graphics_);
}

// The early returns happen before anything is saved, so a false result must not be followed by
// end().
bool GdiplusDrawContext::begin()
{
    const CRect& clip = deviceClip();
    if (clip.isEmpty() || state().globalAlpha <= 0.f)
        return false;
    if (gp::GdipSaveGraphics(graphics_, &saved_) != Gdiplus::Ok)
        return false;
    // The transform is reset first so the clip rectangle below is taken in device pixels.
    gp::GdipResetWorldTransform(graphics_);
    // The clip is set in device pixels; GDI+ keeps it there when the transform changes.
    gp::GdipSetClipRect(graphics_, static_cast<Gdiplus::REAL>(clip.left),
                        static_cast<Gdiplus::REAL>(clip.top),
                        static_cast<Gdiplus::REAL>(clip.getWidth()),
                        static_cast<Gdiplus::REAL>(clip.getHeight()), Gdiplus::CombineModeReplace);
    // Only scale and offset are carried over; the matrix has no shear or rotation. If the matrix
    // cannot be made, drawing goes on untransformed and begin() still returns true.
    const CGraphicsTransform& t = getCurrentTransform();
    Gdiplus::GpMatrix* matrix = nullptr;
    if (gp::GdipCreateMatrix2(static_cast<Gdiplus::REAL>(t.scaleX), 0, 0,
                              static_cast<Gdiplus::REAL>(t.scaleY),
                              static_cast<Gdiplus::REAL>(t.dx), static_cast<Gdiplus::REAL>(t.dy),
                              &matrix) == Gdiplus::Ok) {
        gp::GdipSetWorldTransform(graphics_, matrix);
        gp::GdipDeleteMatrix(matrix);
    }
    return true;
}

// This restores the one state saved by begin() or clearRect(), which also undoes the clip and
// transform.
void GdiplusDrawContext::end()
{
    gp::GdipRestoreGraphics(graphics_, saved_);
}

// The alpha is scaled by the global alpha and clamped to a byte. For example, alpha 200 with
// global alpha 0.5 gives 100. The colour channels are passed through unchanged.
Gdiplus::ARGB GdiplusDrawContext::argb(const CColor& color) const
{
    const float alpha = std::clamp(color.alpha * state().globalAlpha, 0.f, 255.f);
    const auto a = static_cast<uint32_t>(std::lround(alpha));
    return (a << 24) | (uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) | color.blue;
}

// Fills and/or strokes `path` with the state's colours, then ends the drawing.
void GdiplusDrawContext::paint(Gdiplus::GpPath* path, CDrawStyle style)
{
    // A style that is none of the three listed draws nothing, but end() still runs. paint() must
    // therefore only follow a successful begin().
    if (style == kDrawFilled || style == kDrawFilledAndStroked)
        fill(path, argb(state().fillColor));
    if (style == kDrawStroked || style == kDrawFilledAndStroked)
        stroke(path);
    end();
}

// If the brush cannot be made, the fill is skipped silently.
void GdiplusDrawContext::fill(Gdiplus::GpPath* path, Gdiplus::ARGB color)
{
    Gdiplus::GpSolidFill* brush = nullptr;
    if (gp::GdipCreateSolidFill(color, &brush) == Gdiplus::Ok) {
        gp::GdipFillPath(graphics_, brush, path);
        gp::GdipDeleteBrush(brush);
    }
}

// The outline is widened into a shape and filled: filled shapes keep pixel centres at half
// coordinates and their anti-aliasing everywhere, where pen drawing (under Wine) does not.
void GdiplusDrawContext::stroke(Gdiplus::GpPath* path)
{
    // A zero or negative width draws no outline.
    if (state().lineWidth <= 0)
        return;
    Gdiplus::GpPen* pen = nullptr;
    // The width is given in world units, so the current transform's scale widens it. Width 1 at
    // scale 2 covers 2 device pixels.
    if (gp::GdipCreatePen1(argb(state().frameColor), static_cast<Gdiplus::REAL>(state().lineWidth),
                           Gdiplus::UnitWorld, &pen) != Gdiplus::Ok)
        return;
    Gdiplus::GpPath* outline = nullptr;
    if (gp::GdipClonePath(path, &outline) == Gdiplus::Ok) {
        // Winding mode fills the overlapping pieces that widening produces, for example at sharp
        // joins, where alternate mode would leave holes.
        gp::GdipSetPathFillMode(outline, Gdiplus::FillModeWinding);
        // 0.25 is the flatness used to turn curves into line segments. If widening fails, the pen
        // draws the path directly. If cloning fails, no outline is drawn.
        if (gp::GdipWidenPath(outline, pen, nullptr, 0.25f) == Gdiplus::Ok)
            fill(outline, argb(state().frameColor));
        else
            gp::GdipDrawPath(graphics_, pen, path);
        gp::GdipDeletePath(outline);
    }
    gp::GdipDeletePen(pen);
}

void GdiplusDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    Gdiplus::GpPath* path = nullptr;
    if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok)
        return;
    // Inverted corners are sorted, so left 10 and right 0 gives a rectangle from 0 to 10 instead
    // of a negative width.
    const CRect r(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                  std::max(rect.left, rect.right), std::max(rect.top, rect.bottom));
    gp::GdipAddPathRectangle(
        path, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
        static_cast<Gdiplus::REAL>(r.getWidth()), static_cast<Gdiplus::REAL>(r.getHeight()));
    // The path is deleted whether or not begin() succeeds.
    if (begin())
        paint(path, style);
    gp::GdipDeletePath(path);
}

void GdiplusDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    // An empty rectangle is rejected before any path is built.
    if (rect.isEmpty())
        return;
    Gdiplus::GpPath* path = nullptr;
    if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok)
        return;
    gp::GdipAddPathEllipse(
        path, static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
        static_cast<Gdiplus::REAL>(rect.getWidth()), static_cast<Gdiplus::REAL>(rect.getHeight()));
    if (begin())
        paint(path, style);
    gp::GdipDeletePath(path);
}

// The parameter is named end_ so that it does not hide end(). A line is always stroked; the fill
// colour plays no part.
void GdiplusDrawContext::drawLine(const CPoint& start, const CPoint& end_)
{
    Gdiplus::GpPath* path = nullptr;
    if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok)
        return;
    gp::GdipAddPathLine(path, static_cast<Gdiplus::REAL>(start.x),
                        static_cast<Gdiplus::REAL>(start.y), static_cast<Gdiplus::REAL>(end_.x),
                        static_cast<Gdiplus::REAL>(end_.y));
    if (begin())
        paint(path, kDrawStroked);
    gp::GdipDeletePath(path);
}

void GdiplusDrawContext::clearRect(const CRect& rect)
{
    const CRect& clip = deviceClip();
    // clearRect saves into saved_ too, so it must not run between another call's begin() and
    // end().
    if (clip.isEmpty() || gp::GdipSaveGraphics(graphics_, &saved_) != Gdiplus::Ok)
        return;
    // Into device pixels here: clearing ignores the global alpha, so begin() is not used.
    const CGraphicsTransform& t = getCurrentTransform();
    // The rectangle is mapped by hand because the fill below runs with no transform. With scale 2
    // and dx 10, left 5 becomes 20.
    const CCoord x0 = rect.left * t.scaleX + t.dx;
    const CCoord x1 = rect.right * t.scaleX + t.dx;
    const CCoord y0 = rect.top * t.scaleY + t.dy;
    const CCoord y1 = rect.bottom * t.scaleY + t.dy;
    CRect area(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // The rectangle is cut to the device clip here, so the GDI+ clip can be removed below.
    area.bound(clip);
    if (!area.isEmpty()) {
        gp::GdipResetWorldTransform(graphics_);
        gp::GdipResetClip(graphics_);
        // Source-copy writes the transparent colour 0 into the pixels; blending it over them would
        // change nothing. Turning smoothing off keeps the edge pixels from being only partly
        // cleared.
        gp::GdipSetCompositingMode(graphics_, Gdiplus::CompositingModeSourceCopy);
        gp::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeNone);
        Gdiplus::GpSolidFill* brush = nullptr;
        if (gp::GdipCreateSolidFill(0, &brush) == Gdiplus::Ok) {
            gp::GdipFillRectangle(graphics_, brush, static_cast<Gdiplus::REAL>(area.left),
                                  static_cast<Gdiplus::REAL>(area.top),
                                  static_cast<Gdiplus::REAL>(area.getWidth()),
                                  static_cast<Gdiplus::REAL>(area.getHeight()));
            gp::GdipDeleteBrush(brush);
        }
    }
    // Restoring the state brings back the transform, the clip, source-over compositing and
    // anti-aliasing.
    gp::GdipRestoreGraphics(graphics_, saved_);
}

void GdiplusDrawContext::drawPart(Gdiplus::GpBitmap* image, const CRect& part, const CRect& dest,
                                  bool smooth, float alpha)
{
    // The picture's alpha is clamped to 0..1 and then scaled by the global alpha: 0.5 times 0.5
    // gives 0.25.
    const float opacity = std::clamp(alpha, 0.f, 1.f) * state().globalAlpha;
    if (opacity <= 0.f || !begin())
        return;
    Gdiplus::GpImageAttributes* attributes = nullptr;
    gp::GdipCreateImageAttributes(&attributes);
    // The colour matrix is the identity except the alpha row, which scales every pixel's alpha. At
    // full opacity no matrix is set.
    if (attributes != nullptr && opacity < 1.f) {
        Gdiplus::ColorMatrix matrix{};
        for (int i = 0; i < 5; ++i)
            matrix.m[i][i] = 1.f;
        matrix.m[3][3] = opacity;
        gp::GdipSetImageAttributesColorMatrix(attributes, Gdiplus::ColorAdjustTypeDefault, TRUE,
                                              &matrix, nullptr, Gdiplus::ColorMatrixFlagsDefault);
    }
    // What lands outside `dest` is cut, as Cairo's clip to the destination does.
    gp::GdipSetClipRect(
        graphics_, static_cast<Gdiplus::REAL>(dest.left), static_cast<Gdiplus::REAL>(dest.top),
        static_cast<Gdiplus::REAL>(dest.getWidth()), static_cast<Gdiplus::REAL>(dest.getHeight()),
        Gdiplus::CombineModeIntersect);
    // If the copy cannot be made, the whole picture is read with `part` as its source rectangle.
    Gdiplus::GpBitmap* source = image;
    Gdiplus::GpBitmap* copy = nullptr;
    CRect from = part;
    if (smooth) {
        // Filtering reads neighbouring pixels: a copy of the part keeps the neighbouring frames
        // of a strip out, and mirrored edges repeat its border as Cairo's padding does.
        if (gp::GdipCloneBitmapAreaI(static_cast<INT>(part.left), static_cast<INT>(part.top),
                                     static_cast<INT>(part.getWidth()),
                                     static_cast<INT>(part.getHeight()), PixelFormat32bppPARGB,
                                     image, &copy) == Gdiplus::Ok) {
            source = copy;
            // The copy starts at its own origin, so the source rectangle moves to 0,0.
            from = CRect(0, 0, part.getWidth(), part.getHeight());
        }
        if (attributes != nullptr)
            gp::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
        gp::GdipSetInterpolationMode(graphics_, Gdiplus::InterpolationModeBilinear);
        if (resamplesAtPixelEdges()) {
            // Reads the source from half a source pixel less half a device pixel earlier, so
            // that device pixel centres land where Cairo samples; the mirrored edges pad.
            const CGraphicsTransform& t = getCurrentTransform();
            // kx and ky are device pixels per source pixel. A part 4 wide drawn 8 wide at scale 1
            // gives kx 2 and a shift of 0.5 - 0.25 = 0.25 source pixels. At kx 1 there is no
            // shift.
            const double kx = dest.getWidth() * t.scaleX / from.getWidth();
            const double ky = dest.getHeight() * t.scaleY / from.getHeight();
            from.offset(-(0.5 - 0.5 / kx), -(0.5 - 0.5 / ky));
        }
    } else {
        // Nearest sampling copies pixels exactly when no smoothing is asked for.
        gp::GdipSetInterpolationMode(graphics_, Gdiplus::InterpolationModeNearestNeighbor);
    }
    gp::GdipDrawImageRectRect(
        graphics_, source, static_cast<Gdiplus::REAL>(dest.left),
        static_cast<Gdiplus::REAL>(dest.top), static_cast<Gdiplus::REAL>(dest.getWidth()),
        static_cast<Gdiplus::REAL>(dest.getHeight()), static_cast<Gdiplus::REAL>(from.left),
        static_cast<Gdiplus::REAL>(from.top), static_cast<Gdiplus::REAL>(from.getWidth()),
        static_cast<Gdiplus::REAL>(from.getHeight()), Gdiplus::UnitPixel, attributes, nullptr,
        nullptr);
    if (copy != nullptr)
        gp::GdipDisposeImage(copy);
    if (attributes != nullptr)
        gp::GdipDisposeImageAttributes(attributes);
    // end() also drops the clip to `dest`, which was combined into the saved state's clip only for
    // this draw.
    end();
}

void GdiplusDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                                    float alpha)
{
    Gdiplus::GpBitmap* image = imageOf(bitmap);
    if (image == nullptr || dest.isEmpty())
        return;
    // The part of the picture that lands in `dest`.
    CRect part(offset, dest.getSize());
    // `part` starts at `offset` with the size of `dest` and is cut to the picture. For example,
    // offset x -5, a width of 20 and a picture 10 wide give part 0 to 10.
    part.bound(CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()));
    if (part.isEmpty())
        return;
    // `dest` moves by as much as the cut moved the part. In the example above, a dest.left of 100
    // gives 105.
    const CPoint at(dest.left + (part.left - offset.x), dest.top + (part.top - offset.y));
    // Smoothing is used only when the transform scales; at scale 1 the pixels are copied as they
    // are.
    const bool scaled = getCurrentTransform().scaleX != 1.0 || getCurrentTransform().scaleY != 1.0;
    drawPart(image, part, CRect(at, part.getSize()), scaled, alpha);
}

void GdiplusDrawContext::drawBitmapScaled(CBitmap* bitmap, const CRect& dest, const CRect& source,
                                          float alpha)
{
    Gdiplus::GpBitmap* image = imageOf(bitmap);
    CRect part = source;
    if (image != nullptr)
        part.bound(CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()));
    if (image == nullptr || part.isEmpty() || dest.isEmpty() || source.isEmpty())
        return;
    // sx and sy come from the uncut source rectangle. Source 0 to 10 drawn 20 wide gives sx 2.
    const double sx = dest.getWidth() / source.getWidth();
    const double sy = dest.getHeight() / source.getHeight();
    // If source starts at -5 and the cut part at 0, the drawing starts 5 * sx destination units to
    // the right and keeps the same scale.
    const CPoint at(dest.left + (part.left - source.left) * sx,
                    dest.top + (part.top - source.top) * sy);
    drawPart(image, part, CRect(at, CPoint(part.getWidth() * sx, part.getHeight() * sy)), true,
             alpha);
}

// The cached font is reused while name, size and style are unchanged.
Gdiplus::GpFont* GdiplusDrawContext::font()
{
    const CFontDesc& desc = state().font;
    if (font_ != nullptr && sameFont(desc, fontDesc_))
        return font_;
    if (font_ != nullptr)
        gp::GdipDeleteFont(font_);
    font_ = nullptr;
    // The description is stored even when creation fails. Because font_ stays null, the next call
    // tries again.
    fontDesc_ = desc;
    Gdiplus::GpFontFamily* family = findFamily(desc.name);
    if (family == nullptr)
        return nullptr;
    INT style = Gdiplus::FontStyleRegular;
    if (desc.style & kBoldFace)
        style |= Gdiplus::FontStyleBold;
    if (desc.style & kItalicFace)
        style |= Gdiplus::FontStyleItalic;
    // A size of zero or less falls back to 12 pixels.
    const auto size = static_cast<Gdiplus::REAL>(desc.size > 0 ? desc.size : 12);
    // A family that lacks the bold or italic face is tried again as regular, and the metrics below
    // use that regular style.
    if (gp::GdipCreateFont(family, size, style, Gdiplus::UnitPixel, &font_) != Gdiplus::Ok) {
        style = Gdiplus::FontStyleRegular;
        if (gp::GdipCreateFont(family, size, style, Gdiplus::UnitPixel, &font_) != Gdiplus::Ok)
            font_ = nullptr;
    }
    UINT16 em = 0;
    UINT16 ascent = 0;
    UINT16 descent = 0;
    if (font_ != nullptr && gp::GdipGetEmHeight(family, style, &em) == Gdiplus::Ok && em > 0 &&
        gp::GdipGetCellAscent(family, style, &ascent) == Gdiplus::Ok &&
        gp::GdipGetCellDescent(family, style, &descent) == Gdiplus::Ok) {
        // The metrics are converted from design units to pixels: size 16, em 1000 and ascent 800
        // give 12.8.
        ascent_ = size * ascent / em;
        descent_ = size * descent / em;
    } else {
        // Without metrics, the ascent and descent are taken as 80% and 20% of the size.
        ascent_ = size * 0.8;
        descent_ = size * 0.2;
    }
    // The family is released once the font and the metrics are made.
    gp::GdipDeleteFontFamily(family);
    return font_;
}

void GdiplusDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align)
{
    if (utf8 == nullptr || *utf8 == 0)
        return;
    const std::wstring text = platform::win32::widen(utf8);
    Gdiplus::GpFont* gpFont = font();
    if (gpFont == nullptr || text.empty())
        return;
    // The width is measured before begin(), in the same unscaled coordinates as `rect`.
    const CCoord width = getStringWidth(utf8);
    if (!begin())
        return;
    double x = rect.left;
    // For a rect from 0 to 100 and a width of 40, centred text starts at 30 and right-aligned text
    // at 60.
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2;
    else if (align == kRightText)
        x = rect.right - width;
    // The ascent-plus-descent block is centred vertically. Top 0, height 20, ascent 12.8 and
    // descent 3.2 give (20 + 9.6) / 2 = 14.8, which rounds to a baseline of 15.
    const double baseline = std::round(rect.top + (rect.getHeight() + ascent_ - descent_) / 2);
    gp::GdipSetClipRect(
        graphics_, static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
        static_cast<Gdiplus::REAL>(rect.getWidth()), static_cast<Gdiplus::REAL>(rect.getHeight()),
        Gdiplus::CombineModeIntersect);
    Gdiplus::GpSolidFill* brush = nullptr;
    if (gp::GdipCreateSolidFill(argb(state().fontColor), &brush) == Gdiplus::Ok) {
        // The layout's top lies ascent_ above the baseline, so the text's cell starts there. The
        // zero size leaves the text unbounded, relying on the no-wrap and no-clip flags.
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(std::round(x)),
                                    static_cast<Gdiplus::REAL>(baseline - ascent_), 0, 0);
        gp::GdipDrawString(graphics_, text.c_str(), static_cast<INT>(text.size()), gpFont, &layout,
                           format_, brush);
        gp::GdipDeleteBrush(brush);
    }
    end();
}

CCoord GdiplusDrawContext::getStringWidth(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == 0)
        return 0;
    const std::wstring text = platform::win32::widen(utf8);
    Gdiplus::GpFont* gpFont = font();
    if (gpFont == nullptr || text.empty())
        return 0;
    // Measured without the transform: widths are in the font's own pixels.
    Gdiplus::GraphicsState state = 0;
    // This uses its own local state, not saved_, so it leaves begin() and end() pairing untouched.
    gp::GdipSaveGraphics(graphics_, &state);
    gp::GdipResetWorldTransform(graphics_);
    // The huge layout box keeps the measurement from ever being limited by the box.
    const Gdiplus::RectF layout(0, 0, 1e6f, 1e6f);
    Gdiplus::RectF box(0, 0, 0, 0);
    const bool ok =
        gp::GdipMeasureString(graphics_, text.c_str(), static_cast<INT>(text.size()), gpFont,
                              &layout, format_, &box, nullptr, nullptr) == Gdiplus::Ok;
    gp::GdipRestoreGraphics(graphics_, state);
    // A failed measurement gives a width of 0, which drawString() then aligns as if the text were
    // empty.
    return ok ? box.Width : 0;
}

}  // namespace bf
