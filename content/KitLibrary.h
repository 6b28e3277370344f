#pragma once
// The kits a module can play: its content file (the default kit) and the content files in the
// folder "Kits" beside it. A content file may name its kit, its source and its licence in the
// root attributes Kit, Source and Licence of its definitions; the loader passes over them, so
// files with and without them load alike.
//
// Thread: MT (file system look-ups, allocation); never RT.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

// Folder of the further kits, beside the content file, and the extension of their files.
inline constexpr const char* kKitFolderName = "Kits";
inline constexpr const char* kKitFileExtension = ".bfg";
// The kit folder lists at most this many kits; further files are passed over.
inline constexpr size_t kMaxListedKits = 256;
// Kit name, source and licence are cut to this many bytes.
inline constexpr size_t kMaxKitTextBytes = 400;

struct KitInfo
{
    std::string name;        // the Kit attribute; else the file name without its extension
    std::string source;      // the Source attribute; else the comment mkcontent wrote, or ""
    std::string licence;     // the Licence attribute, or ""
    std::string path;        // full path of the content file (UTF-8)
    bool isDefault = false;  // the module's content file
};

// Reads the kit's name, source and licence from the definitions of the content file at `path`
// (only the text before the content marker is read). False when the file cannot be read or
// is not a content file.
bool readKitInfo(const std::string& path, KitInfo& info) noexcept;

// The kit folder of a module: "Kits" in the folder its content file is looked for in (see
// contentFolder), ending in the separator.
std::string kitFolder(const std::string& moduleFolder);

// The user's kit folder, where imported kits are written: "Kits" in the folder the settings
// store writes preference files to (the pointer file's folder, the developer folder, else
// [Documents]/QUILL_AUDIO/Boomforge/Settings/), ending in the separator; "" when unknown.
std::string userKitFolder() noexcept;

// The default kit first (when the module has a content file), then the content files of the
// kit folder that can be read, by name (then file name). Empty when there is none.
std::vector<KitInfo> listKits(const std::string& moduleFolder) noexcept;

// The kit of listKits() whose name is `name`, compared without regard to ASCII case; else the
// one whose file name without extension is `name`; "default" names the default kit unless a
// kit is called so. None when no kit answers.
std::optional<KitInfo> findKit(const std::string& moduleFolder, std::string_view name) noexcept;

}  // namespace bf
