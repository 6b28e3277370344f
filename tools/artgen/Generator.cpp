/*
 * Paints every output in memory and writes the finished set. generateAll walks the image-table
 * pictures in table order, paints each into its own Canvas through a PaintContext, checks it
 * against one shared Report and hands it to finish, which encodes it as a PNG Output. The glyph
 * strips follow, then the text outputs for font metrics and the kit click map. The first failure
 * stops the run with a message, and no further outputs are made. writeOutputs takes the list, adds
 * the manifest and writes everything under temporary names before renaming.
 */
#include "tools/artgen/Generator.h"

#include "tools/artgen/BitmapFont.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/HitMap.h"
#include "tools/artgen/ImageTable.h"
#include "tools/artgen/Layout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace bf::artgen {

namespace {

// Text outputs have no picture size, so width, height and frames stay 0 and indices stay empty;
// the manifest prints them as "0 0 0 -".
Output textOutput(const std::string& name, const std::string& text)
{
    Output out;
    out.name = name;
    out.type = "TEXT";
    out.bytes.assign(text.begin(), text.end());
    return out;
}

// Glyph strips: painted from a layout rather than by an image-table painter.
struct Strip
{
    // The output file name, which is also what the break hook compares against.
    const char* name;
    // Points at a layout local to generateAll, which lives longer than the strip array.
    const BitmapFontLayout* layout;
    Rgba colour;
};

// Checks the canvas after painting and encodes it; false with `error` set on failure.
bool finish(Canvas& canvas, const Report& report, const std::string& name, int frames,
            std::vector<int> indices, std::vector<Output>& outputs, std::string& error)
{
    // A failure recorded while painting, or by the checks in generateAll, is reported as is, and
    // the canvas is not encoded.
    if (report.failed()) {
        error = report.message();
        return false;
    }
    Output out;
    out.name = name;
    out.type = "BIN";
    out.width = canvas.width();
    out.height = canvas.height();
    out.frames = frames;
    out.indices = std::move(indices);
    std::string cairoError;
    // The Cairo message is prefixed with the output name so the caller can tell which picture
    // failed.
    if (!canvas.encodePng(out.bytes, cairoError)) {
        error = name + ": Cairo error: " + cairoError;
        return false;
    }
    outputs.push_back(std::move(out));
    return true;
}

}  // namespace

bool loadResources(const Options& options, Resources& resources, std::string& error)
{
    // Fonts load first, and && skips the strings if they fail, so `error` holds only the first
    // failure.
    return resources.fonts.load(options.fontDir, error) &&
           resources.strings.load(options.stringsPath, error);
}

bool generateAll(const Options& options, Resources& resources, std::vector<Output>& outputs,
                 std::string& error)
{
    // One Report serves every picture, and setContext names the current one before it is painted.
    Report report;
    const TextPainter text(resources.fonts, report);

    // Earlier contents are dropped, so `outputs` holds only this run, in table order.
    outputs.clear();
    // The English picture the next languages' pictures are drawn over.
    std::unique_ptr<Canvas> english;
    for (const PictureDef& picture : imageTablePictures()) {
        // All frames share one canvas, stacked vertically, so a 128-frame picture is 128 frame
        // heights tall.
        auto drawn = std::make_unique<Canvas>(picture.width, picture.height * picture.frames);
        Canvas& canvas = *drawn;
        report.setContext(picture.name);
        PaintContext context{canvas.cr(),     text,          resources.strings, report,
                             picture.lang,    picture.width, picture.height,    picture.frames,
                             picture.variant, picture.key};
        // The save/restore pair stops state changes made by the painter from reaching the later
        // checks and the encoder, and it is what makes the hook's extra restore unbalanced.
        cairo_save(canvas.cr());
        picture.paint(context);
        cairo_restore(canvas.cr());
        if (picture.name == options.breakPicture) {
            cairo_restore(canvas.cr());  // unbalanced on purpose: puts the context in error
        }
        // A picture entered once for all languages fails if painting reported words that differ by
        // language.
        if (context.wordsDiffer && !picture.perLanguage) {
            report.fail("draws words that differ by language but has no picture per language");
        }
        // The check runs only while nothing has failed, so an earlier message is not replaced. A
        // picture with no English picture kept yet counts as differing.
        if (picture.overEnglish && canvas.error().empty() && !report.failed() &&
            (english == nullptr || !canvas.keepDifferencesFrom(*english))) {
            report.fail("differs from the English picture where it is not opaque");
        }
        if (!finish(canvas, report, picture.name, picture.frames, picture.indices, outputs,
                    error)) {
            return false;
        }
        // Only English per-language pictures are kept. translated() enters English first, so each
        // page's translations are checked against their own English picture.
        if (picture.perLanguage && picture.lang == Lang::En) {
            english = std::move(drawn);
        }
    }

    // Two layouts serve five strips: four colours of the small font and one of the big font. The
    // .gdr metrics below come from the same layouts.
    const BitmapFontLayout small = smallFontLayout(text);
    const BitmapFontLayout big = bigFontLayout(text);
    const Strip strips[] = {{"FontHi.png", &small, palette::kAccent},
                            {"FontLow.png", &small, hex(0x8a9099)},
                            {"FontHi_Grooves.png", &small, palette::kAccentBright},
                            {"FontWhite.png", &small, palette::kText},
                            {"bigfont.png", &big, hex(0xf4f4f5)}};
    for (const Strip& strip : strips) {
        Canvas canvas(strip.layout->stripWidth, strip.layout->stripHeight);
        report.setContext(strip.name);
        paintGlyphStrip(canvas.cr(), text, *strip.layout, strip.colour);
        // The same break hook as for pictures, with no save for the restore to balance.
        if (strip.name == options.breakPicture) {
            cairo_restore(canvas.cr());
        }
        if (!finish(canvas, report, strip.name, 1, {}, outputs, error)) {
            return false;
        }
    }
    outputs.push_back(textOutput("FontHi.png.gdr", formatGdr(small)));
    outputs.push_back(textOutput("FontEqNum.png.gdr", formatGdr(equalDigitLayout(small))));
    outputs.push_back(textOutput("bigfont.png.gdr", formatGdr(big)));
    // The click map is computed for the page width, so its columns are page pixel columns.
    outputs.push_back(
        textOutput("kit_hitmap.txt", formatHitMap(computeHitSpans(layout::kPageWidth))));
    return true;
}

std::string formatManifest(const std::vector<Output>& outputs)
{
    std::string out =
        "# Outputs of artgen: name type width height frames image-table-indices\n"
        "# (the build embeds each as a module resource of that name and type).\n";
    // One line per output in output order. Indices are joined by commas, so {9, 21} prints "9,21".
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
    // Create the folder and its parents.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        // Each pass takes the prefix up to the next slash. Starting the search at 1 skips a
        // leading '/', so "/tmp/a/b" creates "/tmp", then "/tmp/a", then the full path. An
        // existing folder (EEXIST) is not an error.
        const std::string part = dir.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
        // The full path is created on the last pass, when no slash is left.
        if (slash == std::string::npos) {
            break;
        }
    }
    std::vector<Output> all = outputs;
    // The manifest is formatted from `outputs`, not `all`, so it lists every output but not
    // itself.
    all.push_back(textOutput("artgen-manifest.txt", formatManifest(outputs)));
    std::vector<std::string> written;
    // Deletes each temporary path recorded in `written`, ignoring the results.
    auto discard = [&]() {
        for (const std::string& path : written) {
            std::remove(path.c_str());
        }
    };
    for (const Output& o : all) {
        const std::string temp = dir + "/" + o.name + ".part";
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        bool ok = file != nullptr;
        if (file != nullptr) {
            // The path is recorded as soon as the file exists, so a failed write is still cleaned
            // up.
            written.push_back(temp);
            ok = std::fwrite(o.bytes.data(), 1, o.bytes.size(), file) == o.bytes.size();
            // fclose runs before `ok` is tested, so the file is closed even after a short write,
            // and a failed close also fails the output.
            ok = std::fclose(file) == 0 && ok;
        }
        if (!ok) {
            error = "cannot write " + temp;
            discard();
            return false;
        }
    }
    // Renaming starts only after every temporary file was written, so a write failure touches no
    // final name.
    for (const Output& o : all) {
        const std::string temp = dir + "/" + o.name + ".part";
        if (std::rename(temp.c_str(), (dir + "/" + o.name).c_str()) != 0) {
            error = "cannot rename " + temp + ": " + std::strerror(errno);
            discard();
            return false;
        }
    }
    return true;
}

}  // namespace bf::artgen
