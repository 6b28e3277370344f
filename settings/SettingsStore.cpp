/*
 * Locates, reads and writes the preference files across three folders: the one named by the
 * pointer file beside the module, the developer folder, and the vendor/product/Settings chain
 * under the documents folder. The folders are fixed at construction, while the pointer file is
 * read again on every call. Reads take the first candidate whose file holds at least one byte.
 * Writes and deletions go to the override folder, else an existing developer folder, else the
 * documents chain, which is created on demand.
 */
#include "settings/SettingsStore.h"

#include "platform/ModulePath.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "settings/FileHelpers.h"
#include "settings/PointerFile.h"
#include "settings/SettingFiles.h"

#include <cstring>

namespace bf {
namespace {

constexpr char kSep = platform::kPathSeparator;
// Setting files hold one short value; only their start is read.
constexpr int64_t kMaxSettingReadBytes = 64 * 1024;

std::string withSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != kSep)
        folder += kSep;
    return folder;
}

// `folder` + `name`, or "" when the result would not fit the path buffer.
std::string join(const std::string& folder, std::string_view name)
{
    std::string path = withSeparator(folder);
    path.append(name);
    // An empty result tells callers the name cannot be used, rather than handing them a cut path.
    return path.size() <= kMaxPathBytes ? path : std::string();
}

bool copyToBuffer(const std::string& path, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    // On failure a buffer with room receives an empty string, so callers never see stale text. A
    // path of 9 characters needs a size of at least 10.
    if (path.empty() || path.size() + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

// A candidate counts when the file is there and holds at least one byte.
bool hasContent(const std::string& path)
{
    // An empty file counts as absent, so reading falls through to the next folder.
    return !path.empty() && GetFileSizeUtf8(path) > 0;
}

}  // namespace

SettingsFolders SettingsFolders::fromSystem() noexcept
{
    SettingsFolders folders;
    folders.moduleFolder = platform::moduleFolder();
    folders.developerFolder = platform::developerFolder();
    folders.documentsFolder = platform::documentsFolder();
    return folders;
}

SettingsStore::SettingsStore() noexcept : folders_(SettingsFolders::fromSystem()) {}

SettingsStore::SettingsStore(SettingsFolders folders) noexcept : folders_(std::move(folders)) {}

std::optional<std::string> SettingsStore::GetSettingsOverrideFolder() const noexcept
{
    if (folders_.moduleFolder.empty())
        return std::nullopt;
    const PointerFileLines lines = ReadPointerFile(withSeparator(folders_.moduleFolder));
    if (!lines.line1)
        return std::nullopt;
    std::optional<std::string> folder = QuotedText(*lines.line1);
    // The quoted folder must be non-empty, within kMaxBaseFolderBytes and an existing folder;
    // otherwise the pointer file is ignored as if it were absent.
    if (!folder || folder->empty() || folder->size() > kMaxBaseFolderBytes ||
        !IsDirectoryPath(*folder))
        return std::nullopt;
    return folder;
}

std::string SettingsStore::documentsBase() const
{
    // An overlong documents folder is treated as none.
    if (folders_.documentsFolder.size() > kMaxBaseFolderBytes)
        return {};
    return withSeparator(folders_.documentsFolder);
}

std::string SettingsStore::folderChain(std::initializer_list<const char*> levels, bool create) const
{
    std::string path = documentsBase();
    // Fresh accounts and minimal desktops often have no documents folder: it is made with
    // every missing folder above it. One that cannot be made (a file of that name, a parent
    // that is not writable) leaves the levels below it to fail in turn.
    if (create && !path.empty() && !IsDirectoryPath(path))
        MakeDirectoriesUtf8(path);
    for (const char* level : levels) {
        path += level;
        path += kSep;
        // Creation failures are ignored: a later open of a file in there simply fails.
        if (create && !IsDirectoryPath(path))
            MakeDirectoryUtf8(path);
    }
    // The path is built and its folders created before this length check.
    return path.size() <= kMaxPathBytes ? path : std::string();
}

std::string SettingsStore::DocumentsSettingsFolder(bool create) const noexcept
{
    try {
        return folderChain({kVendorFolder, kProductFolder, kSettingsFolder}, create);
    } catch (...) {
        return {};
    }
}

std::string SettingsStore::MappingPresetFolder() const noexcept
{
    try {
        return folderChain({kVendorFolder, kProductFolder, kPresetsFolder, kMappingFolder}, true);
    } catch (...) {
        return {};
    }
}

bool SettingsStore::BuildDocumentsSettingsFolder(char* buffer, size_t size,
                                                 bool create) const noexcept
{
    return copyToBuffer(DocumentsSettingsFolder(create), buffer, size);
}

bool SettingsStore::BuildMappingPresetFolder(char* buffer, size_t size) const noexcept
{
    return copyToBuffer(MappingPresetFolder(), buffer, size);
}

std::optional<std::string> SettingsStore::ReadSettingFile(std::string_view name) const noexcept
{
    try {
        std::string selected;
        if (const auto folder = GetSettingsOverrideFolder()) {
            const std::string candidate = join(*folder, name);
            if (hasContent(candidate))
                selected = candidate;
        }
        // The developer folder is tried only when the override folder yields no file with content.
        if (selected.empty() && !folders_.developerFolder.empty()) {
            const std::string candidate = join(folders_.developerFolder, name);
            if (hasContent(candidate))
                selected = candidate;
        }
        if (selected.empty()) {
            const std::string folder = DocumentsSettingsFolder(false);
            const std::string candidate = folder.empty() ? std::string() : join(folder, name);
            if (!hasContent(candidate))
                return std::nullopt;
            selected = candidate;
        }

        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
        // Only the first 64 KiB are read; a smaller file falls outside that range and is read
        // whole.
        const int result = ReadFileUtf8(selected, 0, kMaxSettingReadBytes, data, size);
        if (result != kReadFileOk)
            return std::nullopt;
        const std::string_view text(reinterpret_cast<const char*>(data.get()), size);
        // Only the first line is returned, without its line end, so a file holding "150 %"
        // followed by CR LF gives "150 %".
        return std::string(text.substr(0, text.find_first_of("\r\n")));
    } catch (...) {
        return std::nullopt;
    }
}

std::string SettingsStore::WritePath(std::string_view name) const noexcept
{
    try {
        if (const auto folder = GetSettingsOverrideFolder())
            return join(*folder, name);
        // Unlike reading, writing needs the developer folder to exist, and writing never falls
        // through to another folder because a file is missing.
        if (!folders_.developerFolder.empty() && IsDirectoryPath(folders_.developerFolder))
            return join(folders_.developerFolder, name);
        const std::string folder = DocumentsSettingsFolder(true);
        return folder.empty() ? std::string() : join(folder, name);
    } catch (...) {
        return {};
    }
}

bool SettingsStore::WriteSettingFile(std::string_view name, std::string_view text) const noexcept
{
    const std::string path = WritePath(name);
    // The text is written as is, with no line end added.
    return !path.empty() && WriteFileUtf8(path, text.data(), text.size());
}

void SettingsStore::DeleteSettingFile(std::string_view name) const noexcept
{
    const std::string path = WritePath(name);
    if (!path.empty())
        RemoveFileUtf8(path);
}

bool SettingsStore::TestWriteAccess() const noexcept
{
    constexpr std::string_view kProbe = "***";
    // The write's own result is not used; the read-back through the normal read order decides, and
    // the probe file is removed only after it matched.
    WriteSettingFile(kWriteAccessFile, kProbe);
    const std::optional<std::string> back = ReadSettingFile(kWriteAccessFile);
    if (!back || *back != kProbe)
        return false;
    DeleteSettingFile(kWriteAccessFile);
    return true;
}

void SettingsStore::EnsureSettingsFolder() const noexcept
{
    // The documents chain is created only when no override folder is in force.
    if (!GetSettingsOverrideFolder())
        DocumentsSettingsFolder(true);
}

std::string SettingsStore::ZoomResetFilePath() const noexcept
{
    try {
        // The documents folder itself holds this file, not the settings chain.
        return join(documentsBase(), kZoomResetFile);
    } catch (...) {
        return {};
    }
}

}  // namespace bf
