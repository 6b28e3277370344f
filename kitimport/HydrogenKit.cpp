#include "kitimport/HydrogenKit.h"

#include "kitimport/SimpleXml.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bf::kitimport {
namespace {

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

std::string pathInKit(const std::string& folder, const std::string& file)
{
    return std::filesystem::path(file).is_absolute()
               ? file
               : (std::filesystem::path(folder) / file).string();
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
            layer.gain = number(*c, "gain", 1.0);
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
    kit = HydrogenKit{};
    kit.folder = folder;
    kit.name = root->childText("name");
    kit.author = root->childText("author");
    kit.license = root->childText("license");
    if (const XmlNode* list = root->child("instrumentList")) {
        for (const auto& node : list->children) {
            if (localName(node->name) != "instrument") {
                continue;
            }
            KitInstrument instrument;
            instrument.id = static_cast<int>(number(*node, "id", -1));
            instrument.name = node->childText("name");
            instrument.volume = number(*node, "volume", 1.0);
            instrument.gain = number(*node, "gain", 1.0);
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
    for (const auto& instrument : kit.instruments) {
        if (equalNoCase(instrument.name, source)) {
            return &instrument;
        }
    }
    const KitInstrument* found = nullptr;
    for (const auto& instrument : kit.instruments) {
        const std::string_view name = instrument.name;
        if (equalNoCase(name.substr(0, name.find(" (")), source)) {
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
