/*
 * Lists the kits that a plug-in bundle carries and checks a kit requested for rendering.
 * moduleFolderOf turns a bundle path into its module folder, and listKits and findKit search that
 * folder together with the user's kit folder. runKits first locates the bundle with findBundle,
 * and reports failure when there is no bundle or no kit at all.
 */
#include "tools/boomforge/KitCommands.h"

#include "content/ContentFormat.h"
#include "content/KitLibrary.h"
#include "platform/FileSystem.h"
#include "tools/boomforge/Renderer.h"

#include <filesystem>
#include <ostream>

namespace bf::tool {
namespace {

#if defined(_WIN32)
// The architecture folder inside a bundle's Contents, chosen at compile time for the platform.
constexpr const char* kArchFolder = "x86_64-win";
#else
constexpr const char* kArchFolder = "x86_64-linux";
#endif

CliCommand invalid(std::string message)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

// Prints each kit's name with a marker, where "default" takes precedence over "yours". An empty
// source or licence is printed as "-".
void listKitsTo(const std::vector<KitInfo>& kits, std::ostream& out)
{
    for (const KitInfo& kit : kits) {
        out << kit.name
            << (kit.isDefault ? " (default)"
                : kit.isUser  ? " (yours)"
                              : "")
            << "\n"
            << "  source:  " << (kit.source.empty() ? "-" : kit.source) << "\n"
            << "  licence: " << (kit.licence.empty() ? "-" : kit.licence) << "\n"
            << "  file:    " << kit.path << "\n";
    }
}

}  // namespace

std::string moduleFolderOf(const std::string& bundle)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = platform::pathFromUtf8(bundle);
    // A bundle folder gives <bundle>/Contents/<arch>. Anything else, including a path that does
    // not exist (is_directory then returns false and sets ec), gives its parent folder. For
    // example, /x/Boomforge64.vst3 becomes /x/Boomforge64.vst3/Contents/x86_64-linux/.
    const fs::path folder =
        fs::is_directory(path, ec) ? path / "Contents" / kArchFolder : path.parent_path();
    std::string text = platform::utf8FromPath(folder);
    // The separator is appended so that file names can be joined directly onto the folder; an
    // empty text stays empty.
    if (!text.empty() && text.back() != '/' && text.back() != '\\')
        text += static_cast<char>(fs::path::preferred_separator);
    return text;
}

CliCommand parseKitsArguments(int argc, const char* const* argv)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Kits;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // --bundle as the last argument, with no value, falls through to the error.
        if (arg == "--bundle" && i + 1 < argc)
            c.bundle = argv[++i];
        else
            return invalid("kits: unexpected argument " + arg);
    }
    return c;
}

int runKits(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    std::string tried;
    const std::string bundle = findBundle(command.bundle, tried);
    if (bundle.empty()) {
        err << "boomforge: no Boomforge64.vst3 bundle found (tried " << tried
            << "); build it or give --bundle PATH\n";
        return 1;
    }
    const std::string folder = moduleFolderOf(bundle);
    // userKitFolder(false) is passed here, while import-kit passes true.
    const std::vector<KitInfo> kits = listKits(folder, userKitFolder(false));
    if (kits.empty()) {
        err << "boomforge: the bundle " << bundle << " has no kit (no content file in " << folder
            << " and no kit in " << kitFolder(folder) << ")\n";
        return 1;
    }
    listKitsTo(kits, out);
    return 0;
}

bool chooseKit(const std::string& bundle, const std::string& kit, std::ostream& err)
{
    const std::string folder = moduleFolderOf(bundle);
    const std::string user = userKitFolder(false);
    // When the kit is not found, the kits that the bundle does have are listed to err so the user
    // can pick one.
    if (!findKit(folder, user, kit)) {
        err << "boomforge: the bundle " << bundle << " has no kit \"" << kit << "\"";
        const std::vector<KitInfo> kits = listKits(folder, user);
        if (kits.empty()) {
            err << " (it has no kit at all)\n";
        } else {
            err << "; its kits:\n";
            for (const KitInfo& k : kits)
                err << "  " << k.name << "\n";
        }
        return false;
    }
    return true;
}

}  // namespace bf::tool
