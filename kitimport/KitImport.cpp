/*
 * Turns a Hydrogen kit folder or archive into an ImportPlan, and then turns that plan into a
 * content file in a kit folder. prepareImport loads the kit, drops recordings whose headers cannot
 * be probed and any instrument left with none, numbers the rest and proposes a piece choice; for
 * an archive, it first unpacks into a scratch folder that the plan then owns. runImport builds the
 * content file under a temporary name, reserves the first free "<stem>.bfg" name by creating it
 * exclusively, and renames the finished file onto it. kitFileStem derives that stem from the kit's
 * name.
 */
#include "kitimport/KitImport.h"

#include "kitimport/AudioFile.h"
#include "kitimport/KitArchive.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define BF_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define BF_PROCESS_ID getpid()
#endif

namespace bf::kitimport {
namespace {

namespace fs = std::filesystem;

// Bytes kept of a cleaned kit name; trimming happens afterwards, so a stem may end up shorter.
constexpr size_t kMaxStemBytes = 100;
// Highest "(n)" suffix tried before giving up.
constexpr int kMaxNameTries = 1000;

// Only the part before the first dot is compared, upper-cased: "con.kit" and "Lpt3" are reserved,
// while "COM0" and "CONSOLE" are not.
bool isReservedName(const std::string& stem)
{
    std::string upper;
    for (char c : stem.substr(0, stem.find('.')))
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    return upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
}

// A name no other import, in this process or another, uses at the same time.
std::string temporaryPath(const std::string& folder, const char* suffix = ".tmp")
{
    // The atomic counter separates calls from different threads of one process, the process id
    // separates processes, and the tick count is a further part; the leading dot hides the file on
    // systems that treat such names as hidden.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string name =
        ".import-" + std::to_string(BF_PROCESS_ID) + "-" + std::to_string(++counter) + "-" +
        std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ull) + suffix;
    return platform::utf8FromPath(platform::pathFromUtf8(folder) / name);
}

bool makeKitFolder(const std::string& kitFolder, std::string& error)
{
    std::error_code ec;
    const fs::path folder = platform::pathFromUtf8(kitFolder);
    // create_directories succeeds when the folder already exists; the is_directory test catches a
    // file of that name, which may leave ec clear.
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        error = "cannot create the kit folder " + kitFolder + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way"));
        return false;
    }
    return true;
}

// Creates `path` only when no file is there (fopen's exclusive mode); the file reserves the
// name until the finished content file is renamed onto it.
bool reserve(const std::string& path)
{
#if defined(_WIN32)
    std::FILE* file = _wfopen(platform::pathFromUtf8(path).c_str(), L"wbx");
#else
    std::FILE* file = std::fopen(path.c_str(), "wbx");
#endif
    if (file == nullptr)
        return false;
    // The empty file is only a placeholder; the rename in runImport replaces it with the content
    // file.
    std::fclose(file);
    return true;
}

}  // namespace

std::string kitFileStem(const std::string& name)
{
    std::string stem;
    for (char c : cleanUtf8(name)) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes and the characters Windows refuses in file names become '_', so "Rock:
        // Kit?" gives "Rock_ Kit_".
        const bool refused = u < 0x20 || std::strchr("/\\:*?\"<>|", c) != nullptr;
        stem += refused ? '_' : c;
    }
    stem = cutUtf8(stem, kMaxStemBytes);
    // Windows drops trailing dots and spaces; leading dots hide files elsewhere.
    const size_t first = stem.find_first_not_of(" .");
    const size_t last = stem.find_last_not_of(" .");
    // A stem of only dots and spaces, such as "...", trims to nothing and then becomes "Imported
    // kit".
    stem = first == std::string::npos ? std::string() : stem.substr(first, last - first + 1);
    if (stem.empty())
        stem = "Imported kit";
    if (isReservedName(stem))
        stem = "_" + stem;
    return stem;
}

bool prepareImport(const std::string& folder, ImportPlan& plan, std::string& error)
{
    plan = ImportPlan{};
    if (!loadHydrogenKit(folder, plan.kit, error))
        return false;
    std::vector<KitInstrument> kept;
    for (KitInstrument& instrument : plan.kit.instruments) {
        std::vector<KitLayer> layers;
        for (KitLayer& layer : instrument.layers) {
            AudioFileInfo info;
            std::string cause;
            // Only each recording's header is probed here; a layer whose file fails is dropped,
            // and the probe's message becomes a warning.
            if (probeAudioFile(layer.file, info, cause))
                layers.push_back(std::move(layer));
            else
                plan.warnings.push_back(cause);
        }
        if (layers.empty()) {
            plan.warnings.push_back("instrument \"" + instrument.name +
                                    "\" is left out: none of its recordings can be read");
            continue;
        }
        instrument.layers = std::move(layers);
        kept.push_back(std::move(instrument));
    }
    plan.kit.instruments = std::move(kept);
    if (plan.kit.instruments.empty()) {
        error = folder + ": none of the kit's recordings can be read";
        return false;
    }
    // Numbering after the filtering makes each id equal to the instrument's position in the kept
    // list, which makeImportMap writes as a piece's source.
    numberInstruments(plan.kit);
    plan.choice = proposePieces(plan.kit);
    return true;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
    // left in place.
    fs::remove_all(platform::pathFromUtf8(path_), ec);
}

bool prepareImport(const std::string& path, const std::string& kitFolder, ImportPlan& plan,
                   std::string& error)
{
    // A folder, or any path that is not a regular file, is read directly as a kit folder.
    if (!isKitArchive(path))
        return prepareImport(path, plan, error);
    plan = ImportPlan{};
    if (!makeKitFolder(kitFolder, error))
        return false;
    // The scratch folder is created inside kitFolder with its own suffix, and held by shared_ptr
    // so that any early return below removes it and its extracted files.
    auto scratch = std::make_shared<ScratchFolder>(temporaryPath(kitFolder, ".unpacked"));
    std::error_code ec;
    if (!fs::create_directory(platform::pathFromUtf8(scratch->path()), ec)) {
        error = "cannot create " + scratch->path() + ": " + ec.message();
        return false;
    }
    std::string folder;
    std::vector<std::string> warnings;
    if (!extractKitArchive(path, scratch->path(), folder, warnings, error))
        return false;
    // This inner call resets plan, so extracted is attached only afterwards.
    if (!prepareImport(folder, plan, error))
        return false;
    // Archive warnings come before the kit's own.
    plan.warnings.insert(plan.warnings.begin(), warnings.begin(), warnings.end());
    plan.extracted = std::move(scratch);
    return true;
}

bool runImport(const ImportPlan& plan, const ImportOptions& options, ImportResult& result,
               std::string& error)
{
    result = ImportResult{};
    result.warnings = plan.warnings;
    PieceMap map;
    if (!makeImportMap(plan.kit, plan.choice, cleanUtf8(options.name), map, error))
        return false;
    result.name = map.info.name;

    std::error_code ec;
    const fs::path folder = platform::pathFromUtf8(options.kitFolder);
    if (!makeKitFolder(options.kitFolder, error))
        return false;

    const std::string temp = temporaryPath(options.kitFolder);
    BuildOptions build;
    build.threads = options.threads;
    build.builtBy = "Boomforge's kit import";
    build.skipUnreadable = true;
    build.progress = options.progress;
    build.cancel = options.cancel;
    // On failure, the partly written temporary file is removed.
    if (!buildContentFile(plan.kit, map, temp, build, result.report, error)) {
        fs::remove(platform::pathFromUtf8(temp), ec);
        return false;
    }
    result.warnings.insert(result.warnings.end(), result.report.warnings.begin(),
                           result.report.warnings.end());

    const std::string stem = kitFileStem(result.name);
    // Names tried: "Kit.bfg", "Kit (2).bfg", and so on up to "Kit (1000).bfg".
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const std::string file =
            stem + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".bfg";
        const std::string path = platform::utf8FromPath(folder / platform::pathFromUtf8(file));
        // A taken name, seen through errno or through the path existing, moves on to the next
        // number; any other failure stops the search.
        if (!reserve(path)) {
            if (errno == EEXIST || fs::exists(platform::pathFromUtf8(path), ec))
                continue;
            error = "cannot write " + path + ": " + std::strerror(errno);
            break;
        }
        // The rename replaces only the empty placeholder just reserved; if it fails, the
        // placeholder is removed here and the temporary file below.
        fs::rename(platform::pathFromUtf8(temp), platform::pathFromUtf8(path), ec);
        if (ec) {
            error = "cannot write " + path + ": " + ec.message();
            fs::remove(platform::pathFromUtf8(path), ec);
            break;
        }
        result.path = path;
        return true;
    }
    // Reached after a break, which set error, or after every name was taken.
    if (error.empty())
        error = "no free file name for " + stem + ".bfg in " + options.kitFolder;
    fs::remove(platform::pathFromUtf8(temp), ec);
    return false;
}

}  // namespace bf::kitimport
