#pragma once
// Loads the built plug-in bundle through the host library, as a DAW does.
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace bf::test {

inline constexpr const char* kBundlePath = BF_BUNDLE_PATH;

struct LoadedPlugin
{
    std::unique_ptr<host::Module> module;
    Steinberg::IPtr<host::HostContext> context;
    std::unique_ptr<host::PluginInstance> instance;

    // Loads the bundle and creates an instance; fails the current test on error.
    static LoadedPlugin open(const std::string& hostName = host::kDefaultHostName)
    {
        LoadedPlugin p;
        std::string error;
        p.module = host::Module::load(kBundlePath, error);
        EXPECT_TRUE(p.module) << error;
        if (!p.module)
            return p;
        p.context = host::HostContext::make(hostName);
        p.instance = host::PluginInstance::create(*p.module, *p.context, error);
        EXPECT_TRUE(p.instance) << error;
        return p;
    }

    ~LoadedPlugin()
    {
        instance.reset();  // before the module that holds its code
        module.reset();
    }
    LoadedPlugin() = default;
    LoadedPlugin(LoadedPlugin&&) = default;
    LoadedPlugin& operator=(LoadedPlugin&&) = default;
};

}  // namespace bf::test
