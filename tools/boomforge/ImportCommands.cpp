/*
 * Parses and runs `boomforge import-kit`. Parsing reads the arguments after the verb: one
 * positional input plus --name and --out. Running first prepares an import plan and prints the
 * proposed piece map and the plan's warnings, then runs the import and prints the report's
 * warnings and a summary line. Without BF_HAVE_KIT_IMPORT, running only reports that the command
 * is unavailable and fails.
 */
#include "tools/boomforge/ImportCommands.h"

#include "content/KitLibrary.h"

#include <ostream>

#if defined(BF_HAVE_KIT_IMPORT)
#include "kitimport/KitImport.h"

#include <cstdio>
#endif

namespace bf::tool {
namespace {

// An Invalid command that carries the message for the caller to print.
CliCommand invalid(std::string message)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

#if defined(BF_HAVE_KIT_IMPORT)
// Prints one line per import piece, padding the name to 17 columns and pairing it with the kit
// instrument chosen for it, or with silence when the choice is negative. It stops at the shorter
// of the name list and the choice list.
void printChoice(const kitimport::ImportPlan& plan, std::ostream& out)
{
    const auto& names = kitimport::importPieceNames();
    for (size_t p = 0; p < names.size() && p < plan.choice.size(); ++p) {
        const int c = plan.choice[p];
        char line[64];
        std::snprintf(line, sizeof line, "  %-17s <- ", names[p].c_str());
        out << line << (c < 0 ? std::string("(none: silent)") : plan.kit.instruments[c].name)
            << "\n";
    }
}
#endif

}  // namespace

CliCommand parseImportArguments(int argc, const char* const* argv)
{
    CliCommand c;
    c.kind = CliCommand::Kind::ImportKit;
    // Starts at 2 because argv[1] is the verb.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" || arg == "--out") {
            // A trailing --name or --out with no value after it is an error rather than being
            // ignored.
            if (i + 1 >= argc)
                return invalid("import-kit: " + arg + " needs a value");
            (arg == "--name" ? c.kit : c.output) = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && c.input.empty()) {
            c.input = arg;
        } else {
            return invalid("import-kit: unexpected argument " + arg);
        }
    }
    if (c.input.empty())
        return invalid("import-kit: give the kit's folder or .h2drumkit file");
    return c;
}

int runImportKit(const CliCommand& command, std::ostream& out, std::ostream& err)
{
#if defined(BF_HAVE_KIT_IMPORT)
    using namespace kitimport;
    std::string error;
    ImportOptions options;
    options.name = command.kit;
    // Without --out, the folder comes from userKitFolder(true); an empty result means there is no
    // folder to import into.
    options.kitFolder = command.output.empty() ? userKitFolder(true) : command.output;
    if (options.kitFolder.empty()) {
        err << "boomforge: the user's kit folder is unknown; give --out FOLDER\n";
        return 1;
    }
    ImportPlan plan;
    // The plan is prepared first, so its piece map and warnings are printed before runImport is
    // called.
    if (!prepareImport(command.input, options.kitFolder, plan, error)) {
        err << "boomforge: cannot import " << command.input << ": " << error << "\n";
        return 1;
    }
    out << "Hydrogen kit \"" << plan.kit.name << "\": " << plan.kit.instruments.size()
        << " instruments with recordings. Proposed pieces:\n";
    printChoice(plan, out);
    for (const std::string& warning : plan.warnings)
        err << "boomforge: warning: " << warning << "\n";

    ImportResult result;
    if (!runImport(plan, options, result, error)) {
        // On failure, the report's warnings are still printed before the error.
        for (const std::string& warning : result.report.warnings)
            err << "boomforge: warning: " << warning << "\n";
        err << "boomforge: cannot import " << command.input << ": " << error << "\n";
        return 1;
    }
    for (const std::string& warning : result.report.warnings)
        err << "boomforge: warning: " << warning << "\n";
    char summary[160];
    // For example: "12 sounds, 345678 bytes, 9.3 s".
    std::snprintf(summary, sizeof summary, "%zu sounds, %llu bytes, %.1f s", result.report.sounds,
                  static_cast<unsigned long long>(result.report.fileBytes), result.report.seconds);
    out << "Imported \"" << result.name << "\" as " << result.path << " (" << summary << ")"
        << (result.warnings.empty() ? "" : ", leaving out what is warned about above") << "\n";
    return 0;
#else
    (void)out;
    err << "boomforge: import-kit is not available in this build (it needs libsoxr)\n";
    return 1;
#endif
}

}  // namespace bf::tool
