/*
 * Turns the boomforge argument list into a CliCommand and runs it. parseArguments handles help,
 * demo-midi and render itself, checking every render option against fixed ranges, and passes the
 * whole argv on to the parsers of the other verbs; runCommand then dispatches on the kind. A MIDI
 * render reads the file, opens the plug-in through openRenderer (bundle, optional kit, settings)
 * and streams the result through renderToWav into a WAV file. renderToWav shows a progress line,
 * deletes the output on any failure and prints a one-line summary. Parsing must come first: the
 * run functions trust the ranges it has checked.
 */
#include "tools/boomforge/Cli.h"

#include "platform/FileSystem.h"
#include "tools/boomforge/DemoPattern.h"
#include "tools/boomforge/FindCommand.h"
#include "tools/boomforge/GrooveCommands.h"
#include "tools/boomforge/ImportCommands.h"
#include "tools/boomforge/KitCommands.h"
#include "tools/boomforge/Renderer.h"
#include "tools/boomforge/Smf.h"
#include "tools/boomforge/WavWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace bf::tool {
namespace {

// Bounds for the render options. The error texts in parseArguments spell out the same numbers as
// literals, so changing a bound here means changing its message too; the --tail limit of 600 and
// the seed limit are literals there, not constants.
constexpr double kMinRate = 8000.0;
constexpr double kMaxRate = 384000.0;
constexpr int32_t kMaxBlock = 8192;
constexpr double kMinTempo = 10.0;
constexpr double kMaxTempo = 999.0;
constexpr double kMaxPlayBars = 1000.0;
// Songs at least this long show a progress line.
constexpr double kProgressFrom = 10.0;

// Accepts a number only if strtod consumes the whole text and the result is finite. "48000" and
// "4.8e4" pass; "48k" fails because end stops at 'k'; "inf" and "nan" parse but fail the isfinite
// test. `value` is overwritten even when the call returns false.
bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// An Invalid command carries only its message; runCommand prints it followed by the usage text and
// exits with 2.
CliCommand invalid(std::string message)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

// Replaces or appends the extension through the platform's UTF-8 path conversions: "take.mid"
// becomes "take.wav" and "take" becomes "take.wav".
std::string withExtension(const std::string& path, const char* extension)
{
    std::filesystem::path p = platform::pathFromUtf8(path);
    p.replace_extension(extension);
    return platform::utf8FromPath(p);
}

// Whole minutes, then the remaining seconds padded to four characters with one decimal: 65.0 gives
// "1:05.0" and 7.5 gives "0:07.5".
std::string formatSeconds(double seconds)
{
    char text[32];
    const int minutes = static_cast<int>(seconds / 60.0);
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
    return text;
}

}  // namespace

// The groove and find modules add their own usage lines and help paragraphs. Their calls sit
// between the fixed blocks, so each verb's line stays in the usage list and each explanation stays
// in the help section.
void printUsage(std::ostream& out)
{
    out << "usage: boomforge render IN.mid [-o OUT.wav] [--rate HZ] [--block FRAMES]\n"
           "                        [--tempo BPM] [--tail SECONDS] [--bits 16|24|32]\n"
           "                        [--bundle PATH] [--kit NAME] [--seed N] [--quiet]\n"
           "       boomforge render --groove ADDRESS[:BARS] [--groove ADDRESS...]\n"
           "                        [--composition] [--bars N] [--velocity N] [--library DIR]\n"
           "                        [-o OUT.wav] [--tempo BPM] [the options of render]\n"
           "       boomforge demo-midi OUT.mid\n"
           "       boomforge kits [--bundle PATH]\n"
           "       boomforge import-kit PATH [--name NAME] [--out FOLDER]\n";
    printGrooveUsageLines(out);
    printFindUsageLine(out);
    out << "       boomforge --help\n"
           "\n"
           "render     plays a standard MIDI file through the Boomforge64.vst3 plug-in and\n"
           "           writes the sum of its eight stereo outputs as a stereo WAV file\n"
           "           (default OUT: IN with the extension .wav).\n"
           "  --rate     sample rate, 8000..384000 Hz (default 48000)\n"
           "  --block    frames per process call, 1..8192 (default 256)\n"
           "  --tempo    host tempo in bpm; also replaces the file's tempo map\n"
           "  --tail     seconds rendered after the last event (default: until silent, at\n"
           "             most 30)\n"
           "  --bits     16 or 24 (integer PCM, clips beyond full scale) or 32 (float, keeps\n"
           "             everything); default 24\n"
           "  --bundle   the plug-in bundle; default $BOOMFORGE_BUNDLE, the build tree's\n"
           "             bundle, ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3\n"
           "  --kit      the kit to play, by name or file name (see kits); default: the\n"
           "             bundle's content file\n"
           "  --seed     fixes the choice among a sound's alternative recordings, 0..4294967295:\n"
           "             renders with the same seed are identical (default: a new choice at\n"
           "             every run)\n"
           "render --groove  plays grooves and fills of the library (ADDRESS as for export,\n"
           "           counted from 1) through the plug-in's own groove player, as its editor\n"
           "           starts it, at --tempo (default 120 bpm). One ADDRESS loops in single\n"
           "           mode; several (or --composition) play as a composition. Then the player\n"
           "           stops and the sounds ring out (default OUT: groove.wav).\n"
           "  --bars     bars to play (default: the groove or the composition once)\n"
           "  --velocity added to every velocity, -127..127\n"
           "  --library  folder with gd.bin and gr.bin for the tool's own look-ups; the\n"
           "             plug-in plays from its own library\n"
           "kits       lists the kits of the bundle: its content file (the default kit) and\n"
           "           the content files in the folder Kits beside it, with name, source,\n"
           "           licence and file.\n"
           "import-kit imports a Hydrogen drum kit (PATH: its folder with drumkit.xml, or a\n"
           "           .h2drumkit file) as a content file: prints the proposed piece map and\n"
           "           writes the kit into the user's kit folder (or --out FOLDER), named\n"
           "           after --name or the kit's own name, never replacing a file.\n"
           "demo-midi  writes an eight-bar rock groove on the factory note mapping (kick 36,\n"
           "           snare 38, hi-hat 42/46, toms 48/45/41, ride 51, crash 49), 112 bpm.\n";
    printGrooveHelp(out);
    printFindHelp(out);
}

// With no verb, or with a help verb, the result is the default command, whose kind is Help. The
// grooves, export, find, kits and import-kit parsers receive the full argv and return their own
// command.
CliCommand parseArguments(int argc, const char* const* argv)
{
    if (argc < 2)
        return CliCommand{};
    const std::string verb = argv[1];
    if (verb == "--help" || verb == "-h" || verb == "help")
        return CliCommand{};

    CliCommand c;
    if (verb == "demo-midi") {
        c.kind = CliCommand::Kind::DemoMidi;
        // demo-midi takes the file name either after -o/--output or as one bare argument. A second
        // bare name, or any other dash option, is rejected, and so is a missing name.
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if ((arg == "-o" || arg == "--output") && i + 1 < argc)
                c.output = argv[++i];
            else if (!arg.empty() && arg[0] != '-' && c.output.empty())
                c.output = arg;
            else
                return invalid("demo-midi: unexpected argument " + arg);
        }
        if (c.output.empty())
            return invalid("demo-midi: name the MIDI file to write");
        return c;
    }
    if (verb == "grooves")
        return parseGroovesArguments(argc, argv);
    if (verb == "export")
        return parseExportArguments(argc, argv);
    if (verb == "find")
        return parseFindArguments(argc, argv);
    if (verb == "kits")
        return parseKitsArguments(argc, argv);
    if (verb == "import-kit")
        return parseImportArguments(argc, argv);
    if (verb != "render")
        return invalid("unknown command " + verb);

    c.kind = CliCommand::Kind::Render;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // The value after the option is consumed only when it parses. On failure `i` is left
        // unchanged, and the caller reports the option's own range message.
        auto number = [&](const char* what, double& value) {
            if (!hasValue || !parseNumber(argv[i + 1], value))
                return false;
            ++i;
            (void)what;
            return true;
        };
        double value = 0.0;
        if (arg == "-o" || arg == "--output") {
            if (!hasValue)
                return invalid("render: -o needs a file name");
            c.output = argv[++i];
        } else if (arg == "--bundle") {
            if (!hasValue)
                return invalid("render: --bundle needs a path");
            c.bundle = argv[++i];
        } else if (arg == "--kit") {
            if (!hasValue || std::string(argv[i + 1]).empty())
                return invalid("render: --kit needs a kit name (see boomforge kits)");
            c.kit = argv[++i];
        } else if (arg == "--rate") {
            if (!number("rate", value) || value < kMinRate || value > kMaxRate)
                return invalid("render: --rate must be a sample rate from 8000 to 384000 Hz");
            c.sampleRate = value;
        } else if (arg == "--block") {
            // Comparing with floor rejects fractions such as 256.5. The range test runs before the
            // cast, so the int32_t conversion cannot overflow.
            if (!number("block", value) || value < 1 || value > kMaxBlock ||
                value != std::floor(value))
                return invalid("render: --block must be a whole number of frames, 1..8192");
            c.block = static_cast<int32_t>(value);
        } else if (arg == "--tempo") {
            if (!number("tempo", value) || value < kMinTempo || value > kMaxTempo)
                return invalid("render: --tempo must be from 10 to 999 bpm");
            c.tempo = value;
        } else if (arg == "--tail") {
            if (!number("tail", value) || value < 0 || value > 600)
                return invalid("render: --tail must be from 0 to 600 seconds");
            c.tail = value;
        } else if (arg == "--bits") {
            if (!number("bits", value) || (value != 16 && value != 24 && value != 32))
                return invalid("render: --bits must be 16, 24 or 32");
            c.bits = static_cast<int32_t>(value);
        } else if (arg == "--seed") {
            // A double holds every integer up to 4294967295 exactly, so after the range and floor
            // checks the uint32_t cast is exact. `seeded` records that the option was given, since
            // 0 is itself a valid seed.
            if (!number("seed", value) || value < 0 || value > 4294967295.0 ||
                value != std::floor(value))
                return invalid("render: --seed must be a whole number, 0..4294967295");
            c.seeded = true;
            c.seed = static_cast<uint32_t>(value);
        } else if (arg == "--quiet" || arg == "-q") {
            c.quiet = true;
        } else if (arg == "--groove") {
            if (!hasValue)
                return invalid("render: --groove needs a groove or fill address");
            c.addresses.emplace_back(argv[++i]);
        } else if (arg == "--composition") {
            c.composition = true;
        } else if (arg == "--bars") {
            if (!number("bars", value) || value < 1 || value > kMaxPlayBars ||
                value != std::floor(value))
                return invalid("render: --bars must be a whole number of bars, 1..1000");
            c.bars = static_cast<int32_t>(value);
        } else if (arg == "--velocity") {
            if (!number("velocity", value) || value < -127 || value > 127 ||
                value != std::floor(value))
                return invalid("render: --velocity must be a whole number, -127..127");
            c.velocity = static_cast<int32_t>(value);
        } else if (arg == "--library") {
            if (!hasValue)
                return invalid("render: --library needs a folder");
            c.library = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && c.input.empty()) {
            c.input = arg;
        } else {
            return invalid("render: unexpected argument " + arg);
        }
    }
    // Groove mode is chosen by at least one --groove. A MIDI input is then refused and the output
    // defaults to groove.wav rather than a name derived from an input.
    if (!c.addresses.empty()) {
        if (!c.input.empty())
            return invalid("render: give either a MIDI file or --groove, not both");
        if (c.output.empty())
            c.output = "groove.wav";
        return c;
    }
    // Groove-only options are detected by their non-default values, so an explicit "--velocity 0"
    // without --groove passes unnoticed, while --bars is always caught because its minimum is 1.
    if (c.composition || c.bars != 0 || c.velocity != 0 || !c.library.empty())
        return invalid("render: --composition, --bars, --velocity and --library need --groove");
    if (c.input.empty())
        return invalid("render: name the MIDI file to render");
    if (c.output.empty())
        c.output = withExtension(c.input, ".wav");
    return c;
}

int runDemoMidi(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    // The pattern is encoded in memory first and written in one step; the summary reports the demo
    // constants, not values read back from the file.
    const std::vector<uint8_t> bytes =
        writeSmf(kDemoDivision, kDemoTempo, "Boomforge demo", demoPattern());
    std::string error;
    if (!writeSmfFile(command.output, bytes, error)) {
        err << "boomforge: " << error << "\n";
        return 1;
    }
    out << "wrote " << command.output << ": " << kDemoBars << " bars at " << kDemoTempo << " bpm\n";
    return 0;
}

// findBundle returns an empty path plus the list of places it looked, and that list is quoted in
// the error. A kit is chosen only when --kit was given, before the renderer opens, and the
// command's settings are copied field by field into RenderSettings.
bool openRenderer(const CliCommand& command, Renderer& renderer, std::ostream& err)
{
    std::string tried;
    const std::string bundle = findBundle(command.bundle, tried);
    if (bundle.empty()) {
        err << "boomforge: no Boomforge64.vst3 bundle found (tried " << tried
            << "); build it or give --bundle PATH\n";
        return false;
    }
    if (!command.kit.empty() && !chooseKit(bundle, command.kit, err))
        return false;
    RenderSettings settings;
    settings.sampleRate = command.sampleRate;
    settings.block = command.block;
    settings.tempo = command.tempo;
    settings.tail = command.tail;
    settings.kit = command.kit;
    settings.seeded = command.seeded;
    settings.seed = command.seed;
    std::string error;
    if (!renderer.open(bundle, settings, error)) {
        err << "boomforge: " << error << "\n";
        return false;
    }
    return true;
}

// The WAV file is opened before rendering, so an unwritable output fails before any plug-in time
// is spent.
int renderToWav(const CliCommand& command, Renderer& renderer, const SmfSong& song,
                const std::vector<ScheduledMessage>& messages, const std::string& what,
                std::ostream& out, std::ostream& err)
{
    std::string error;
    WavWriter wav;
    if (!wav.open(command.output, static_cast<int32_t>(command.sampleRate), command.bits, error)) {
        err << "boomforge: " << error << "\n";
        return 1;
    }
    // Progress appears only without --quiet and for songs of at least 10 seconds; an 8-second song
    // renders silently.
    const bool showProgress = !command.quiet && song.lengthSeconds >= kProgressFrom;
#if defined(_WIN32)
    const bool terminal = ::_isatty(2) != 0;
#else
    const bool terminal = isatty(STDERR_FILENO) != 0;
#endif
    auto lastShown = std::chrono::steady_clock::now();
    int lastPercent = -1;
    const auto progress = [&](double done, double total) {
        if (!showProgress)
            return;
        // done/total is capped at 1 before scaling, so done 30 of total 120 gives 25, and a zero
        // total reports 100.
        const int percent = total > 0.0 ? static_cast<int>(std::min(done / total, 1.0) * 100) : 100;
        const auto now = std::chrono::steady_clock::now();
        // On a terminal the line updates in place; elsewhere one line every 10 %.
        if (terminal ? now - lastShown < std::chrono::milliseconds(200)
                     : percent / 10 == lastPercent / 10)
            return;
        lastShown = now;
        lastPercent = percent;
        err << (terminal ? "\r" : "") << "rendering " << formatSeconds(std::min(done, total))
            << " / " << formatSeconds(total) << "  " << percent << "%" << (terminal ? "" : "\n")
            << std::flush;
    };
    const bool ok = renderer.render(
        song, [&](const float* l, const float* r, int32_t n) { return wav.write(l, r, n); },
        progress, error, messages);
    // Ends the in-place terminal line, so the messages that follow start on a fresh line.
    if (showProgress && terminal)
        err << "\n";
    // The writer is closed even after a failed render. On either failure the partial file is
    // removed, with the error_code overload so that a failed removal does not throw. When
    // rendering succeeded, the close itself failed, and the message says so instead of repeating
    // `error`.
    if (!wav.close() || !ok) {
        err << "boomforge: " << (ok ? "cannot finish " + command.output : error) << "\n";
        std::error_code ec;
        std::filesystem::remove(platform::pathFromUtf8(command.output), ec);
        return 1;
    }

    // Duration comes from the frames actually written. A peak of 0.5 gives about -6.0 dBFS; a
    // silent file gives -INFINITY, which snprintf prints as "-inf dBFS".
    const double seconds = static_cast<double>(wav.frames()) / command.sampleRate;
    const double peakDb = wav.peak() > 0.0f ? 20.0 * std::log10(wav.peak()) : -INFINITY;
    char peakText[32];
    std::snprintf(peakText, sizeof peakText, "%.1f dBFS", peakDb);
    // Integer files clip what lies beyond full scale; a float file keeps it.
    const std::string over =
        std::to_string(wav.overFullScale()) +
        (wav.isFloat() ? " samples above full scale (kept)" : " clipped samples");
    out << "wrote " << command.output << ": " << formatSeconds(seconds) << ", "
        << static_cast<int64_t>(command.sampleRate) << " Hz, stereo, " << command.bits
        << (command.bits == 32 ? "-bit float" : "-bit") << ", peak " << peakText << ", " << over
        << " (" << what << ", " << renderer.pieceCount() << " kit pieces)\n";
    // Dropped events are only a warning on err; the run still returns 0.
    if (renderer.droppedEvents() > 0)
        err << "boomforge: warning: " << renderer.droppedEvents()
            << " events did not fit their blocks and were dropped\n";
    return 0;
}

// Grooves go to their own render path. For MIDI, the tempo option is passed to readSmfFile, where
// 0 keeps the file's tempo map. The file is read before the plug-in is opened, so a bad file fails
// without loading it, and no scheduled messages are added.
int runRender(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    if (!command.addresses.empty())
        return runGrooveRender(command, out, err);
    std::string error;
    SmfSong song;
    if (!readSmfFile(command.input, command.tempo, song, error)) {
        err << "boomforge: " << error << "\n";
        return 1;
    }
    Renderer renderer;
    if (!openRenderer(command, renderer, err))
        return 1;
    return renderToWav(command, renderer, song, {},
                       std::to_string(song.events.size()) + " MIDI events", out, err);
}

// Help prints to out and exits with 0, while Invalid prints to err and exits with 2. The return
// after the switch covers values outside the listed kinds.
int runCommand(const CliCommand& command, std::ostream& out, std::ostream& err)
{
    switch (command.kind) {
        case CliCommand::Kind::Help:
            printUsage(out);
            return 0;
        case CliCommand::Kind::Render:
            return runRender(command, out, err);
        case CliCommand::Kind::DemoMidi:
            return runDemoMidi(command, out, err);
        case CliCommand::Kind::Grooves:
            return runGrooves(command, out, err);
        case CliCommand::Kind::Export:
            return runExport(command, out, err);
        case CliCommand::Kind::Find:
            return runFind(command, out, err);
        case CliCommand::Kind::Kits:
            return runKits(command, out, err);
        case CliCommand::Kind::ImportKit:
            return runImportKit(command, out, err);
        case CliCommand::Kind::Invalid:
            err << "boomforge: " << command.error << "\n";
            printUsage(err);
            return 2;
    }
    return 2;
}

}  // namespace bf::tool
