#pragma once
// Where per-user preferences live and how they are read and written. Each preference is a
// tiny text file holding one value (see SettingFiles.h). A missing or unreadable file means
// the default applies.
//
// Folders, in the order they are consulted:
//   override folder   - line 1 of the pointer file beside the module (quoted), if it exists
//   developer folder  - platform::developerFolder() ($BFORG_DEV_DIR on Linux), if any
//   Documents folder  - [Documents]/QUILL_AUDIO/Boomforge/Settings/
// Reading takes the first folder that holds a non-empty copy of the file; writing goes to the
// override folder if any, else to the developer folder if it exists, else to the Documents
// folder (created on the way, the documents folder itself included when it is missing).
//
// Paths are UTF-8. Composed paths longer than kMaxPathBytes are refused (the operation then
// finds or writes nothing); a documents folder longer than kMaxBaseFolderBytes counts as
// unknown, as does a missing one: the chain then starts at the current folder.
//
// Thread: MT (any thread but RT). Every call composes its paths in its own strings, so calls
// from several threads or instances do not share a buffer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

inline constexpr size_t kMaxPathBytes = 2220;  // plus the terminator: a 2221-byte buffer
inline constexpr size_t kMaxBaseFolderBytes = 2047;

struct SettingsFolders
{
    std::string moduleFolder;     // holds the pointer file; ends in the separator; "" = unknown
    std::string developerFolder;  // ends in the separator; "" = none
    std::string documentsFolder;  // ends in the separator; "" = unknown

    // The running system's folders: the module's own folder, the developer folder and the
    // user's documents folder from bf_platform.
    static SettingsFolders fromSystem() noexcept;
};

class SettingsStore
{
public:
    // Uses SettingsFolders::fromSystem().
    SettingsStore() noexcept;
    explicit SettingsStore(SettingsFolders folders) noexcept;

    const SettingsFolders& folders() const noexcept { return folders_; }

    // The folder on line 1 of the pointer file (text between its first two double quotes)
    // when it names an existing folder, as written there; none otherwise.
    std::optional<std::string> GetSettingsOverrideFolder() const noexcept;

    // [Documents]/QUILL_AUDIO/Boomforge/Settings/ into `buffer` (zero-terminated); with
    // `create`, each missing level is created in turn, the documents folder itself (with the
    // folders above it) included (failures ignored). False, with
    // `buffer` left empty, when the path does not fit `size` bytes.
    bool BuildDocumentsSettingsFolder(char* buffer, size_t size, bool create) const noexcept;
    std::string DocumentsSettingsFolder(bool create) const noexcept;

    // [Documents]/QUILL_AUDIO/Boomforge/Presets/MIDI_Mapping/, creating its four levels as
    // needed. Same buffer rule as above.
    bool BuildMappingPresetFolder(char* buffer, size_t size) const noexcept;
    std::string MappingPresetFolder() const noexcept;

    // First line (without its line end) of the first non-empty copy of setting file `name`;
    // none when there is no such copy.
    std::optional<std::string> ReadSettingFile(std::string_view name) const noexcept;
    // Writes `text` alone (no line end), truncating the file; false if it cannot be created.
    bool WriteSettingFile(std::string_view name, std::string_view text) const noexcept;
    // Removes the file at the path WriteSettingFile would use.
    void DeleteSettingFile(std::string_view name) const noexcept;
    // Writes "***" to the probe file, reads it back and removes it: true when all of that
    // works. On a failed read-back the file is left in place.
    bool TestWriteAccess() const noexcept;

    // Start-up (a plug-in instance is made): creates the Documents settings folder unless an
    // override folder is in force.
    void EnsureSettingsFolder() const noexcept;

    // The zoom-reset file directly in the documents folder; its presence forces 100 %.
    std::string ZoomResetFilePath() const noexcept;

    // The path the writer uses for `name` (creating the Documents chain when it is the
    // target); "" when too long.
    std::string WritePath(std::string_view name) const noexcept;

private:
    std::string documentsBase() const;
    std::string folderChain(std::initializer_list<const char*> levels, bool create) const;

    SettingsFolders folders_;
};

}  // namespace bf
