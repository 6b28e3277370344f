#pragma once
// Per-user and developer folders of the platform, for the settings store and the content
// locator.
//
// Thread: any but RT (they read the environment and small files, and allocate).
#include <string>

namespace bf::platform {

// The user's documents folder, ending in the path separator; "" when it cannot be found.
// Linux: XDG_DOCUMENTS_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else
// the environment variable XDG_DOCUMENTS_DIR, else $HOME/Documents.
std::string documentsFolder() noexcept;

// The developer folder (development definitions and settings), ending in the path
// separator; "" when there is none. Linux: the folder named by $BFORG_DEV_DIR, none when
// that is unset or empty. Windows: "C:\BFORG\", or the folder named by %BFORG_DEV_DIR% when
// that is set. The folder need not exist.
std::string developerFolder() noexcept;

// The value of the environment variable `name` as UTF-8; "" when it is unset.
std::string environmentVariable(const char* name) noexcept;

}  // namespace bf::platform
