#pragma once
// The command lines of the desktop's file choosers (zenity, kdialog) and the parsing of their
// answers. Pure functions. Thread: any.
#include "gui/toolkit/FileSelector.h"

#include <string>
#include <vector>

namespace bf {

enum class FileDialogTool
{
    kZenity,
    kKdialog,
};

// The argument vector (argv[0] = `program`) that shows `request` with `tool`.
std::vector<std::string> fileDialogArguments(FileDialogTool tool, const std::string& program,
                                             const FileSelectorRequest& request);

// The chosen paths in the tool's standard output (one per line; empty lines are dropped).
std::vector<std::string> parseFileDialogOutput(const std::string& output);

}  // namespace bf
