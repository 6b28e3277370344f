// Writes the GUI tests' pictures into the folder given as the first argument.
#include "PictureWriter.h"
#include "TestPictures.h"

#include <cairo.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bf::CColor;
using bf::test::fill;
using bf::test::write;

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Passes the vector's bytes to the shared writer as a string_view.
    return bf::test::writeBytes(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads the whole file one byte at a time; a missing file gives an empty vector.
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
    // Exit code 2 means the folder argument is missing.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using namespace bf::test;
    // `&=` keeps going after a failure, so every file is still attempted and any failure makes the
    // exit code 1.
    bool ok = true;
    // Four 10×10 quadrants in the colours the drawing tests compare against.
    ok &= write(dir + "/quad.png", 20, 20, [](cairo_t* cr) {
        fill(cr, kQuadTopLeft, 0, 0, 10, 10);
        fill(cr, kQuadTopRight, 10, 0, 10, 10);
        fill(cr, kQuadBottomLeft, 0, 10, 10, 10);
        fill(cr, kQuadBottomRight, 10, 10, 10, 10);
    });
    // Frame k fills rows 10k..10k+9, which the strip-bleeding test relies on.
    ok &= write(dir + "/strip.png", 10, 40, [](cairo_t* cr) {
        for (int k = 0; k < 4; ++k)
            fill(cr, kStripColors[k], 0, k * 10, 10, 10);
    });
    ok &= write(dir + "/handle.png", 10, 20,
                [](cairo_t* cr) { fill(cr, kHandleColor, 0, 0, 10, 20); });
    // Top half black, bottom half white; the about box sizes its button as the full width and half
    // the height, 12×8.
    ok &= write(dir + "/button.png", 12, 16, [](cairo_t* cr) {
        fill(cr, CColor(0, 0, 0, 255), 0, 0, 12, 8);
        fill(cr, CColor(255, 255, 255, 255), 0, 8, 12, 8);
    });
    // The same size as the editor frame in the editor tests.
    ok &= write(dir + "/start.png", 945, 582,
                [](cairo_t* cr) { fill(cr, kStartColor, 0, 0, 945, 582); });
    ok &= write(dir + "/about.png", 300, 200,
                [](cairo_t* cr) { fill(cr, kAboutColor, 0, 0, 300, 200); });

    // The eight signature bytes PNG files start with, followed by 200 generated bytes, so a loader
    // accepts the header and then fails to decode.
    std::vector<unsigned char> corrupt = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 200; ++i)
        corrupt.push_back(static_cast<unsigned char>(i * 37 + 11));
    ok &= writeBytes(dir + "/corrupt.png", corrupt);
    // Needs quad.png to have been written above; if reading fails, the truncated file is written
    // empty.
    std::vector<unsigned char> start = readBytes(dir + "/quad.png");
    start.resize(start.size() / 2);
    ok &= writeBytes(dir + "/truncated.png", start);
    const std::string text = "not a picture\n";
    // Plain text under a .png name.
    ok &= writeBytes(dir + "/notpng.png", std::vector<unsigned char>(text.begin(), text.end()));
    return ok ? 0 : 1;
}
