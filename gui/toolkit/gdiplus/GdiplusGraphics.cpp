// GDI+ pictures and drawing contexts. Pictures keep their pixels in a buffer of their own as
// premultiplied 32-bit ARGB (the layout Cairo uses on Linux), which GDI+ draws into directly.
#include "gui/toolkit/gdiplus/GdiplusGraphics.h"

#include "gui/toolkit/gdiplus/GdiplusBitmap.h"
#include "gui/toolkit/gdiplus/GdiplusDrawContext.h"
#include "platform/win32/TextConversion.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace bf {

namespace gp = Gdiplus::DllExports;

namespace {

// The largest width or height that createPlatformBitmap and decodePng accept; at that size a row
// is 131068 bytes, so the stride width * 4 still fits in an INT.
constexpr int32_t kMaxSide = 32767;

// round(value * alpha / 255), as Cairo premultiplies.
uint32_t premultiply(uint32_t value, uint32_t alpha)
{
    // Rounds to the nearest value without dividing: adding t >> 8 before the final shift turns the
    // division by 256 into one by 255. Example: value 200 and alpha 100 give t = 20128, then
    // (20128 + 78) >> 8 = 78, which is 20000 / 255 ≈ 78.4 rounded.
    const uint32_t t = value * alpha + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Finds the class id of GDI+'s PNG encoder. It first asks for the encoder count and the byte size
// of the list, then fills a buffer of that size. Returns false when either query fails or no
// encoder is for PNG.
bool pngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 || bytes == 0)
        return false;
    // Sized in bytes rather than count * sizeof(ImageCodecInfo), because the block also holds the
    // strings the entries point to.
    std::vector<uint8_t> storage(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
    if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].FormatID == Gdiplus::ImageFormatPNG) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ensureGdiplus()
{
    // A function-local static starts GDI+ exactly once, whichever thread asks first.
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

// Zero-filled pixels are fully transparent. The GDI+ bitmap is created over pixels_ itself, as
// premultiplied ARGB with a stride of width * 4 bytes, so drawing through it changes pixels_
// directly and pixels_ must keep its size while bitmap_ exists.
GdiplusBitmap::GdiplusBitmap(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0u)
{
    gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(pixels_.data()), &bitmap_);
}

GdiplusBitmap::~GdiplusBitmap()
{
    if (bitmap_ != nullptr)
        gp::GdipDisposeImage(bitmap_);
}

// Coordinates outside the picture read as transparent. Inside it, the row-major index is y * width
// + x, and the stored premultiplied value is converted back to straight colour.
CColor GdiplusBitmap::pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return kTransparentCColor;
    return colorFromPremultiplied(pixels_[static_cast<size_t>(y) * width_ + x]);
}

bool GdiplusBitmap::writePng(const std::string& path) const
{
    if (bitmap_ == nullptr || path.empty())
        return false;
    CLSID encoder;
    if (!pngEncoder(encoder))
        return false;
    // The file holds the straight colours pixel() reports.
    std::vector<uint32_t> straight(pixels_.size());
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const CColor c = pixel(x, y);
            straight[static_cast<size_t>(y) * width_ + x] = (uint32_t{c.alpha} << 24) |
                                                            (uint32_t{c.red} << 16) |
                                                            (uint32_t{c.green} << 8) | c.blue;
        }
    }
    // A second, temporary GDI+ bitmap in non-premultiplied ARGB wraps the converted buffer only
    // for the save, and it is disposed whether or not saving worked.
    Gdiplus::GpBitmap* image = nullptr;
    if (gp::GdipCreateBitmapFromScan0(width_, height_, width_ * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(straight.data()),
                                      &image) != Gdiplus::Ok)
        return false;
    const std::wstring wide = platform::win32::widenPath(path);
    const bool ok = gp::GdipSaveImageToFile(image, wide.c_str(), &encoder, nullptr) == Gdiplus::Ok;
    gp::GdipDisposeImage(image);
    return ok;
}

std::shared_ptr<IPlatformBitmap> decodePng(std::span<const uint8_t> bytes)
{
    // Only PNG: GDI+ would decode other formats too.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length limit follows from SHCreateMemStream taking a UINT byte count.
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        bytes.size() > UINT32_MAX || !ensureGdiplus())
        return nullptr;
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    if (stream == nullptr)
        return nullptr;
    Gdiplus::GpBitmap* decoded = nullptr;
    const Gdiplus::GpStatus status = gp::GdipCreateBitmapFromStream(stream, &decoded);
    stream->Release();
    if (status != Gdiplus::Ok || decoded == nullptr)
        return nullptr;

    std::shared_ptr<GdiplusBitmap> result;
    UINT w = 0;
    UINT h = 0;
    GUID format{};
    // A decoded image is kept only when GDI+ itself reports PNG and each side lies in 1..kMaxSide;
    // otherwise result stays null.
    if (gp::GdipGetImageWidth(decoded, &w) == Gdiplus::Ok &&
        gp::GdipGetImageHeight(decoded, &h) == Gdiplus::Ok &&
        gp::GdipGetImageRawFormat(decoded, &format) == Gdiplus::Ok &&
        format == Gdiplus::ImageFormatPNG && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        // Straight colours out of the decoder, premultiplied here exactly as on Linux.
        auto bitmap =
            std::make_shared<GdiplusBitmap>(static_cast<int32_t>(w), static_cast<int32_t>(h));
        Gdiplus::GpRect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
        Gdiplus::BitmapData data{};
        data.Width = w;
        data.Height = h;
        data.Stride = static_cast<INT>(w * 4);
        data.PixelFormat = PixelFormat32bppARGB;
        data.Scan0 = bitmap->data();
        // Locking with a caller-supplied buffer makes GDI+ convert the decoded image to 32-bit
        // straight ARGB and copy it into the new picture's own pixels, so unlocking at once loses
        // nothing.
        if (bitmap->valid() &&
            gp::GdipBitmapLockBits(decoded, &all,
                                   Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                   PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
            gp::GdipBitmapUnlockBits(decoded, &data);
            uint32_t* p = bitmap->data();
            for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
                const uint32_t v = p[i];
                const uint32_t a = v >> 24;
                // Opaque pixels are already in premultiplied form, and with alpha 0 every channel
                // becomes 0.
                if (a == 255)
                    continue;
                p[i] = (a << 24) | (premultiply((v >> 16) & 0xff, a) << 16) |
                       (premultiply((v >> 8) & 0xff, a) << 8) | premultiply(v & 0xff, a);
            }
            result = std::move(bitmap);
        }
    }
    // The decoder's image is disposed on every path that created it, including each rejection
    // above.
    gp::GdipDisposeImage(decoded);
    return result;
}

std::shared_ptr<IPlatformBitmap> createPlatformBitmap(int32_t width, int32_t height)
{
    // Sizes are checked before GDI+ is started, and a picture whose GDI+ bitmap could not be made
    // is reported as null.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !ensureGdiplus())
        return nullptr;
    auto bitmap = std::make_shared<GdiplusBitmap>(width, height);
    if (!bitmap->valid())
        return nullptr;
    return bitmap;
}

std::unique_ptr<CDrawContext> createBitmapDrawContext(IPlatformBitmap& bitmap)
{
    // Only pictures made by this backend can be drawn into. The graphics context they get writes
    // into that picture's pixels, and the context's area is the whole picture.
    auto* pixels = dynamic_cast<GdiplusBitmap*>(&bitmap);
    if (pixels == nullptr || !pixels->valid())
        return nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (gp::GdipGetImageGraphicsContext(pixels->image(), &graphics) != Gdiplus::Ok)
        return nullptr;
    return std::make_unique<GdiplusDrawContext>(graphics,
                                                CRect(0, 0, pixels->width(), pixels->height()));
}

std::unique_ptr<CDrawContext> createHdcDrawContext(void* hdc, int32_t width, int32_t height)
{
    if (hdc == nullptr || width <= 0 || height <= 0 || !ensureGdiplus())
        return nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (gp::GdipCreateFromHDC(static_cast<HDC>(hdc), &graphics) != Gdiplus::Ok)
        return nullptr;
    return std::make_unique<GdiplusDrawContext>(graphics, CRect(0, 0, width, height));
}

}  // namespace bf
