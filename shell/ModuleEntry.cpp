// Module entry points and the process-wide plug-in factory.
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "shell/PluginFactory.h"
#include "shell/PluginIds.h"
#include "shell/Vst3Controller.h"
#include "shell/Vst3Plugin.h"

#include <cstring>
#include <mutex>
#include <new>

using namespace Steinberg;

#if defined(_WIN32)
// Boomforge64.def names the exports.
#define BF_EXPORT extern "C"
#else
// Outside Windows, default visibility keeps these names exported even when the build hides
// symbols.
#define BF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The number of enter calls minus leave calls; it shares gModuleMutex with gPluginFactory.
int gModuleCount = 0;
std::mutex gModuleMutex;
// The one factory that every GetPluginFactory call hands out.
bf::vst::CPluginFactory* gPluginFactory = nullptr;

class BoomforgeFactory final : public bf::vst::CPluginFactory
{
public:
    using CPluginFactory::CPluginFactory;
    // Clears the global under the lock when this factory is destroyed, so the next
    // GetPluginFactory call builds a new factory.
    ~BoomforgeFactory() override
    {
        std::lock_guard<std::mutex> lock(gModuleMutex);
        if (gPluginFactory == this)
            gPluginFactory = nullptr;
    }
};

void copyString(char* dst, size_t size, const char* src)
{
    // strncpy copies at most size - 1 bytes and adds no terminator when the source is that long or
    // longer, so the last byte is set by hand; longer text is truncated.
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
}

PClassInfo2 makeClassInfo(const FUID& cid, const char* category, const char* name,
                          uint32 classFlags, const char* subCategories)
{
    PClassInfo2 info;  // the constructor zeroes every field
    cid.toTUID(info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyString(info.category, sizeof info.category, category);
    copyString(info.name, sizeof info.name, name);
    info.classFlags = classFlags;
    copyString(info.subCategories, sizeof info.subCategories, subCategories);
    copyString(info.version, sizeof info.version, bf::kVersionString);
    copyString(info.sdkVersion, sizeof info.sdkVersion, bf::kSdkVersionString);
    return info;
}

const PClassInfo2& processorClassInfo()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const PClassInfo2 info =
        makeClassInfo(bf::kProcessorUID, kVstAudioEffectClass, bf::kProcessorName,
                      Vst::kDistributable, bf::kSubCategories);
    return info;
}

const PClassInfo2& controllerClassInfo()
{
    static const PClassInfo2 info =
        makeClassInfo(bf::kControllerUID, kVstComponentControllerClass, bf::kControllerName, 0, "");
    return info;
}

FUnknown* createProcessor(void*)
{
    // nothrow new turns allocation failure into a null result instead of an exception; the cast
    // makes the FUnknown pointer come from the IAudioProcessor base.
    auto* p = new (std::nothrow) bf::CVst3Plugin();
    return p ? static_cast<Vst::IAudioProcessor*>(p) : nullptr;
}

FUnknown* createController(void*)
{
    auto* c = new (std::nothrow) bf::CVst3Controller();
    return c ? static_cast<Vst::IEditController*>(c) : nullptr;
}

}  // namespace

// The exports call these rather than each other, so that a host exporting the same names
// cannot redirect the module's own calls.
static bool enterModule()
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    ++gModuleCount;
    return true;
}

static bool leaveModule()
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    --gModuleCount;
    // Returns false once there have been more leave calls than enter calls.
    return gModuleCount >= 0;
}

BF_EXPORT bool InitDll()
{
    return enterModule();
}

BF_EXPORT bool ExitDll()
{
    return leaveModule();
}

BF_EXPORT bool ModuleEntry(void*)
{
    return enterModule();
}

BF_EXPORT bool ModuleExit()
{
    return leaveModule();
}

BF_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory()
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    // Each later call adds a reference to the existing factory, so each caller owns one reference.
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    PFactoryInfo info(bf::kVendor, bf::kVendorUrl, bf::kVendorEmail, PFactoryInfo::kUnicode);
    auto* factory = new (std::nothrow) BoomforgeFactory(info);
    // On failure the global stays null, so a later call tries again.
    if (!factory)
        return nullptr;
    // Both classes are registered before the factory is published, while the lock is still held,
    // so no caller ever gets a partly filled factory.
    factory->registerClass(processorClassInfo(), createProcessor);
    factory->registerClass(controllerClassInfo(), createController);
    gPluginFactory = factory;
    return factory;
}
