#pragma once
// Finds the content file: beside the module, or in the folder named by the pointer file
// there (line 2 between double quotes, else line 1 taken whole), trying the six language
// variants in order.
//
// Thread: MT (file system look-ups, allocation).
#include <optional>
#include <string>

namespace bf {

struct LocatedContent
{
    std::string path;  // full path of the content file
    int variant = -1;  // index into kContentFileNames
};

// The folder the content file is looked for in, ending in the separator: the pointer
// file's choice when it names an existing folder, else `moduleFolder` itself.
std::string contentFolder(const std::string& moduleFolder);

// The first of the six content file names in contentFolder() that can be opened for
// reading; none when there is none.
std::optional<LocatedContent> locateContentFile(const std::string& moduleFolder);

}  // namespace bf
