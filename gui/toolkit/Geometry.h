/*
 * Plain value types for positions, rectangles and scale-then-translate transforms, all in double
 * coordinates. CRect stores its four edges rather than an origin and size, so moving or resizing
 * adjusts edges directly, and each mutator of CPoint and CRect returns *this for chaining.
 * CGraphicsTransform maps points and rectangles, and can be composed with concat and undone with
 * inverse.
 */
#pragma once
// Points, rectangles and 2-D scale/translate transforms in view coordinates (pixels of the
// unzoomed editor; y grows downwards). Thread: any (plain values).
#include <algorithm>
#include <cmath>

namespace bf {

using CCoord = double;

struct CPoint
{
    CCoord x = 0;
    CCoord y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord x_, CCoord y_) : x(x_), y(y_) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& offset(const CPoint& d) { return offset(d.x, d.y); }
    CPoint& offsetInverse(const CPoint& d) { return offset(-d.x, -d.y); }

    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    CPoint& operator+=(const CPoint& o) { return offset(o); }
    CPoint& operator-=(const CPoint& o) { return offsetInverse(o); }
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CRect
{
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b)
    {}
    // Origin and size.
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {}

    // Width and height come out negative when the edges are inverted, and isEmpty treats that as
    // empty.
    constexpr CCoord getWidth() const { return right - left; }
    constexpr CCoord getHeight() const { return bottom - top; }
    CRect& setWidth(CCoord w)
    {
        right = left + w;
        return *this;
    }
    CRect& setHeight(CCoord h)
    {
        bottom = top + h;
        return *this;
    }
    // Keeps left and top fixed and moves right and bottom.
    CRect& setSize(const CPoint& size) { return setWidth(size.x).setHeight(size.y); }
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {getWidth(), getHeight()}; }
    constexpr CPoint getCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }

    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    CRect& offset(const CPoint& d) { return offset(d.x, d.y); }
    CRect& offsetInverse(const CPoint& d) { return offset(-d.x, -d.y); }
    // Moves the top-left corner to (x, y), keeping the size.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    CRect& moveTo(const CPoint& p) { return moveTo(p.x, p.y); }
    // Shrinks by dx on each side, so the width falls by 2*dx: (0,0,10,10).inset(2,3) is (2,3,8,7).
    // extend grows the rectangle the same way.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }

    // Left and top inclusive, right and bottom exclusive.
    constexpr bool pointInside(const CPoint& p) const
    {
        // Example: in (0,0,10,10) the point (0,0) is inside and (10,5) is not, so two rectangles
        // sharing an edge never both contain a point on it.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // A zero width or height also counts as empty.
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool rectOverlap(const CRect& r) const
    {
        // Edges that only touch do not overlap, and an empty rectangle overlaps nothing, even when
        // it lies inside the other.
        return !isEmpty() && !r.isEmpty() && r.left < right && r.right > left && r.top < bottom &&
               r.bottom > top;
    }
    // Intersection with r (empty when they do not overlap).
    CRect& bound(const CRect& r)
    {
        // Disjoint example: (0,0,5,5) bound (10,10,20,20) gives left 10, top 10, right 5 and
        // bottom 5, which the clamps below raise to 10, leaving an empty rectangle at (10,10).
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::min(right, r.right);
        bottom = std::min(bottom, r.bottom);
        if (right < left)
            right = left;
        if (bottom < top)
            bottom = top;
        return *this;
    }
    // The smallest rectangle holding both (an empty operand is ignored).
    CRect& unite(const CRect& r)
    {
        if (r.isEmpty())
            return *this;
        if (isEmpty())
            return *this = r;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        return *this;
    }
    // Grows the rectangle outwards to whole pixels.
    CRect& makeIntegral()
    {
        // Example: (1.2, 0.5, 3.4, 2.0) becomes (1, 0, 4, 2).
        left = std::floor(left);
        top = std::floor(top);
        right = std::ceil(right);
        bottom = std::ceil(bottom);
        return *this;
    }

    constexpr bool operator==(const CRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    constexpr bool operator!=(const CRect& r) const { return !(*this == r); }
};

// x' = x * scaleX + dx, y' = y * scaleY + dy. Scale factors must not be zero.
struct CGraphicsTransform
{
    double scaleX = 1;
    double scaleY = 1;
    double dx = 0;
    double dy = 0;

    CGraphicsTransform& translate(double tx, double ty)
    {
        dx += tx;
        dy += ty;
        return *this;
    }
    // The existing translation is scaled too, so the scale acts after everything already in the
    // transform: translate(10, 0) then scale(2, 1) gives x' = 2x + 20 = 2(x + 10).
    CGraphicsTransform& scale(double sx, double sy)
    {
        scaleX *= sx;
        scaleY *= sy;
        dx *= sx;
        dy *= sy;
        return *this;
    }
    // this after `inner`: first `inner`, then this.
    CGraphicsTransform concat(const CGraphicsTransform& inner) const
    {
        // Applying this to inner's result gives scaleX*(inner.scaleX*x + inner.dx) + dx, which
        // yields these four members in order.
        return {scaleX * inner.scaleX, scaleY * inner.scaleY, scaleX * inner.dx + dx,
                scaleY * inner.dy + dy};
    }
    CGraphicsTransform inverse() const
    {
        // Solves x' = x*scaleX + dx for x, giving x = x'/scaleX - dx/scaleX, and likewise for y.
        return {1.0 / scaleX, 1.0 / scaleY, -dx / scaleX, -dy / scaleY};
    }
    CPoint& transform(CPoint& p) const
    {
        p.x = p.x * scaleX + dx;
        p.y = p.y * scaleY + dy;
        return p;
    }
    CRect& transform(CRect& r) const
    {
        // Both corners are mapped and then re-sorted, because a negative scale swaps them: scaleX
        // -1 maps left 2 and right 5 to -2 and -5, which are stored as left -5 and right -2.
        CPoint a = r.getTopLeft();
        CPoint b = r.getBottomRight();
        transform(a);
        transform(b);
        r = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        return r;
    }
    bool isIdentity() const { return scaleX == 1 && scaleY == 1 && dx == 0 && dy == 0; }
};

}  // namespace bf
