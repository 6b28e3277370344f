#pragma once
// Hydrogen's kit archives (.h2drumkit): a tar archive, usually gzip-compressed, holding a
// folder with drumkit.xml and the recordings.
//
// The archive is hostile input. Only regular files and folders are extracted, and only inside
// the destination: an entry whose name climbs out ("..", an absolute path, a drive or a
// backslash), a symbolic or hard link, a device or any other kind is left out with a warning
// naming it. Sizes are bounded (each file, the whole, the number of entries), every header's
// checksum is checked, and a damaged or truncated archive fails with a message.
//
// Thread: any but RT (file I/O); one extraction per call.
#include <cstdint>
#include <string>
#include <vector>

namespace bf::kitimport {

inline constexpr uint64_t kMaxArchiveFileBytes = (uint64_t{1} << 31) + (1u << 20);
inline constexpr uint64_t kMaxArchiveBytes = uint64_t{4} << 30;
inline constexpr size_t kMaxArchiveEntries = 20000;

// True when `path` names a file (not a folder) that an import reads as a kit archive.
bool isKitArchive(const std::string& path);

// Extracts `archive` into the existing folder `destination`. `kitFolder` receives the folder
// that holds drumkit.xml (the destination itself or a folder inside it). False with a message
// naming the archive and the cause; what was extracted stays for the caller to remove.
bool extractKitArchive(const std::string& archive, const std::string& destination,
                       std::string& kitFolder, std::vector<std::string>& warnings,
                       std::string& error);

}  // namespace bf::kitimport
