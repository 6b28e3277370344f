/*
 * Reads a Hydrogen drumkit.xml into plain kit records and then looks up instruments and layers in
 * them. Loading parses the document, walks the instrument list and collects layers recursively
 * through instrumentComponent nodes. It turns every sample name into a path inside the kit folder.
 * An absent or unparsable number falls back to a default, gains are clamped, and all text passes
 * through cleanUtf8. findInstrument and chooseLayers then pick from the loaded kit what a piece
 * map names.
 */
#include "kitimport/HydrogenKit.h"

#include "kitimport/SimpleXml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bf::kitimport {
namespace {

// strtod reads a leading number: an absent child, or text with no number at its start, gives the
// fallback, and trailing text is ignored, so "0.5x" reads as 0.5.
double number(const XmlNode& node, std::string_view key, double fallback)
{
    const XmlNode* c = node.child(key);
    if (c == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const double v = std::strtod(c->text.c_str(), &end);
    return end == c->text.c_str() ? fallback : v;
}

double gainValue(const XmlNode& node, std::string_view key)
{
    const double v = number(node, key, 1.0);
    // strtod accepts "inf" and "nan", and these fall back to unity; finite values are held to
    // 0..16, so a gain of 20 becomes 16.
    return std::isfinite(v) ? std::clamp(v, 0.0, 16.0) : 1.0;
}

std::string pathInKit(const std::string& folder, const std::string& file)
{
    namespace fs = std::filesystem;
    const fs::path path(file);
    // A rooted or absolute path, or any ".." component, could reach outside the kit folder, so
    // only its last component is kept: "../x/kick.wav" becomes <folder>/kick.wav.
    bool climbs = path.is_absolute() || path.has_root_name();
    for (const auto& part : path) {
        climbs = climbs || part == "..";
    }
    return (fs::path(folder) / (climbs ? path.filename() : path)).string();
}

void collectLayers(const XmlNode& node, const std::string& folder, KitInstrument& out)
{
    for (const auto& c : node.children) {
        const std::string_view name = localName(c->name);
        if (name == "instrumentComponent") {
            collectLayers(*c, folder, out);
        } else if (name == "layer") {
            KitLayer layer;
            const std::string file = c->childText("filename");
            if (file.empty()) {
                continue;
            }
            layer.file = pathInKit(folder, file);
            layer.min = number(*c, "min", 0.0);
            layer.max = number(*c, "max", 1.0);
            layer.gain = gainValue(*c, "gain");
            layer.pitch = number(*c, "pitch", 0.0);
            out.layers.push_back(std::move(layer));
        }
    }
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string cleanUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4; a continuation byte or a longer lead gives 0, which fails.
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        // The control check matters only for single bytes, because multi-byte leads are always at
        // or above 0xC0.
        bool valid = length != 0 && i + length <= text.size() && (c >= 0x20 || c == '\t');
        // 0x7F >> length keeps the payload bits of the lead byte: 0x1F for a two-byte lead, 0x07
        // for a four-byte one.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not valid either.
        static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && (length == 1 || code >= kLeast[length]) &&
                !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF && code != 0x7F;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only the failing byte is replaced and scanning resumes at the next one, so a broken
            // three-byte sequence can yield three '?'.
            out += '?';
            ++i;
        }
    }
    return out;
}

std::string cutUtf8(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    // Steps back while the cut point lies on a continuation byte: with a two-byte character at
    // offsets 2..3, a cut at 3 keeps 2 bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

bool loadHydrogenKit(const std::string& folder, HydrogenKit& kit, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "kit folder not found: " + folder;
        return false;
    }
    const fs::path xmlPath = fs::path(folder) / "drumkit.xml";
    std::ifstream in(xmlPath, std::ios::binary);
    if (!in) {
        error = "no drumkit.xml in kit folder " + folder;
        return false;
    }
    if (fs::file_size(xmlPath, ec) > kMaxKitDocumentBytes) {
        error = xmlPath.string() + ": larger than 16 MB, not a drum kit description";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string parseError;
    const auto root = parseXml(text.str(), parseError);
    if (!root) {
        error = xmlPath.string() + ": " + parseError;
        return false;
    }
    if (localName(root->name) != "drumkit_info") {
        error = xmlPath.string() + ": not a Hydrogen drum kit (root <" + root->name + ">)";
        return false;
    }
    // The kit is reset only after the document has passed the checks above, so those failures
    // leave the caller's kit untouched.
    kit = HydrogenKit{};
    kit.folder = folder;
    kit.name = cleanUtf8(root->childText("name"));
    kit.author = cleanUtf8(root->childText("author"));
    kit.license = cleanUtf8(root->childText("license"));
    if (const XmlNode* list = root->child("instrumentList")) {
        for (const auto& node : list->children) {
            if (localName(node->name) != "instrument") {
                continue;
            }
            KitInstrument instrument;
            instrument.id = static_cast<int>(number(*node, "id", -1));
            instrument.name = cleanUtf8(node->childText("name"));
            instrument.note = static_cast<int>(number(*node, "midiOutNote", -1));
            // A note outside the MIDI range is stored as -1, the same as an absent note.
            if (instrument.note < 0 || instrument.note > 127) {
                instrument.note = -1;
            }
            instrument.volume = gainValue(*node, "volume");
            instrument.gain = gainValue(*node, "gain");
            collectLayers(*node, folder, instrument);
            // Kits of older Hydrogen versions name one recording per instrument, without
            // layers; it answers every velocity.
            if (instrument.layers.empty()) {
                if (const std::string file = node->childText("filename"); !file.empty()) {
                    KitLayer layer;
                    layer.file = pathInKit(folder, file);
                    instrument.layers.push_back(std::move(layer));
                }
            }
            // Instruments with neither layers nor a file are dropped, so the list can skip ids.
            if (!instrument.layers.empty()) {
                kit.instruments.push_back(std::move(instrument));
            }
        }
    }
    if (kit.instruments.empty()) {
        error = xmlPath.string() + ": no instrument with a sample";
        return false;
    }
    return true;
}

const KitInstrument* findInstrument(const HydrogenKit& kit, std::string_view source)
{
    if (source.size() > 1 && source[0] == '#') {
        const std::string digits(source.substr(1));
        char* end = nullptr;
        const long id = std::strtol(digits.c_str(), &end, 10);
        // Trailing text after the number makes the lookup fail instead of falling back to names,
        // so "#3a" returns nullptr.
        if (*end != '\0') {
            return nullptr;
        }
        for (const auto& instrument : kit.instruments) {
            if (instrument.id == id) {
                return &instrument;
            }
        }
        return nullptr;
    }
    // An exact name wins over short names, so "Kick" is chosen even when "Kick (Tama)" also
    // exists.
    for (const auto& instrument : kit.instruments) {
        if (equalNoCase(instrument.name, source)) {
            return &instrument;
        }
    }
    const KitInstrument* found = nullptr;
    for (const auto& instrument : kit.instruments) {
        const std::string_view name = instrument.name;
        // When the name has no " (", find returns npos and substr keeps the whole name.
        if (equalNoCase(name.substr(0, name.find(" (")), source)) {
            // A second short-name match makes the name ambiguous, so nothing is returned.
            if (found != nullptr) {
                return nullptr;
            }
            found = &instrument;
        }
    }
    return found;
}

bool chooseLayers(const KitInstrument& instrument, const std::vector<std::string>& files,
                  KitInstrument& out, std::string& error)
{
    out = instrument;
    out.layers.clear();
    for (const std::string& file : files) {
        const size_t before = out.layers.size();
        for (const KitLayer& layer : instrument.layers) {
            // Every layer whose file name matches is taken, in document order, so a name that is
            // listed twice adds its layers twice.
            if (std::filesystem::path(layer.file).filename().string() == file) {
                out.layers.push_back(layer);
            }
        }
        if (out.layers.size() == before) {
            error = "instrument \"" + instrument.name + "\" has no layer with the file " + file;
            return false;
        }
    }
    return true;
}

}  // namespace bf::kitimport
