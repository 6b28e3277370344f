// libFuzzer target: the pointer file beside the module holding any bytes, read by the settings
// store (line 1: the settings folder) and by the content locator (line 2, or line 1 whole: the
// content folder). Nothing here writes: a folder named in the file may be any folder.
#include "content/ContentLocator.h"
#include "fuzz/support/ScratchFolder.h"
#include "settings/PointerFile.h"
#include "settings/SettingFiles.h"
#include "settings/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void checkLine(const std::optional<std::string>& line)
{
    if (line && (line->size() > bf::kMaxPointerLineBytes ||
                 line->find_first_of(std::string("\r\n\0", 3)) != std::string::npos))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string module = bf::fuzz::ScratchFolder::path() + "module/";
    bf::fuzz::ScratchFolder::writeFile(module, bf::kPointerFileName, data, size);

    const bf::PointerFileLines lines = bf::ReadPointerFile(module);
    if (!lines.found)
        __builtin_trap();
    checkLine(lines.line1);
    checkLine(lines.line2);
    for (const auto* line : {&lines.line1, &lines.line2}) {
        if (*line) {
            const auto quoted = bf::QuotedText(**line);
            if (quoted && quoted->find('"') != std::string::npos)
                __builtin_trap();
        }
    }

    bf::SettingsFolders folders;
    folders.moduleFolder = module;
    folders.documentsFolder = bf::fuzz::ScratchFolder::path() + "documents/";
    const bf::SettingsStore store(folders);
    store.GetSettingsOverrideFolder();
    store.ReadSettingFile(bf::kLanguageFile);
    const std::string content = bf::contentFolder(module);
    if (content.empty() || content.back() != '/')
        __builtin_trap();
    return 0;
}
