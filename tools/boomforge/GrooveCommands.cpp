/*
 * Implements the grooves and export verbs of the command line. loadGrooveLibrary loads the
 * built-in library or one from a folder, and runFind uses it too. runGrooves totals the library
 * and prints it as a tree through GrooveTree, limited by depth, a root address and a text to
 * match. runExport turns addresses into GrooveSlots with grooveSlotsFor and can install a note map
 * built from a mapping preset. It then writes either one item or a composition and reads the file
 * back to report its bars and notes. The parse functions only check syntax; ranges are checked
 * against the loaded library when the command runs.
 */
#include "tools/boomforge/GrooveCommands.h"

#include "engine/GrooveNoteMap.h"
#include "engine/ParameterTable.h"
#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "platform/Paths.h"
#include "settings/FileHelpers.h"
#include "settings/MappingPreset.h"
#include "tools/boomforge/GrooveAddress.h"
#include "tools/boomforge/Smf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace bf::tool {
namespace {

// Limit of --velocity in both directions: the offset lies in -127..127.
constexpr int32_t kMaxVelocityOffset = 127;

CliCommand invalid(std::string message)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

// A whole number, optionally signed with '+' or '-'.
bool parseInt(const std::string& text, int32_t& value)
{
    // A leading '+' is skipped because from_chars does not accept it; "+" alone leaves nothing to
    // parse and fails through first != last.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && ptr == last;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Why a mapping preset gives no note mapping.
const char* presetProblem(MappingPresetStatus status)
{
    // Both the version and the e-drums status give the same unknown-version message; any status
    // not listed gets the default text.
    switch (status) {
        case MappingPresetStatus::kCannotRead:
            return "cannot be read";
        case MappingPresetStatus::kWrongSize:
            return "is not a mapping preset (wrong size)";
        case MappingPresetStatus::kWrongVersion:
        case MappingPresetStatus::kEdrumsOnly:
            return "is a mapping preset of an unknown version";
        case MappingPresetStatus::kBadValue:
            return "is damaged (a value that is not a note)";
        default:
            return "holds no note mapping";
    }
}

std::string plural(size_t n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// ---- grooves ----

size_t fillsOf(const GrooveStyle& style)
{
    size_t n = 0;
    for (const GrooveItem& g : style.grooves)
        n += g.fills.size();
    return n;
}

// Prints the tree, or the part of it that leads to and holds the entry at a root address, down
// to a depth. With a text to match, an entry is shown when its name contains the text, when an
// entry above it does, or when it leads to one that does (within the depth).
class GrooveTree
{
public:
    // The match text is lowered once here; entry lowers each name, so matching ignores case.
    GrooveTree(GrooveLibrary& library, const CliCommand& command)
        : library_(library), depth_(command.depth), match_(lower(command.match))
    {}

    // A root with levels 0 (an address that was never parsed) lets inRoot pass everything, so the
    // whole library is listed.
    void list(const GrooveAddress& root, std::ostream& out)
    {
        root_ = root;
        const auto& superStyles = library_.superStyles();
        GrooveAddress a;
        a.levels = 1;
        for (size_t i = 0; i < superStyles.size(); ++i) {
            a.index[0] = static_cast<int32_t>(i) + 1;
            if (inRoot(a))
                superStyle(superStyles[i], a);
        }
        // Lines are gathered first and printed at the end, because whether an entry shows depends
        // on its children, which are visited before its line is placed.
        for (const std::string& line : lines_)
            out << line << "\n";
    }
    // Names that contained the text.
    size_t matches() const { return matches_; }

private:
    // Adds the entry's line, above the lines that `below(forced)` adds for what it holds, when
    // it is shown. True when it is.
    template <class Below>
    bool entry(const GrooveAddress& a, const std::string& name, const std::string& details,
               bool parentMatched, Below below)
    {
        // An entry is shown outright when there is no text to match or an entry above it matched;
        // its own name is still tested so that every matching name is counted.
        bool matched = parentMatched || match_.empty();
        if (!match_.empty() && lower(name).find(match_) != std::string::npos) {
            ++matches_;
            matched = true;
        }
        const size_t at = lines_.size();
        // At the depth limit below is never called (the && short-circuits), so with --depth 2 a
        // style whose name does not match is hidden even if one of its grooves would match.
        const bool holdsShown = a.levels < depth_ && below(matched);
        if (!matched && !holdsShown)
            return false;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      std::string(static_cast<size_t>(2 * (a.levels - 1)), ' ') + a.text() + "  " +
                          name + "  (" + details + ")");
        return true;
    }
    // Whether the entry at `a` lies on the way to or below the root address.
    bool inRoot(const GrooveAddress& a) const
    {
        // Only a's own level is compared; the levels above were checked on the way down. With root
        // 1/2, super-style 1 and style 1/2 pass on their index, and every groove under 1/2 passes
        // because root_.levels 2 <= 2.
        const auto level = static_cast<size_t>(a.levels - 1);
        return root_.levels <= a.levels - 1 || root_.index[level] == a.index[level];
    }
    // Runs `each(index, address)` for the children of `a` that lie in the root's part.
    template <class List, class Each>
    bool children(const GrooveAddress& a, const List& list, Each each)
    {
        bool any = false;
        GrooveAddress b = a;
        b.levels = a.levels + 1;
        for (size_t i = 0; i < list.size(); ++i) {
            // b keeps a's indexes and sets only the new level, so each child's address is its
            // parent's plus one index.
            b.index[static_cast<size_t>(a.levels)] = static_cast<int32_t>(i) + 1;
            if (inRoot(b))
                any = each(list[i], b) || any;
        }
        return any;
    }

    bool superStyle(const GrooveSuperStyle& s, const GrooveAddress& a)
    {
        size_t grooves = 0, fills = 0;
        for (const GrooveStyle& st : s.styles) {
            grooves += st.grooves.size();
            fills += fillsOf(st);
        }
        const std::string details = plural(s.styles.size(), "style") + ", " +
                                    plural(grooves, "groove") + ", " + plural(fills, "fill");
        // Super-styles have nothing above them, so parentMatched is false here.
        return entry(a, s.name, details, false, [&](bool matched) {
            return children(a, s.styles, [&](const GrooveStyle& st, const GrooveAddress& b) {
                return style(st, b, matched);
            });
        });
    }

    bool style(const GrooveStyle& s, const GrooveAddress& a, bool parentMatched)
    {
        const std::string details =
            plural(s.grooves.size(), "groove") + ", " + plural(fillsOf(s), "fill");
        return entry(a, s.name, details, parentMatched, [&](bool matched) {
            return children(a, s.grooves, [&](const GrooveItem& g, const GrooveAddress& b) {
                return groove(g, b, matched);
            });
        });
    }

    bool groove(const GrooveItem& g, const GrooveAddress& a, bool parentMatched)
    {
        const MidiEventList& notes = library_.source(g);
        const TimeSignature& ts = notes.timeSignature();
        // The exponent is capped at 6, so the shown denominator is at most 64; exponent 3 gives 1
        // << 3 = 8.
        const unsigned denominator = 1u << std::min<unsigned>(ts.denominatorExponent, 6);
        const std::string details = bars(notes) + ", " + std::to_string(ts.numerator) + "/" +
                                    std::to_string(denominator) + ", " +
                                    plural(g.fills.size(), "fill");
        return entry(a, std::string(g.name), details, parentMatched, [&](bool matched) {
            return children(a, g.fills, [&](const GrooveItem& f, const GrooveAddress& b) {
                // Fills are the last level; their below returns false, so a fill shows only when
                // it or an entry above it matched.
                return entry(b, std::string(f.name), bars(library_.source(f)), matched,
                             [](bool) { return false; });
            });
        });
    }

    static std::string bars(const MidiEventList& notes)
    {
        // A negative bar count is shown as 0 bars.
        return plural(static_cast<size_t>(std::max(notes.barCount(), 0)), "bar");
    }

    GrooveLibrary& library_;
    int32_t depth_;
    std::string match_;
    GrooveAddress root_;
    std::vector<std::string> lines_;
    size_t matches_ = 0;
};

}  // namespace

// An empty folder means the library built into the program; a library that loads but has no
// super-styles counts as a failure either way.
bool loadGrooveLibrary(const std::string& folder, GrooveLibrary& library, std::string& error)
{
    if (folder.empty()) {
        if (library.load() && !library.superStyles().empty())
            return true;
        error =
            "no groove library: this boomforge carries none; give --library DIR (a folder "
            "holding gd.bin and gr.bin)";
        return false;
    }
    // A separator is appended unless the folder already ends with '/' or the platform's separator;
    // folder.back() is safe because the empty case returned above.
    const bool ends = folder.back() == '/' || folder.back() == platform::kPathSeparator;
    const std::string base = ends ? folder : folder + platform::kPathSeparator;
    const std::string catalogue = base + GrooveLibrary::kCatalogueName;
    const std::string block = base + GrooveLibrary::kBlockName;
    // Both files must exist before load is tried, so a missing file gets its own message instead
    // of a failed load.
    if (!FileExistsUtf8(catalogue) || !FileExistsUtf8(block)) {
        error = "no groove library in " + folder + " (it needs gd.bin and gr.bin)";
        return false;
    }
    if (!library.load(catalogue, block) || library.superStyles().empty()) {
        error = "the groove library in " + folder + " holds no super-styles";
        return false;
    }
    return true;
}

CliCommand parseGroovesArguments(int argc, const char* const* argv)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Grooves;
    // Like find, arguments start at argv[2] and an option's value is consumed with ++i.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--depth") {
            if (!hasValue || !parseInt(argv[i + 1], c.depth) || c.depth < 1 || c.depth > 4)
                return invalid("grooves: --depth must be 1 (super-styles) to 4 (fills)");
            ++i;
        } else if (arg == "--match") {
            // An empty --match is rejected, because an empty match_ in GrooveTree means show
            // everything.
            if (!hasValue || *argv[i + 1] == '\0')
                return invalid("grooves: --match needs a text");
            c.match = argv[++i];
        } else if (arg == "--library") {
            if (!hasValue)
                return invalid("grooves: --library needs a folder");
            c.library = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && c.addresses.empty()) {
            GrooveAddress address;
            std::string error;
            // Only the syntax is checked here, without bars; runGrooves parses the stored text
            // again and checks it against the loaded library.
            if (!parseGrooveAddress(arg, false, address, error))
                return invalid("grooves: " + error);
            c.addresses.push_back(arg);
        } else {
            return invalid("grooves: unexpected argument " + arg);
        }
    }
    return c;
}

CliCommand parseExportArguments(int argc, const char* const* argv)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Export;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-o" || arg == "--output") {
            if (!hasValue)
                return invalid("export: -o needs a file name");
            c.output = argv[++i];
        } else if (arg == "--bars") {
            // --bars must lie in 1 .. kWholeItem - 1, because kWholeItem itself marks "no cut".
            if (!hasValue || !parseInt(argv[i + 1], c.bars) || c.bars < 1 ||
                c.bars >= GrooveSlot::kWholeItem)
                return invalid("export: --bars must be a whole number from 1 to " +
                               std::to_string(GrooveSlot::kWholeItem - 1));
            ++i;
        } else if (arg == "--velocity") {
            if (!hasValue || !parseInt(argv[i + 1], c.velocity) ||
                std::abs(c.velocity) > kMaxVelocityOffset)
                return invalid("export: --velocity must be a whole number from -127 to 127");
            ++i;
        } else if (arg == "--signature") {
            c.signature = true;
        } else if (arg == "--composition") {
            c.composition = true;
        } else if (arg == "--library") {
            if (!hasValue)
                return invalid("export: --library needs a folder");
            c.library = argv[++i];
        } else if (arg == "--mapping") {
            if (!hasValue || *argv[i + 1] == '\0')
                return invalid("export: --mapping needs a mapping preset file (.BFGmap)");
            c.mapping = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            GrooveAddress address;
            std::string error;
            if (!parseGrooveAddress(arg, true, address, error))
                return invalid("export: " + error);
            // Export needs a groove or a fill, so one or two levels are rejected here already.
            if (address.levels < 3)
                return invalid("export: " + address.text() + " is a " +
                               (address.levels == 1 ? "super-style" : "style") +
                               "; give a groove (S/S/G) or a fill (S/S/G/F)");
            // Only grooves can be cut; "1/2/3/4:2" is refused.
            if (address.levels == 4 && address.bars != GrooveSlot::kWholeItem)
                return invalid("export: " + arg + ": fills are exported whole, without bars");
            c.addresses.push_back(arg);
        } else {
            return invalid("export: unexpected argument " + arg);
        }
    }
    // Several addresses are allowed; runExport turns more than one into a composition.
    if (c.addresses.empty())
        return invalid("export: name a groove (S/S/G) or fill (S/S/G/F) to export");
    return c;
}

int runGrooves(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    GrooveLibrary library;
    std::string error;
    GrooveAddress root;
    // The address is kept as text by the parser, so it is parsed again here and then
    // range-checked, which needs the library.
    if (!loadGrooveLibrary(command.library, library, error) ||
        (!command.addresses.empty() &&
         (!parseGrooveAddress(command.addresses.front(), false, root, error) ||
          !checkGrooveAddress(library, root, error)))) {
        err << "boomforge: " << error << "\n";
        return 1;
    }

    size_t styles = 0, grooves = 0, fills = 0;
    for (const GrooveSuperStyle& s : library.superStyles()) {
        styles += s.styles.size();
        for (const GrooveStyle& style : s.styles) {
            grooves += style.grooves.size();
            fills += fillsOf(style);
        }
    }
    out << "groove library: " << plural(library.superStyles().size(), "super-style") << ", "
        << plural(styles, "style") << ", " << plural(grooves, "groove") << ", "
        << plural(fills, "fill") << "\n";
    GrooveTree tree(library, command);
    // Without an address, root keeps levels 0 and the whole tree is listed.
    tree.list(root, out);
    if (!command.match.empty())
        out << plural(tree.matches(), "name") << " containing \"" << command.match << "\"\n";
    return 0;
}

bool grooveSlotsFor(const CliCommand& command, const GrooveLibrary& library,
                    std::vector<GrooveSlot>& slots, std::string& error)
{
    slots.clear();
    for (const std::string& text : command.addresses) {
        GrooveAddress address;
        // Each address is range-checked against this library before slot() turns it into 0-based
        // indexes.
        if (!parseGrooveAddress(text, true, address, error) ||
            !checkGrooveAddress(library, address, error))
            return false;
        // The parsers of both verbs that build slots already reject these, but the check keeps
        // this function correct for any command.
        if (address.levels < 3) {
            error = address.text() + " is not a groove or fill (give 3 or 4 levels)";
            return false;
        }
        GrooveSlot slot = address.slot();
        // --bars applies only to grooves without their own ":BARS". With "1/2/3:2 1/2/4 --bars 4",
        // the first groove keeps 2 bars and the second gets 4.
        if (slot.kind == GrooveSlot::kGroove && slot.bars == GrooveSlot::kWholeItem &&
            command.kind == CliCommand::Kind::Export && command.bars > 0)
            slot.bars = command.bars;
        // The velocity offset is set on every slot, fills included.
        slot.velocityOffset = command.velocity;
        slots.push_back(slot);
    }
    return true;
}

namespace {

// The note map of a mapping preset's main notes, against the kit notes the plug-in starts with
// (those of the shipped kit); false with a message when the file gives no note mapping.
bool mappingNoteMap(const std::string& path, std::array<int8_t, kNoteMapSize>& map,
                    std::string& error)
{
    const DecodedMappingPreset preset = ReadMappingPresetFile(path);
    // A preset without notes gives no mapping; its status picks the message.
    if (!preset.notes) {
        error = path + ": " + presetProblem(preset.status);
        return false;
    }
    // The kit notes the plug-in starts with are the default values of the kit-piece map
    // parameters, taken from the parameter table.
    std::array<float, kNumKitPieces> kitNotes{};
    for (int32_t piece = 0; piece < kNumKitPieces; ++piece)
        kitNotes[static_cast<size_t>(piece)] =
            kParameterTable[kParamMap1First + piece].defaultValue;
    // Only the first kNumKitPieces notes of the preset, its main notes, are used to build the map.
    buildGrooveNoteMap(kitNotes, std::span<const float>(preset.notes->data(), kNumKitPieces), map);
    return true;
}

}  // namespace

int runExport(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    GrooveLibrary library;
    std::string error;
    if (!loadGrooveLibrary(command.library, library, error)) {
        err << "boomforge: " << error << "\n";
        return 1;
    }
    // The library keeps a pointer to the map: it lives as long as the library.
    std::array<int8_t, kNoteMapSize> noteMap{};
    if (!command.mapping.empty()) {
        if (!mappingNoteMap(command.mapping, noteMap, error)) {
            err << "boomforge: export: " << error << "\n";
            return 1;
        }
        // setNoteMap failing is reported as running out of memory.
        if (!library.setNoteMap(noteMap.data())) {
            err << "boomforge: export: out of memory\n";
            return 1;
        }
    }
    std::vector<GrooveSlot> slots;
    if (!grooveSlotsFor(command, library, slots, error)) {
        err << "boomforge: export: " << error << "\n";
        return 1;
    }
    std::string described;
    // A single slot gets a description from its resolved name. The address is printed without
    // ":BARS", and a missing name prints as "".
    if (slots.size() == 1) {
        GrooveSlot slot = slots.front();
        library.resolve(slot);
        described = std::string(slot.kind == GrooveSlot::kFill ? "fill " : "groove ") +
                    command.addresses.front().substr(0, command.addresses.front().find(':')) +
                    " \"" + (slot.name != nullptr ? slot.name : "") + "\"";
    }

    // Without -o the file goes to the temporary MIDI path, and an empty path means there is no
    // export folder to write to.
    const std::string path = command.output.empty() ? temporaryMidiPath() : command.output;
    if (path.empty()) {
        err << "boomforge: export: no export folder; give -o OUT.mid\n";
        return 1;
    }
    int32_t bars = 0;
    bool written = false;
    // One address without --composition is written as a single item. Its reported bars are the cut
    // length for a cut groove, otherwise the bar count of its source.
    if (slots.size() == 1 && !command.composition) {
        GrooveSlot slot = slots.front();
        library.resolve(slot);
        const bool cut = slot.kind == GrooveSlot::kGroove && slot.bars != GrooveSlot::kWholeItem;
        bars = cut ? slot.bars : slot.source->barCount();
        written = exportItem(&library, slots.front(), nullptr, 0, command.signature, path);
    } else {
        std::vector<CompositionBlock> blocks;
        for (const GrooveSlot& slot : slots) {
            // Each slot becomes a composition block, and the bars of all blocks are added up for
            // the report.
            std::optional<CompositionBlock> block = makeCompositionBlock(library, slot);
            if (!block) {
                err << "boomforge: export: not a groove or fill\n";
                return 1;
            }
            bars += block->bars;
            blocks.push_back(*block);
        }
        // The velocity offset is passed again for the whole composition, besides being set on each
        // slot.
        written = exportComposition(library, blocks, command.velocity, command.signature, path);
        described = "composition of " + plural(blocks.size(), "block");
    }
    if (!written) {
        err << "boomforge: export: cannot write " << path
            << (command.output.empty() ? " (the export folder must exist; or give -o OUT.mid)" : "")
            << "\n";
        return 1;
    }

    // The file is read back so that the report counts the note-ons actually written; a file that
    // does not parse is an error even though writing succeeded.
    SmfSong song;
    if (!readSmfFile(path, 0.0, song, error)) {
        err << "boomforge: export: the written file does not read back: " << error << "\n";
        return 1;
    }
    const auto notes = std::count_if(song.events.begin(), song.events.end(),
                                     [](const SmfEvent& e) { return e.isNoteOn(); });
    out << "wrote " << path << ": " << described << ", " << plural(static_cast<size_t>(bars), "bar")
        << ", " << plural(static_cast<size_t>(notes), "note") << "\n";
    return 0;
}

void printGrooveUsageLines(std::ostream& out)
{
    out << "       boomforge grooves [ADDRESS] [--depth 1-4] [--match TEXT] [--library DIR]\n"
           "       boomforge export ADDRESS[:BARS]... [-o OUT.mid] [--bars N] [--velocity N]\n"
           "                        [--signature] [--composition] [--library DIR]\n"
           "                        [--mapping FILE.BFGmap]\n";
}

void printGrooveHelp(std::ostream& out)
{
    out << "grooves    lists the groove library as a tree: super-styles, styles, grooves and\n"
           "           their fills, each with its address and counts; ADDRESS shows one entry\n"
           "           and what it holds.\n"
           "  --depth    levels shown: 1 super-styles, 2 styles, 3 grooves, 4 fills (default 4)\n"
           "  --match    names containing TEXT (any case), with what leads to them and holds\n"
           "export     writes a groove or fill as a standard MIDI file, as the plug-in's drag\n"
           "           does; several ADDRESSes (or --composition) make one composition.\n"
           "  -o         the MIDI file (default: bforg.mid in the export folder)\n"
           "  --bars     cut grooves to N bars (ADDRESS:N for one groove); fills stay whole\n"
           "  --velocity add N (-127..127) to every velocity above 0, limited to 1..127\n"
           "  --signature   write the time signature\n"
           "  --composition one ADDRESS as a composition block\n"
           "  --library  a folder holding gd.bin and gr.bin (default: those in\n"
           "             $BFORG_DEV_DIR, else the library built into boomforge)\n"
           "  --mapping  a mapping preset (.BFGmap, saved on the settings page): each kit\n"
           "             piece's notes move to the piece's main note in it, as the\n"
           "             plug-in's drag does under that mapping\n"
           "ADDRESS    counts from 1: S/S/G/F is super-style/style/groove/fill, so 1/2/3 is\n"
           "           the third groove of the second style of the first super-style and\n"
           "           1/2/3/4 that groove's fourth fill (see `boomforge grooves`).\n";
}

}  // namespace bf::tool
