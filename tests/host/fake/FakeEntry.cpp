// Exports of the fake modules. FAKE_ENTRY_MODE picks a variant, for testing how a host copes:
// 0 a working module, 1 no ModuleEntry, 2 ModuleEntry fails, 3 no GetPluginFactory,
// 4 GetPluginFactory returns null.
#include "pluginterfaces/base/ipluginbase.h"

#if FAKE_ENTRY_MODE == 0
#include "FakePlugin.h"
#endif

#define FAKE_EXPORT extern "C" SMTG_EXPORT_SYMBOL

#if FAKE_ENTRY_MODE != 1
FAKE_EXPORT bool ModuleEntry(void*)
{
    return FAKE_ENTRY_MODE != 2;
}
FAKE_EXPORT bool ModuleExit()
{
    return true;
}
#endif

#if FAKE_ENTRY_MODE != 3
FAKE_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
#if FAKE_ENTRY_MODE == 0
    return bf::fake::makeFactory();
#else
    return nullptr;
#endif
}
#endif
