#pragma once
// Where the editor's links lead, and the about box's build line.
//
// The help, presets and version pages are HTML files the bundle carries in
// Contents/Resources/help/; a link is the file:// URI of one of them, found from the folder of
// the module binary (Contents/<architecture>/), with an anchor for a mark inside the page.
//
// Thread: any (they allocate; the translated page's lookup reads the file system).
#include <string>

namespace bf::editor {

// Pages of the help folder.
inline constexpr const char* kHelpPage = "index.html";
inline constexpr const char* kPresetsPage = "presets.html";
inline constexpr const char* kVersionPage = "version.html";

// A file:// URI for an absolute path ('/' or '\' separated, with or without a drive letter):
// every byte outside the unreserved set and '/' is percent-encoded. Empty for a relative or
// empty path.
std::string fileUri(const std::string& path);

// The help folder of a module whose binary lies in `moduleFolder` (ending in a separator):
// <moduleFolder>/../Resources/help/. Empty when `moduleFolder` is empty.
std::string helpFolderOf(const std::string& moduleFolder);

// The URI of `page` in the help folder, followed by "#mark" when `mark` is not empty. Empty
// when the folder is unknown.
std::string helpPageUri(const std::string& moduleFolder, const char* page, const char* mark = "");

// The name of a page's translation: "index.html" and "de" give "index.de.html" (the code goes
// before the last extension, or at the end of a name without one). `page` itself for an empty
// or null code.
std::string translatedPageName(const char* page, const char* languageCode);

// The URI of the page in the language `languageCode` ("de", …) when the help folder holds
// that translation, else of `page` itself (the English page); "#mark" as above.
std::string helpPageUri(const std::string& moduleFolder, const char* page, const char* mark,
                        const char* languageCode);

// The build time stamp "YYYY-MM-DD hh:mm:ss" from the compiler's date ("Mmm dd yyyy") and time
// ("hh:mm:ss"); an unknown month name counts as January. When the date or time cannot be
// read, the two texts joined by a space.
std::string formatBuildStamp(const char* date, const char* time);

}  // namespace bf::editor
