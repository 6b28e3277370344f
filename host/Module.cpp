/*
 * Loads a plug-in binary and wraps its factory. resolveBinary turns the given path into an
 * absolute, normalised file path, and descends into a bundle's Contents folder when the path names
 * a directory. load then opens the library, looks up both required symbols before calling the
 * entry, and hands the factory to adoptFactory. Each early return in load destroys the partly
 * built Module; its destructor calls the exit only when calledEntry_ is set, and closes any open
 * handle. classes fills PClassInfo2 from either factory version, so findClass searches one list.
 */
#include "host/Module.h"

#include "platform/FileSystem.h"
#include "platform/SharedLibrary.h"

#include <cstring>
#include <filesystem>
#include <system_error>

using namespace Steinberg;
namespace fs = std::filesystem;

namespace bf::host {
namespace {

// The bundle layout and entry points of the system, as its hosts use them.
#if defined(_WIN32)
using ModuleEntryProc = bool (*)();
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
constexpr const char* kArchFolder = "x86_64-win";
constexpr const char* kBinaryExtension = ".vst3";
#else
using ModuleEntryProc = bool (*)(void*);
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
constexpr const char* kArchFolder = "x86_64-linux";
constexpr const char* kBinaryExtension = ".so";
#endif
using ModuleExitProc = bool (*)();

std::string text(const fs::path& path)
{
    return platform::utf8FromPath(path);
}

// The shared object to open for `input`, or an empty path with `error` set.
fs::path resolveBinary(const std::string& input, std::string& error)
{
    std::error_code ec;
    // An empty input is rejected as well as a conversion error, so it is never taken as the
    // current folder.
    fs::path path = fs::absolute(platform::pathFromUtf8(input), ec);
    if (ec || input.empty()) {
        error = "invalid module path: \"" + input + "\"";
        return {};
    }
    path = path.lexically_normal();
    // A trailing separator leaves an empty filename after normalising, as in /x/Foo.vst3/, so the
    // parent is taken; it names the folder itself and gives stem() a value.
    if (!path.has_filename())
        path = path.parent_path();
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "no such file or folder: " + text(path);
        return {};
    }
    if (!fs::is_directory(status))
        return path;
    // The binary is named after the bundle stem plus the platform extension: on Linux /p/Gain.vst3
    // gives /p/Gain.vst3/Contents/x86_64-linux/Gain.so.
    fs::path name = path.stem();
    name += kBinaryExtension;
    const fs::path binary = path / "Contents" / kArchFolder / name;
    if (!fs::is_regular_file(binary, ec)) {
        error = "bundle " + text(path) + " has no module binary " + text(binary);
        return {};
    }
    return binary;
}

}  // namespace

Module::~Module()
{
    // The factories are released before the exit call and the library close, while their code is
    // still loaded.
    factory3_ = nullptr;
    factory2_ = nullptr;
    factory_ = nullptr;
    if (handle_ == nullptr)
        return;
    if (calledEntry_) {
        if (auto exitProc =
                reinterpret_cast<ModuleExitProc>(platform::sharedLibrarySymbol(handle_, kExitName)))
            exitProc();
    }
    platform::closeSharedLibrary(handle_);
}

std::unique_ptr<Module> Module::load(const std::string& bundleOrSoPath, std::string& error)
{
    error.clear();
    const fs::path binary = resolveBinary(bundleOrSoPath, error);
    if (binary.empty())
        return nullptr;

    // From here on, every early return destroys module, and its destructor closes the handle.
    std::unique_ptr<Module> module(new Module());
    module->path_ = text(binary);
    std::string reason;
    module->handle_ = platform::openSharedLibrary(module->path_, reason);
    if (module->handle_ == nullptr) {
        error = "cannot load " + module->path_ + ": " + reason;
        return nullptr;
    }

    // Both symbols are looked up before the entry runs, so a module missing GetPluginFactory is
    // never entered and owes no exit call.
    auto entry = reinterpret_cast<ModuleEntryProc>(
        platform::sharedLibrarySymbol(module->handle_, kEntryName));
    if (entry == nullptr) {
        error = module->path_ + " does not export " + kEntryName;
        return nullptr;
    }
    auto getFactory = reinterpret_cast<::GetFactoryProc>(
        platform::sharedLibrarySymbol(module->handle_, "GetPluginFactory"));
    if (getFactory == nullptr) {
        error = module->path_ + " does not export GetPluginFactory";
        return nullptr;
    }
#if defined(_WIN32)
    const bool entered = entry();
#else
    // On Linux the entry receives the library handle.
    const bool entered = entry(module->handle_);
#endif
    if (!entered) {
        error = std::string(kEntryName) + " of " + module->path_ + " failed";
        return nullptr;
    }
    // Set only after the entry succeeds, so the destructor's exit call matches a successful entry,
    // including when adoptFactory fails below.
    module->calledEntry_ = true;
    if (!module->adoptFactory(getFactory())) {
        error = "GetPluginFactory of " + module->path_ + " returned no factory";
        return nullptr;
    }
    return module;
}

std::unique_ptr<Module> Module::fromFactoryFunction(GetFactoryProc getFactory)
{
    if (getFactory == nullptr)
        return nullptr;
    std::unique_ptr<Module> module(new Module());
    if (!module->adoptFactory(getFactory()))
        return nullptr;
    return module;
}

bool Module::adoptFactory(IPluginFactory* factory)
{
    if (factory == nullptr)
        return false;
    // GetPluginFactory hands out a reference that now belongs to us.
    factory_ = owned(factory);
    void* obj = nullptr;
    // Each successful queryInterface adds a reference, which owned adopts; a factory without the
    // newer interface leaves that pointer null.
    if (factory->queryInterface(IPluginFactory2::iid, &obj) == kResultOk && obj != nullptr)
        factory2_ = owned(static_cast<IPluginFactory2*>(obj));
    obj = nullptr;
    if (factory->queryInterface(IPluginFactory3::iid, &obj) == kResultOk && obj != nullptr)
        factory3_ = owned(static_cast<IPluginFactory3*>(obj));
    return true;
}

PFactoryInfo Module::factoryInfo() const
{
    PFactoryInfo info;
    if (factory_)
        factory_->getFactoryInfo(&info);
    return info;
}

std::vector<PClassInfo2> Module::classes() const
{
    std::vector<PClassInfo2> result;
    if (!factory_)
        return result;
    const int32 count = factory_->countClasses();
    for (int32 i = 0; i < count; ++i) {
        PClassInfo2 info;
        // Without IPluginFactory2, or when getClassInfo2 fails for this index, the basic info
        // fills the fields it has and the rest stay as constructed. Classes whose basic info also
        // fails are skipped.
        if (factory2_ && factory2_->getClassInfo2(i, &info) == kResultOk) {
            result.push_back(info);
            continue;
        }
        PClassInfo basic;
        if (factory_->getClassInfo(i, &basic) != kResultOk)
            continue;
        std::memcpy(info.cid, basic.cid, sizeof(TUID));
        info.cardinality = basic.cardinality;
        std::memcpy(info.category, basic.category, sizeof(info.category));
        std::memcpy(info.name, basic.name, sizeof(info.name));
        result.push_back(info);
    }
    return result;
}

std::optional<PClassInfo2> Module::findClass(const std::string& category) const
{
    for (const PClassInfo2& info : classes()) {
        // A category longer than kCategorySize is compared only up to that size.
        if (std::strncmp(info.category, category.c_str(), PClassInfo::kCategorySize) == 0)
            return info;
    }
    return std::nullopt;
}

}  // namespace bf::host
