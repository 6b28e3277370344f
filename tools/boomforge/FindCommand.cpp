/*
 * Parses the arguments of the find verb and runs it. runFind loads the groove library and reads
 * the drum notes and tempo of a MIDI file. When a tempo is given, it rescales the note times to
 * that tempo. It then builds a GrooveFinder over the library, searches it, and prints two ranked
 * lists, grooves and then fills. parseFindArguments fills the CliCommand that runFind reads;
 * runFind returns the process exit code, 0 on success and 1 after writing a message to err.
 */
#include "tools/boomforge/FindCommand.h"

#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"
#include "settings/FileHelpers.h"
#include "tools/boomforge/GrooveCommands.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace bf::tool {
namespace {

constexpr int32_t kDefaultTop = 20;
constexpr int32_t kMostTop = 1000;
// A MIDI file larger than this is not a groove.
constexpr int64_t kMaxFileBytes = 16 * 1024 * 1024;

// Returns a command of kind Invalid that carries the message to print.
CliCommand invalid(std::string message)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

// The whole text must be a number: "12x" leaves ptr short of the end and fails, and isfinite
// rejects "inf" and "nan", which from_chars would accept.
bool parseNumber(const std::string& text, double& value)
{
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value);
}

// Turns the match's 0-based indexes into a 1-based address: superStyle 0, style 1, groove 2 gives
// "1/2/3", and fill 3 adds "/4"; a negative fill means the match is a groove.
std::string address(const FinderMatch& m)
{
    std::string text = std::to_string(m.superStyle + 1) + "/" + std::to_string(m.style + 1) + "/" +
                       std::to_string(m.groove + 1);
    if (m.fill >= 0)
        text += "/" + std::to_string(m.fill + 1);
    return text;
}

// Each match's indexes must lie inside the library the finder was built on, since they index its
// vectors unchecked.
void printMatches(const GrooveLibrary& library, const std::vector<FinderMatch>& matches,
                  std::ostream& out)
{
    for (size_t rank = 0; rank < matches.size(); ++rank) {
        const FinderMatch& m = matches[rank];
        const GrooveStyle& style = library.superStyles()[static_cast<size_t>(m.superStyle)]
                                       .styles[static_cast<size_t>(m.style)];
        const GrooveItem& groove = style.grooves[static_cast<size_t>(m.groove)];
        const GrooveItem& item = m.fill < 0 ? groove : groove.fills[static_cast<size_t>(m.fill)];
        char line[64];
        // A row reads rank (3 wide), address (padded to 12) and score as a rounded percent: a
        // score of 0.876 prints as " 88 %".
        std::snprintf(line, sizeof line, "%3zu  %-12s %3d %%  ", rank + 1, address(m).c_str(),
                      static_cast<int>(std::lround(100.0 * m.score)));
        out << line << style.name << "  " << item.name << "\n";
    }
}

}  // namespace

// Reads from argv[2] on; each option that takes a value consumes the next argument with ++i, and
// the first argument without a leading '-' is the input file.
CliCommand parseFindArguments(int argc, const char* const* argv)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Find;
    c.top = kDefaultTop;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--top") {
            double top = 0.0;
            // --top is read as a double and must be whole, so "20" and "20.0" give 20 while "2.5"
            // or "0" fail.
            if (!hasValue || !parseNumber(argv[i + 1], top) || top != std::floor(top) || top < 1 ||
                top > kMostTop)
                return invalid("find: --top must be a whole number from 1 to " +
                               std::to_string(kMostTop));
            c.top = static_cast<int32_t>(top);
            ++i;
        } else if (arg == "--tempo") {
            // The tempo goes straight into c.tempo; runFind treats any value above 0 as given.
            if (!hasValue || !parseNumber(argv[i + 1], c.tempo) || c.tempo < 1.0 ||
                c.tempo > 1000.0)
                return invalid("find: --tempo must be 1 to 1000 bpm");
            ++i;
        } else if (arg == "--library") {
            if (!hasValue)
                return invalid("find: --library needs a folder");
            c.library = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && c.input.empty()) {
            c.input = arg;
        } else {
            return invalid("find: unexpected argument " + arg);
        }
    }
    if (c.input.empty())
        return invalid("find: name the MIDI file to find grooves like");
    return c;
}

int runFind(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    GrooveLibrary library;
    std::string error;
    if (!loadGrooveLibrary(command.library, library, error)) {
        err << "boomforge: " << error << "\n";
        return 1;
    }
    // A negative size is treated as unreadable, like a file above the limit.
    const int64_t size = GetFileSizeUtf8(command.input);
    std::unique_ptr<uint8_t[]> bytes;
    size_t length = 0;
    // A zero-byte file is not read: bytes stays null and length 0, and the notes list simply comes
    // back empty.
    if (size < 0 || size > kMaxFileBytes ||
        (size > 0 && ReadFileUtf8(command.input, 0, 0, bytes, length) != kReadFileOk)) {
        err << "boomforge: find: cannot read " << command.input
            << (size > kMaxFileBytes ? " (larger than a MIDI file of grooves)" : "") << "\n";
        return 1;
    }
    std::vector<PlayedNote> notes;
    double tempo = 0.0;
    // readPlayedNotes also sets tempo to the file's tempo; runFind treats a value of 0 as the file
    // having none.
    readPlayedNotes(bytes.get(), length, notes, tempo);
    if (command.tempo > 0.0) {
        // The notes' times assume the file's tempo (120 bpm without one); the tempo given
        // takes its place.
        const double fileTempo = tempo > 0.0 ? tempo : 120.0;
        for (PlayedNote& n : notes)
            n.seconds *= fileTempo / command.tempo;
        tempo = command.tempo;
    }

    GrooveFinder finder;
    FinderResult result;
    // build fails when the library yields no grooves to search.
    if (!finder.build(library)) {
        err << "boomforge: find: the groove library holds no grooves\n";
        return 1;
    }
    // The drum notes are matched through identityKitNotes, and command.top bounds the length of
    // each list.
    if (!finder.search(notes, identityKitNotes(), tempo, static_cast<size_t>(command.top),
                       result)) {
        err << "boomforge: find: " << command.input << " holds too few drum notes to find a "
            << "groove (" << notes.size() << " notes)\n";
        return 1;
    }
    // The reported tempo comes from the search result, which can differ from the tempo passed in.
    out << "grooves like " << command.input << " (" << result.onsets << " onsets, "
        << std::lround(result.tempo) << " bpm):\n";
    printMatches(library, result.grooves, out);
    out << "fills:\n";
    printMatches(library, result.fills, out);
    return 0;
}

void printFindUsageLine(std::ostream& out)
{
    out << "       boomforge find IN.mid [--top N] [--tempo BPM] [--library DIR]\n";
}

void printFindHelp(std::ostream& out)
{
    out << "find       ranks the library's grooves, and in a second list its fills, by how\n"
           "           close their rhythm is to the drum notes of IN.mid (kick, snare,\n"
           "           cymbals and toms by General MIDI numbers), whatever its tempo and\n"
           "           wherever in the bar it starts; prints ADDRESS, match and name.\n"
           "  --top      entries per list, 1..1000 (default 20)\n"
           "  --tempo    the tempo the notes were played at (default: the file's tempo\n"
           "             event; without one it is estimated from the notes)\n";
}

}  // namespace bf::tool
