/*
 * Builds the argument vector that makes zenity or kdialog show a FileSelectorRequest, and splits
 * the tool's answer into paths. The two tools take the same request in different forms. zenity
 * gets --name=value options and one --file-filter per extension. kdialog gets a mode option, then
 * a positional start path and a single filter string. Both are asked to print one path per line
 * when several may be chosen, which is the form parseFileDialogOutput reads.
 */
#include "gui/toolkit/x11/FileDialog.h"

namespace bf {

namespace {

// Example: directory "/home/u" and save name "a.wav" give "/home/u/a.wav". An empty directory
// gives just "a.wav". Other styles keep only the directory with its trailing slash.
std::string startPath(const FileSelectorRequest& request)
{
    std::string path = request.initialDirectory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    if (request.style == FileSelectorRequest::kSelectSaveFile)
        path += request.defaultSaveName;
    return path;
}

// One pattern per extension, for example "wav" becomes "*.wav".
std::string patternsOf(const CFileExtension& extension)
{
    return "*." + extension.getExtension();
}

}  // namespace

std::vector<std::string> fileDialogArguments(FileDialogTool tool, const std::string& program,
                                             const FileSelectorRequest& request)
{
    std::vector<std::string> args{program};
    const std::string start = startPath(request);
    if (tool == FileDialogTool::kZenity) {
        args.push_back("--file-selection");
        if (!request.title.empty())
            args.push_back("--title=" + request.title);
        if (request.style == FileSelectorRequest::kSelectSaveFile) {
            args.push_back("--save");
            args.push_back("--confirm-overwrite");
        } else if (request.style == FileSelectorRequest::kSelectDirectory) {
            args.push_back("--directory");
        }
        // Saving never asks for several files. The newline separator makes the answer one path per
        // line.
        if (request.allowMultiple && request.style != FileSelectorRequest::kSelectSaveFile) {
            args.push_back("--multiple");
            args.push_back("--separator=\n");
        }
        if (!start.empty())
            args.push_back("--filename=" + start);
        // A directory chooser gets no file filters.
        if (request.style != FileSelectorRequest::kSelectDirectory) {
            for (const CFileExtension& extension : request.extensions)
                args.push_back("--file-filter=" + extension.getDescription() + " | " +
                               patternsOf(extension));
        }
        return args;
    }
    if (!request.title.empty()) {
        args.push_back("--title");
        args.push_back(request.title);
    }
    switch (request.style) {
        case FileSelectorRequest::kSelectSaveFile:
            args.push_back("--getsavefilename");
            break;
        case FileSelectorRequest::kSelectDirectory:
            args.push_back("--getexistingdirectory");
            break;
        default:
            args.push_back("--getopenfilename");
            break;
    }
    // kdialog needs a start position in this place, so "." (the current directory) stands in when
    // there is none.
    args.push_back(start.empty() ? "." : start);
    // All filters go into one argument, one "*.wav|Wave" line per extension, joined by newlines.
    if (request.style != FileSelectorRequest::kSelectDirectory && !request.extensions.empty()) {
        std::string filter;
        for (const CFileExtension& extension : request.extensions) {
            if (!filter.empty())
                filter += '\n';
            filter += patternsOf(extension) + "|" + extension.getDescription();
        }
        args.push_back(filter);
    }
    // Only opening files allows several. --separate-output puts each chosen path on its own line.
    if (request.allowMultiple && request.style == FileSelectorRequest::kSelectFile) {
        args.push_back("--multiple");
        args.push_back("--separate-output");
    }
    return args;
}

// Accepts "\n" or "\r\n" endings and drops empty lines, so a trailing newline adds nothing. For
// example, "a\n\nb\r\n" gives {"a", "b"}.
std::vector<std::string> parseFileDialogOutput(const std::string& output)
{
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(std::move(line));
        start = end + 1;
    }
    return paths;
}

}  // namespace bf
