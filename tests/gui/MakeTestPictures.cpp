// Writes the GUI tests' pictures into the folder given as the first argument.
#include "TestPictures.h"

#include <cairo.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bf::CColor;

void fill(cairo_t* cr, const CColor& c, double x, double y, double w, double h)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

bool write(const std::string& path, int w, int h, void (*paint)(cairo_t*))
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using namespace bf::test;
    bool ok = true;
    ok &= write(dir + "/quad.png", 20, 20, [](cairo_t* cr) {
        fill(cr, kQuadTopLeft, 0, 0, 10, 10);
        fill(cr, kQuadTopRight, 10, 0, 10, 10);
        fill(cr, kQuadBottomLeft, 0, 10, 10, 10);
        fill(cr, kQuadBottomRight, 10, 10, 10, 10);
    });
    ok &= write(dir + "/strip.png", 10, 40, [](cairo_t* cr) {
        for (int k = 0; k < 4; ++k)
            fill(cr, kStripColors[k], 0, k * 10, 10, 10);
    });
    ok &= write(dir + "/handle.png", 10, 20,
                [](cairo_t* cr) { fill(cr, kHandleColor, 0, 0, 10, 20); });
    ok &= write(dir + "/button.png", 12, 16, [](cairo_t* cr) {
        fill(cr, CColor(0, 0, 0, 255), 0, 0, 12, 8);
        fill(cr, CColor(255, 255, 255, 255), 0, 8, 12, 8);
    });
    ok &= write(dir + "/start.png", 945, 582,
                [](cairo_t* cr) { fill(cr, kStartColor, 0, 0, 945, 582); });
    ok &= write(dir + "/about.png", 300, 200,
                [](cairo_t* cr) { fill(cr, kAboutColor, 0, 0, 300, 200); });

    std::vector<unsigned char> corrupt = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 200; ++i)
        corrupt.push_back(static_cast<unsigned char>(i * 37 + 11));
    ok &= writeBytes(dir + "/corrupt.png", corrupt);
    std::vector<unsigned char> start = readBytes(dir + "/quad.png");
    start.resize(start.size() / 2);
    ok &= writeBytes(dir + "/truncated.png", start);
    const std::string text = "not a picture\n";
    ok &= writeBytes(dir + "/notpng.png", std::vector<unsigned char>(text.begin(), text.end()));
    return ok ? 0 : 1;
}
