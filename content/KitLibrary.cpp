/*
 * Builds the list of kits a module offers and reads each kit's name, source and licence from the
 * root of its content file's definitions. readKitInfo opens one file and takes its XML text. It
 * pulls the leading comment out of the raw text before parsing, then fills a KitInfo from the root
 * attributes, with fallbacks. listKits calls it for the module's own content file and then for
 * each kit-extension file in the kit folder, and findKit searches that list. readKitInfo,
 * userKitFolder, listKits and findKit catch all exceptions and report failure as false, an empty
 * result or no kit.
 */
#include "content/KitLibrary.h"

#include "content/ContentFileReader.h"
#include "content/ContentLocator.h"
#include "content/XmlReader.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace bf {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; the four-iterator std::equal also requires equal lengths, so
    // "Kit" never matches "Kits".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string bounded(std::string_view text)
{
    return std::string(text.substr(0, kMaxKitTextBytes));
}

std::string attributeText(const XmlElement& root, const char* name)
{
    const char* value = root.attribute(name);
    return value != nullptr ? bounded(value) : std::string();
}

// Comments are not decoded by the XML reader; mkcontent escapes the five special characters
// in the one it writes.
std::string decodeEscapes(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEscapes[] = {
        {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    // One pass from left to right decodes each escape once, so "&amp;lt;" becomes "&lt;" and not
    // "<"; an unknown entity such as "&nbsp;" is copied unchanged.
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [escape, character] : kEscapes) {
            if (text.substr(i, escape.size()) == escape) {
                out += character;
                i += escape.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The first comment of the definitions, which mkcontent fills with the kit it was built from:
// files written before the kit attributes existed name their source only there.
std::string leadingComment(std::string_view text)
{
    const size_t start = text.find("<!--");
    const size_t firstElement = text.find("<Instrument");
    // A comment counts only when it comes before the first <Instrument; with no instrument at all,
    // firstElement is npos and any comment qualifies.
    if (start == std::string_view::npos || start > firstElement)
        return {};
    const size_t end = text.find("-->", start + 4);
    if (end == std::string_view::npos)
        return {};
    std::string_view comment = text.substr(start + 4, end - start - 4);
    // Only spaces and newlines are trimmed; tabs and carriage returns stay in the text.
    while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\n'))
        comment.remove_prefix(1);
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\n'))
        comment.remove_suffix(1);
    return bounded(decodeEscapes(comment));
}

std::string stemOf(const std::string& path)
{
    return platform::utf8FromPath(platform::pathFromUtf8(path).stem());
}

bool hasKitExtension(const std::filesystem::path& path)
{
    return equalIgnoringCase(platform::utf8FromPath(path.extension()), kKitFileExtension);
}

}  // namespace

bool readKitInfo(const std::string& path, KitInfo& info) noexcept
{
    try {
        ContentFileReader reader;
        if (!reader.open(path))
            return false;
        // The length is read before the text is taken, and the comment is found in the raw text
        // before the buffer moves into the parser.
        const size_t length = reader.xmlLength();
        std::unique_ptr<char[]> text = reader.takeXmlText();
        reader.close();
        const std::string_view view(text.get(), length);
        const std::string comment = leadingComment(view);
        const auto document = XmlDocument::parseBuffer(std::move(text), length);
        if (!document || document->root()->name() != std::string_view("InstDef"))
            return false;
        const XmlElement& root = *document->root();
        // Up to here a false return leaves info as the caller passed it.
        info = KitInfo{};
        info.path = path;
        info.name = attributeText(root, "Kit");
        if (info.name.empty())
            info.name = bounded(stemOf(path));
        info.source = attributeText(root, "Source");
        if (info.source.empty())
            info.source = comment;
        info.licence = attributeText(root, "Licence");
        return true;
    } catch (...) {
        return false;
    }
}

std::string kitFolder(const std::string& moduleFolder)
{
    return contentFolder(moduleFolder) + kKitFolderName + platform::kPathSeparator;
}

std::string userKitFolder() noexcept
{
    try {
        const std::string path = SettingsStore().WritePath(kKitFolderName);
        // An unknown write path stays empty rather than becoming a bare separator.
        return path.empty() ? path : path + platform::kPathSeparator;
    } catch (...) {
        return {};
    }
}

std::vector<KitInfo> listKits(const std::string& moduleFolder) noexcept
{
    std::vector<KitInfo> kits;
    try {
        if (moduleFolder.empty())
            return kits;
        if (const auto located = locateContentFile(moduleFolder)) {
            KitInfo info;
            if (readKitInfo(located->path, info)) {
                info.isDefault = true;
                kits.push_back(std::move(info));
            }
        }
        namespace fs = std::filesystem;
        std::error_code ec;
        std::vector<fs::path> files;
        fs::directory_iterator it(platform::pathFromUtf8(kitFolder(moduleFolder)), ec);
        // A folder that is missing or cannot be read sets ec and ends the loop, leaving only the
        // default kit; the cap counts matching files before they are read, so unreadable ones
        // still take places.
        for (; !ec && it != fs::directory_iterator() && files.size() < kMaxListedKits;
             it.increment(ec)) {
            if (it->is_regular_file(ec) && hasKitExtension(it->path()))
                files.push_back(it->path());
        }
        std::vector<KitInfo> found;
        for (const fs::path& file : files) {
            KitInfo info;
            if (readKitInfo(platform::utf8FromPath(file), info))
                found.push_back(std::move(info));
        }
        std::sort(found.begin(), found.end(), [](const KitInfo& a, const KitInfo& b) {
            // Names compare byte by byte, so case matters here and "Zeta" sorts before "alpha";
            // equal names fall back to the path. The default kit stays in front, outside the sort.
            return a.name != b.name ? a.name < b.name : a.path < b.path;
        });
        kits.insert(kits.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    } catch (...) {
        // Out of memory: what was listed so far.
    }
    return kits;
}

std::optional<KitInfo> findKit(const std::string& moduleFolder, std::string_view name) noexcept
{
    try {
        if (name.empty())
            return std::nullopt;
        std::vector<KitInfo> kits = listKits(moduleFolder);
        // All names are tried before any file name, so a kit named "Rock" beats another whose file
        // is Rock.bfg; likewise a kit named "Default" wins over the default kit.
        for (KitInfo& kit : kits) {
            if (equalIgnoringCase(kit.name, name))
                return std::move(kit);
        }
        for (KitInfo& kit : kits) {
            if (equalIgnoringCase(stemOf(kit.path), name))
                return std::move(kit);
        }
        if (equalIgnoringCase(name, "default") && !kits.empty() && kits.front().isDefault)
            return std::move(kits.front());
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace bf
