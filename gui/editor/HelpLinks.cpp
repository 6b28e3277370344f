#include "gui/editor/HelpLinks.h"

#include "platform/FileSystem.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace bf::editor {

namespace {

bool unreserved(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace

std::string fileUri(const std::string& path)
{
    std::string body;
    // A leading separator marks a rooted path, and a letter, colon and separator mark a drive
    // path. A relative or empty path gives an empty URI.
    if (!path.empty() && isSeparator(path[0])) {
        body = path;
    } else if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
               path[1] == ':' && isSeparator(path[2])) {
        // A drive letter: file:///C:/...
        body = "/" + path;
    } else {
        return {};
    }
    std::string uri = "file://";
    for (size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (isSeparator(body[i])) {
            uri += '/';
        } else if (unreserved(c) || (c == ':' && i == 2 && body[0] == '/')) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            // "%%%02X" writes three characters plus the terminator, which fits in escaped[4].
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

std::string helpFolderOf(const std::string& moduleFolder)
{
    // Contents/<architecture>/ -> Contents/Resources/help/
    size_t end = moduleFolder.size();
    // Trailing separators are skipped first, then cut walks back to the start of the last folder
    // name. Example: /x/Contents/arm/ gives /x/Contents/Resources/help/.
    while (end > 0 && isSeparator(moduleFolder[end - 1]))
        --end;
    size_t cut = end;
    while (cut > 0 && !isSeparator(moduleFolder[cut - 1]))
        --cut;
    // A path with no name, or with no separator before its last name, gives an empty folder.
    if (end == 0 || cut == 0)
        return {};
    // The separator in front of the last name is reused, so a backslash path stays backslashed.
    const char separator = moduleFolder[cut - 1];
    return moduleFolder.substr(0, cut) + "Resources" + separator + "help" + separator;
}

std::string helpPageUri(const std::string& moduleFolder, const char* page, const char* mark)
{
    const std::string folder = helpFolderOf(moduleFolder);
    if (folder.empty() || page == nullptr || *page == 0)
        return {};
    std::string uri = fileUri(folder + page);
    // The mark is appended as given, without percent-encoding.
    if (!uri.empty() && mark != nullptr && *mark != 0)
        uri.append("#").append(mark);
    return uri;
}

std::string translatedPageName(const char* page, const char* languageCode)
{
    const std::string name = page != nullptr ? page : "";
    if (languageCode == nullptr || *languageCode == 0 || name.empty())
        return name;
    const size_t dot = name.find_last_of('.');
    // dot == 0 means a name such as ".html" counts as having no extension, so the code goes at the
    // end: ".html.de".
    if (dot == std::string::npos || dot == 0)
        return name + "." + languageCode;
    return name.substr(0, dot) + "." + languageCode + name.substr(dot);
}

std::string helpPageUri(const std::string& moduleFolder, const char* page, const char* mark,
                        const char* languageCode)
{
    const std::string folder = helpFolderOf(moduleFolder);
    if (folder.empty() || page == nullptr || *page == 0)
        return {};
    const std::string translated = translatedPageName(page, languageCode);
    // The translated name is used only when it differs from the page and the file system does not
    // report it missing; any other file state counts as present.
    if (translated != page &&
        platform::fileState(folder + translated) != platform::FileState::kMissing)
        return helpPageUri(moduleFolder, translated.c_str(), mark);
    return helpPageUri(moduleFolder, page, mark);
}

std::string formatBuildStamp(const char* date, const char* time)
{
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string rawDate = date != nullptr ? date : "";
    const std::string rawTime = time != nullptr ? time : "";
    char month[4] = {};
    long day = 0;
    long year = 0;
    long hours = 0;
    long minutes = 0;
    long seconds = 0;
    // %3s reads at most three characters, which leaves month[4] room for its terminator. Both
    // texts must yield three fields each.
    if (std::sscanf(rawDate.c_str(), "%3s %ld %ld", month, &day, &year) != 3 ||
        std::sscanf(rawTime.c_str(), "%ld:%ld:%ld", &hours, &minutes, &seconds) != 3)
        return rawDate + " " + rawTime;
    long monthNumber = 1;
    for (long m = 0; m < 12; ++m)
        if (std::strcmp(month, kMonths[m]) == 0)
            monthNumber = m + 1;
    char stamp[64];
    // The fields are zero-padded: a time of "7:5:9" prints as 07:05:09, and the year is padded to
    // four digits.
    std::snprintf(stamp, sizeof stamp, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", year, monthNumber,
                  day, hours, minutes, seconds);
    return stamp;
}

}  // namespace bf::editor
