// libFuzzer target: the preference files holding any bytes, read through the settings store
// and parsed as the editor parses them (scale, language, the two flags).
#include "fuzz/support/ScratchFolder.h"
#include "gui/editor/Language.h"
#include "settings/SettingFiles.h"
#include "settings/SettingsStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = bf::fuzz::ScratchFolder::path();
    bf::SettingsFolders folders;
    folders.moduleFolder = root + "module/";
    folders.documentsFolder = root + "documents/";
    const bf::SettingsStore store(folders);
    // The settings folder from the store is where each setting file is written; writeFile creates
    // it if it is missing.
    const std::string settings = store.DocumentsSettingsFolder(true);

    // The same bytes are written under each of the four names in turn, and each file is read back
    // through the store.
    for (const char* name : {bf::kUiScalingFile, bf::kLanguageFile, bf::kSavingWarningFile,
                             bf::kImportSignatureFile}) {
        bf::fuzz::ScratchFolder::writeFile(settings, name, data, size);
        const auto line = store.ReadSettingFile(name);
        if (!line)
            continue;
        // A line that is read can be no longer than the input and holds no CR or LF.
        if (line->size() > size || line->find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        // A parsed scaling percentage must not be negative.
        if (const auto percent = bf::ParseScalingPercent(*line); percent && *percent < 0)
            __builtin_trap();
        const bf::editor::Scaling scaling = bf::editor::parseScaling(*line);
        // Any line must parse to a finite, positive factor whose index maps back to a scale
        // factor.
        if (!std::isfinite(scaling.factor) || scaling.factor <= 0.0 ||
            !bf::editor::scaleFactorOfIndex(scaling.index))
            __builtin_trap();
        // A code that names a language must map back to a code.
        if (const auto code = bf::ParseLanguageCode(*line)) {
            if (const auto language = bf::editor::languageOfCode(*code);
                language && bf::editor::languageCode(*language) == nullptr)
                __builtin_trap();
        }
    }
    return 0;
}
