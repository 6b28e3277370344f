/*
 * Wraps one ARGB32 Cairo image surface and a context drawing on it, reports Cairo's error state,
 * strips the pixels a canvas shares with another, and moves PNG data to and from memory. The
 * constructor builds the surface first and then the context on it, which the member declaration
 * order allows; the destructor releases them in reverse. encodePng refuses to encode once an
 * earlier drawing step has failed. appendBytes, readBytes and ReadCursor are the stream callbacks
 * that let Cairo write into and read from a byte vector instead of a file.
 */
#include "tools/artgen/Canvas.h"

#include <cstring>

namespace bf::artgen {

// Sizes below 1 are raised to 1, so a zero or negative request still yields a 1x1 surface. width_
// and height_ are initialised before surface_ by declaration order, and the surface is created
// from those clamped values.
Canvas::Canvas(int width, int height)
    : width_(width < 1 ? 1 : width),
      height_(height < 1 ? 1 : height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_))
{}

// The context goes first because it holds the surface it draws on.
Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// The surface's status is checked before the context's. Whichever first reports a failure is
// turned into Cairo's message text.
std::string Canvas::error() const
{
    cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_status(cr_);
    }
    if (status == CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return cairo_status_to_string(status);
}

namespace {

// Write callback for cairo_surface_write_to_png_stream. Each chunk is appended to the vector
// passed as closure, and the callback never reports a failure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A read position into a byte vector the cursor does not own. The vector must outlive the decode
// that uses the cursor.
struct ReadCursor
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Compares the bytes left with the request, so position + length cannot overflow. A request
    // past the end returns a read error, and Cairo then fails the decode.
    if (cursor->bytes->size() - cursor->position < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, cursor->bytes->data() + cursor->position, length);
    cursor->position += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Compares raw 32-bit pixels row by row, so both canvases must match in size and stride. The
// result is false, with nothing changed, when they do not.
bool Canvas::keepDifferencesFrom(const Canvas& base)
{
    if (base.width_ != width_ || base.height_ != height_) {
        return false;
    }
    // Pending drawing is flushed on both surfaces before their memory is read directly.
    cairo_surface_flush(surface_);
    cairo_surface_flush(base.surface_);
    unsigned char* own = cairo_image_surface_get_data(surface_);
    const unsigned char* other = cairo_image_surface_get_data(base.surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (own == nullptr || other == nullptr ||
        stride != cairo_image_surface_get_stride(base.surface_)) {
        return false;
    }
    bool ok = true;
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(own + static_cast<size_t>(y) * stride);
        const auto* baseRow =
            reinterpret_cast<const uint32_t*>(other + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            if (row[x] == baseRow[x]) {
                row[x] = 0;
            } else if ((row[x] >> 24) != 0xff || (baseRow[x] >> 24) != 0xff) {
                ok = false;
            }
        }
    }
    // Tells Cairo the pixel memory was written directly, so later drawing on this surface sees the
    // cleared pixels.
    cairo_surface_mark_dirty(surface_);
    return ok;
}

bool Canvas::encodePng(std::vector<uint8_t>& out, std::string& error) const
{
    error = this->error();
    if (!error.empty()) {
        return false;
    }
    cairo_surface_flush(surface_);
    // Cleared first, so out holds only this PNG and never bytes from an earlier call.
    out.clear();
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, appendBytes, &out);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Cairo returns an error surface rather than null when decoding fails. That surface is therefore
// checked, destroyed and replaced by nullptr.
cairo_surface_t* decodePng(const std::vector<uint8_t>& bytes)
{
    ReadCursor cursor{&bytes, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace bf::artgen
