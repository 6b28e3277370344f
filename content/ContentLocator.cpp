#include "content/ContentLocator.h"

#include "content/ContentFormat.h"
#include "platform/Paths.h"
#include "settings/FileHelpers.h"
#include "settings/PointerFile.h"
#include "settings/SettingsStore.h"

namespace bf {
namespace {

std::string withSeparator(std::string folder)
{
    // An empty folder stays empty rather than becoming a bare separator.
    if (!folder.empty() && folder.back() != platform::kPathSeparator)
        folder += platform::kPathSeparator;
    return folder;
}

}  // namespace

std::string contentFolder(const std::string& moduleFolder)
{
    const std::string folder = withSeparator(moduleFolder);
    const PointerFileLines lines = ReadPointerFile(folder);
    if (lines.line2) {
        const std::optional<std::string> quoted = QuotedText(*lines.line2);
        if (quoted && !quoted->empty() && IsDirectoryPath(*quoted))
            return withSeparator(*quoted);
    }
    if (lines.line1 && !lines.line1->empty() && IsDirectoryPath(*lines.line1))
        return withSeparator(*lines.line1);
    return folder;
}

std::optional<LocatedContent> locateContentFile(const std::string& moduleFolder)
{
    if (moduleFolder.empty())
        return std::nullopt;
    const std::string folder = contentFolder(moduleFolder);
    for (int variant = 0; variant < kContentVariantCount; ++variant) {
        std::string path = folder + kContentFileNames[variant];
        // Paths longer than kMaxPathBytes are skipped, not truncated.
        if (path.size() <= kMaxPathBytes && FileExistsUtf8(path))
            return LocatedContent{std::move(path), variant};
    }
    return std::nullopt;
}

}  // namespace bf
