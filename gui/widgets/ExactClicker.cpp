/*
 * An invisible control whose clicks report the value of the click-map span under the mouse. The
 * constructor takes the row count from the picture's height, clamped to 0..16384, and loads the
 * map text from the embedded resource. loadHitMap parses that text, sorts the spans by row and
 * builds per-row offsets, and valueAt looks up a point through those offsets.
 */
#include "gui/widgets/ExactClicker.h"

#include "platform/EmbeddedResources.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
// Taller pictures than this are not kit pictures; the map stays this size.
constexpr CCoord kMaxRows = 16384;
}  // namespace

CExactClicker::CExactClicker(const CRect& size, IControlListener* listener, int32_t tag,
                             CBitmap* image)
    : CControl(size, listener, tag)
{
    if (image != nullptr)
        rows_ = static_cast<int32_t>(std::clamp(image->getHeight(), CCoord(0), kMaxRows));
    // The offsets start out empty, so valueAt works even when no resource is found.
    rowStart_.assign(static_cast<size_t>(rows_) + 1, 0);
    if (const auto bytes = platform::findEmbeddedResource(kKitHitMapResource, "TEXT")) {
        loadHitMap(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
}

bool CExactClicker::loadHitMap(std::string_view text)
{
    spans_.clear();
    const bool ok = readKitHitMap(text, rows_, spans_);
    std::stable_sort(spans_.begin(), spans_.end(),
                     [](const KitHitSpan& a, const KitHitSpan& b) { return a.row < b.row; });
    rowStart_.assign(static_cast<size_t>(rows_) + 1, 0);
    // Counting pass. Example: spans on rows 0, 0 and 2 with rows_ = 3 give counts [0, 2, 0, 1],
    // and the running sums [0, 2, 2, 3] say row 0 holds spans 0..1, row 1 none and row 2 span 2.
    for (const KitHitSpan& span : spans_)
        ++rowStart_[static_cast<size_t>(span.row) + 1];
    for (size_t row = 1; row < rowStart_.size(); ++row)
        rowStart_[row] += rowStart_[row - 1];
    return ok;
}

float CExactClicker::valueAt(const CPoint& where) const
{
    const double y = std::floor(where.y);
    const double x = std::floor(where.x);
    // Rejects negative rows, rows past the map and NaN.
    if (!(y >= 0 && y < rows_))
        return 0.f;
    const auto row = static_cast<size_t>(y);
    for (uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
        const KitHitSpan& span = spans_[i];
        if (span.x1 <= x && x <= span.x2)
            return span.value;
    }
    return 0.f;
}

void CExactClicker::draw(CDrawContext* context)
{
    // Nothing is drawn; only the dirty flag is cleared.
    setDirty(false);
}

CMouseEventResult CExactClicker::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    IControlListener* listener = getListener();
    if (listener == nullptr)
        return kMouseEventNotImplemented;
    SharedPointer<CControl> keep(this);
    beginEdit();
    setValue(valueAt(where));
    listener->valueChanged(this);
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

}  // namespace bf
