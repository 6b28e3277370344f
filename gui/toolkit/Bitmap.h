#pragma once
// Pictures: PNG images from the module's resources, or blank images to draw into.
//
// A picture loaded by resource name is decoded once per process: every CBitmap of the same name
// shares the decoded pixels, which stay cached until the process (or the plug-in module) ends.
// A missing or undecodable resource gives an empty bitmap (width and height 0) that draws
// nothing.
//
// Thread: MT only.
#include "gui/toolkit/Base.h"
#include "gui/toolkit/Color.h"
#include "gui/toolkit/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bf {

class CDrawContext;
class IPlatformBitmap;

// Names a picture among the module resources (type "BIN").
class CResourceDescription
{
public:
    CResourceDescription() = default;
    CResourceDescription(const char* name) : name_(name != nullptr ? name : "") {}
    CResourceDescription(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }

private:
    std::string name_;
};

class CBitmap : public CBaseObject
{
public:
    // The PNG resource of that name (shared, decoded at most once per process).
    explicit CBitmap(const CResourceDescription& desc);
    // A blank, fully transparent picture of whole pixels (COffscreenContext draws into these).
    CBitmap(CCoord width, CCoord height);
    // Wraps pixels made elsewhere; null gives an empty bitmap.
    explicit CBitmap(std::shared_ptr<IPlatformBitmap> pixels);
    ~CBitmap() override;

    CCoord getWidth() const;
    CCoord getHeight() const;
    CPoint getSize() const { return {getWidth(), getHeight()}; }
    // False for an empty bitmap (missing or corrupt resource).
    bool isLoaded() const { return getWidth() > 0 && getHeight() > 0; }
    const CResourceDescription& getResourceDescription() const { return desc_; }

    // Shows the resource `desc` from now on, in place: every view that holds this bitmap draws
    // the new picture at its next paint (a picture of the same size in another language).
    // A missing or undecodable resource leaves the bitmap as it was and returns false.
    bool reload(const CResourceDescription& desc);
    // The same with the pixels of `source` (shared, not copied), named `desc`: a picture
    // composed from others. An empty source leaves the bitmap as it was and returns false.
    bool adopt(const CBitmap& source, const CResourceDescription& desc);

    // Draws the part of the picture that starts at `offset` into `rect` (its size, no scaling).
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.f);

    // Straight-alpha colour of one pixel; transparent outside the picture.
    CColor getPixel(int32_t x, int32_t y) const;
    // Writes the picture as a PNG file; false on failure or for an empty bitmap.
    bool writePng(const std::string& path) const;

    IPlatformBitmap* getPlatformBitmap() const { return pixels_.get(); }

private:
    CResourceDescription desc_;
    std::shared_ptr<IPlatformBitmap> pixels_;
};

// Counters of the process-wide picture cache (for tests and benchmarks).
struct BitmapCacheStats
{
    uint32_t decoded = 0;  // resources decoded successfully
    uint32_t failed = 0;   // resources present but not decodable
    uint32_t missing = 0;  // lookups of names that are not among the resources
    uint32_t hits = 0;     // loads answered from the cache
};
BitmapCacheStats bitmapCacheStats();

}  // namespace bf
