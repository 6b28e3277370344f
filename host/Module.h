#pragma once
// A loaded plug-in module and its factory, the way a host of the system loads a VST3 bundle:
// open the library, call its entry (Linux ModuleEntry, Windows InitDll), GetPluginFactory; on
// destruction the factory is released, the exit (ModuleExit, ExitDll) called and the library
// closed. Thread: message thread. Every PluginInstance made from a Module must be
// destroyed before it.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bf::host {

class Module
{
public:
    using GetFactoryProc = ::GetFactoryProc;

    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // `bundleOrSoPath` (UTF-8) is a bundle folder (the binary is then
    // <bundle>/Contents/x86_64-linux/<bundle name without .vst3>.so, on Windows
    // <bundle>/Contents/x86_64-win/<bundle name>) or the path of a shared object. Returns
    // nullptr and sets `error` when the file is missing, loading fails, a required symbol (the
    // entry, GetPluginFactory) is missing, the entry returns false or the module gives no
    // factory.
    static std::unique_ptr<Module> load(const std::string& bundleOrSoPath, std::string& error);

    // For plug-in code linked into the calling program: no loading, no entry or exit call.
    // Returns nullptr when `getFactory` is null or returns no factory.
    static std::unique_ptr<Module> fromFactoryFunction(GetFactoryProc getFactory);

    // The binary that was opened (empty for fromFactoryFunction).
    const std::string& path() const { return path_; }

    Steinberg::IPluginFactory* factory() const { return factory_; }
    Steinberg::IPluginFactory2* factory2() const { return factory2_; }  // may be null
    Steinberg::IPluginFactory3* factory3() const { return factory3_; }  // may be null

    Steinberg::PFactoryInfo factoryInfo() const;
    // Every class, in factory order. Without IPluginFactory2 the extra fields stay empty.
    std::vector<Steinberg::PClassInfo2> classes() const;
    // The first class of `category` (e.g. "Audio Module Class").
    std::optional<Steinberg::PClassInfo2> findClass(const std::string& category) const;

private:
    Module() = default;
    bool adoptFactory(Steinberg::IPluginFactory* factory);

    std::string path_;
    void* handle_ = nullptr;    // library handle, null for linked-in plug-ins
    bool calledEntry_ = false;  // the entry returned true: the exit call is owed
    Steinberg::IPtr<Steinberg::IPluginFactory> factory_;
    Steinberg::IPtr<Steinberg::IPluginFactory2> factory2_;
    Steinberg::IPtr<Steinberg::IPluginFactory3> factory3_;
};

}  // namespace bf::host
