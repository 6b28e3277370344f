// Keeps a module loaded, as a host does, until a release file appears (or five minutes have
// passed): the packages test installs over a bundle that is in use.
//
// bf_module_holder MODULE RELEASE_FILE
#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: bf_module_holder MODULE RELEASE_FILE\n", stderr);
        return 2;
    }
    HMODULE module = LoadLibraryW(argv[1]);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load the module (error %lu)\n", GetLastError());
        return 1;
    }
    std::puts("loaded");
    std::fflush(stdout);
    for (int waited = 0; waited < 3000; ++waited) {
        if (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) {
            break;
        }
        Sleep(100);
    }
    FreeLibrary(module);
    return 0;
}
