// boomforge: renders MIDI files through the Boomforge plug-in bundle, writes a demo groove, lists
// the groove library and exports its grooves and fills as MIDI files.
#include "platform/FileSystem.h"
#include "tools/boomforge/Cli.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

int run(int argc, const char* const* argv)
{
    try {
        return bf::tool::runCommand(bf::tool::parseArguments(argc, argv), std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Only running out of memory can get here.
        std::cerr << "boomforge: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

#if defined(_WIN32)
// The wide entry point: arguments arrive as UTF-16 and go on as UTF-8, so that file and folder
// names outside the system code page reach the tool intact.
int wmain(int argc, wchar_t** argv)
{
    try {
        std::vector<std::string> args;
        args.reserve(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(bf::platform::utf8FromPath(std::filesystem::path(argv[i])));
        std::vector<const char*> pointers;
        for (const std::string& a : args)
            pointers.push_back(a.c_str());
        return run(argc, pointers.data());
    } catch (const std::exception& e) {
        std::cerr << "boomforge: " << e.what() << "\n";
        return 1;
    }
}
#else
int main(int argc, char** argv)
{
    return run(argc, argv);
}
#endif
