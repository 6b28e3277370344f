/*
 * Loads pictures from embedded resources through a process-wide cache guarded by one mutex, so
 * CBitmaps built from the same name share one decoded IPlatformBitmap. The cache also counts hits,
 * missing resources, decodes and failed decodes for bitmapCacheStats. Names with no resource are
 * not cached.
 */
#include "gui/toolkit/Bitmap.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/platform/PlatformGraphics.h"
#include "platform/EmbeddedResources.h"

#include <map>
#include <mutex>

namespace bf {

namespace {

// Decoded pictures by resource name, for the life of the process. A name whose resource is
// present but undecodable is cached as null, so it is not decoded again either.
struct BitmapCache
{
    std::mutex mutex;
    // The transparent comparator lets lookups take the name without building an extra key.
    std::map<std::string, std::shared_ptr<IPlatformBitmap>, std::less<>> pictures;
    BitmapCacheStats stats;
};

BitmapCache& cache()
{
    // Destroyed when the process ends or the module is unloaded; every editor (and so every
    // bitmap) is gone by then.
    static BitmapCache instance;
    return instance;
}

std::shared_ptr<IPlatformBitmap> loadPicture(const std::string& name)
{
    if (name.empty())
        return nullptr;
    BitmapCache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A cached null (undecodable picture) is also returned here and counted as a hit.
    if (auto it = c.pictures.find(name); it != c.pictures.end()) {
        ++c.stats.hits;
        return it->second;
    }
    const auto bytes = platform::findEmbeddedResource(name, "BIN");
    // A missing resource is not stored, so every later request searches again and counts as
    // missing again.
    if (!bytes) {
        ++c.stats.missing;
        return nullptr;
    }
    std::shared_ptr<IPlatformBitmap> picture = decodePng(*bytes);
    if (picture)
        ++c.stats.decoded;
    else
        ++c.stats.failed;
    // The result is stored even when null, so a failed decode is not repeated.
    c.pictures.emplace(name, picture);
    return picture;
}

}  // namespace

BitmapCacheStats bitmapCacheStats()
{
    BitmapCache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.stats;
}

CBitmap::CBitmap(const CResourceDescription& desc) : desc_(desc), pixels_(loadPicture(desc.name()))
{}

CBitmap::CBitmap(CCoord width, CCoord height)
    : pixels_(createPlatformBitmap(static_cast<int32_t>(width), static_cast<int32_t>(height)))
{}

CBitmap::CBitmap(std::shared_ptr<IPlatformBitmap> pixels) : pixels_(std::move(pixels)) {}

CBitmap::~CBitmap() = default;

bool CBitmap::reload(const CResourceDescription& desc)
{
    // On failure the current description and pixels stay as they were.
    std::shared_ptr<IPlatformBitmap> pixels = loadPicture(desc.name());
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0)
        return false;
    desc_ = desc;
    pixels_ = std::move(pixels);
    return true;
}

bool CBitmap::adopt(const CBitmap& source, const CResourceDescription& desc)
{
    if (!source.isLoaded())
        return false;
    desc_ = desc;
    // The source's pixels are shared, not copied.
    pixels_ = source.pixels_;
    return true;
}

CCoord CBitmap::getWidth() const
{
    return pixels_ ? pixels_->width() : 0;
}

CCoord CBitmap::getHeight() const
{
    return pixels_ ? pixels_->height() : 0;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
    if (context != nullptr && pixels_)
        context->drawBitmap(this, rect, offset, alpha);
}

CColor CBitmap::getPixel(int32_t x, int32_t y) const
{
    // Without pixels every coordinate reads as transparent.
    return pixels_ ? pixels_->pixel(x, y) : kTransparentCColor;
}

bool CBitmap::writePng(const std::string& path) const
{
    return pixels_ && pixels_->writePng(path);
}

}  // namespace bf
