#include "platform/ModulePath.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <new>
#include <unistd.h>

namespace bf::platform {
namespace {

// An object with internal linkage: its address lies inside whichever binary this file was
// linked into, which is the binary we want the path of.
const char kAnchor = 0;

std::string mainProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(buffer))
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string loadedObjectPath()
{
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(&kAnchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The main program's link map has an empty name (dladdr would report argv[0] instead,
    // which may be relative or not a path at all).
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return mainProgramPath();

    std::string path = map->l_name;
    if (path.front() != '/') {
        // dlopen was given a relative path: it was resolved against the working directory.
        // Symbolic links are kept, as the host named them: the bundle's folder is the one
        // the module was loaded from.
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof(cwd)) == nullptr)
            return {};
        std::string absolute = cwd;
        if (absolute.back() != '/')
            absolute += '/';
        if (path.starts_with("./"))
            path.erase(0, 2);
        path = absolute + path;
    }
    return path;
}

}  // namespace

std::string modulePath() noexcept
{
    try {
        return loadedObjectPath();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string moduleFolder() noexcept
{
    try {
        std::string path = loadedObjectPath();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return {};
        path.resize(slash + 1);
        return path;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace bf::platform
