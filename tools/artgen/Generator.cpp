#include "tools/artgen/Generator.h"

#include "tools/artgen/BitmapFont.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/HitMap.h"
#include "tools/artgen/ImageTable.h"
#include "tools/artgen/Layout.h"

#include <filesystem>
#include <fstream>

namespace bf::artgen {

namespace {

namespace fs = std::filesystem;

Output textOutput(const std::string& name, const std::string& text)
{
    Output out;
    out.name = name;
    out.type = "TEXT";
    out.bytes.assign(text.begin(), text.end());
    return out;
}

PictureSpec stripSpec(const std::string& name, const BitmapFontLayout& layout, Rgba colour)
{
    PictureSpec spec;
    spec.name = name;
    spec.width = layout.stripWidth;
    spec.height = layout.stripHeight;
    spec.frames = 1;
    spec.paint = [layout, colour](PaintContext& p) {
        paintGlyphStrip(p.cr, p.text, layout, colour);
    };
    return spec;
}

}  // namespace

bool loadResources(const Options& options, Resources& resources, std::string& error)
{
    return resources.fonts.load(options.fontDir, error) &&
           resources.strings.load(options.stringsPath, error);
}

bool generateAll(const Options& options, Resources& resources, std::vector<Output>& outputs,
                 std::string& error)
{
    Report report;
    const TextPainter text(resources.fonts, report);

    std::vector<PictureSpec> specs = imageTablePictures();

    const BitmapFontLayout small = smallFontLayout(text);
    const BitmapFontLayout big = bigFontLayout(text);
    specs.push_back(stripSpec("FontHi.png", small, palette::kAccent));
    specs.push_back(stripSpec("FontLow.png", small, hex(0x8a9099)));
    specs.push_back(stripSpec("FontHi_Grooves.png", small, palette::kAccentBright));
    specs.push_back(stripSpec("FontWhite.png", small, palette::kText));
    specs.push_back(stripSpec("bigfont.png", big, hex(0xf4f4f5)));

    outputs.clear();
    for (const PictureSpec& spec : specs) {
        Canvas canvas(spec.width, spec.height * spec.frames);
        report.setContext(spec.name);
        PaintContext context{canvas.cr(), text,       resources.strings, report,
                             spec.lang,   spec.width, spec.height,       spec.frames};
        cairo_save(canvas.cr());
        spec.paint(context);
        cairo_restore(canvas.cr());
        if (spec.name == options.breakPicture) {
            cairo_restore(canvas.cr());  // unbalanced on purpose: puts the context in error
        }
        if (report.failed()) {
            error = report.message();
            return false;
        }
        Output out;
        out.name = spec.name;
        out.type = "BIN";
        out.width = canvas.width();
        out.height = canvas.height();
        out.frames = spec.frames;
        out.indices = spec.indices;
        std::string cairoError;
        if (!canvas.encodePng(out.bytes, cairoError)) {
            error = spec.name + ": Cairo error: " + cairoError;
            return false;
        }
        outputs.push_back(std::move(out));
    }
    outputs.push_back(textOutput("FontHi.png.gdr", formatGdr(small)));
    outputs.push_back(textOutput("FontEqNum.png.gdr", formatGdr(equalDigitLayout(small))));
    outputs.push_back(textOutput("bigfont.png.gdr", formatGdr(big)));
    outputs.push_back(
        textOutput("kit_hitmap.txt", formatHitMap(computeHitSpans(layout::kPageWidth))));
    return true;
}

std::string formatManifest(const std::vector<Output>& outputs)
{
    std::string out =
        "# Outputs of artgen: name type width height frames image-table-indices\n"
        "# (the build embeds each as a module resource of that name and type).\n";
    for (const Output& o : outputs) {
        std::string indices;
        for (int i : o.indices) {
            indices += (indices.empty() ? "" : ",") + std::to_string(i);
        }
        out += o.name + ' ' + o.type + ' ' + std::to_string(o.width) + ' ' +
               std::to_string(o.height) + ' ' + std::to_string(o.frames) + ' ' +
               (indices.empty() ? "-" : indices) + '\n';
    }
    return out;
}

bool writeOutputs(const std::string& dir, const std::vector<Output>& outputs, std::string& error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    std::vector<Output> all = outputs;
    all.push_back(textOutput("artgen-manifest.txt", formatManifest(outputs)));
    std::vector<fs::path> written;
    auto discard = [&]() {
        for (const fs::path& p : written) {
            fs::remove(p, ec);
        }
    };
    for (const Output& o : all) {
        const fs::path temp = fs::path(dir) / (o.name + ".part");
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(o.bytes.data()),
                   static_cast<std::streamsize>(o.bytes.size()));
        file.close();
        written.push_back(temp);
        if (!file) {
            error = "cannot write " + temp.string();
            discard();
            return false;
        }
    }
    for (const Output& o : all) {
        const fs::path temp = fs::path(dir) / (o.name + ".part");
        fs::rename(temp, fs::path(dir) / o.name, ec);
        if (ec) {
            error = "cannot rename " + temp.string() + ": " + ec.message();
            discard();
            return false;
        }
    }
    return true;
}

}  // namespace bf::artgen
