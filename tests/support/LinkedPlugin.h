// The plug-in linked into the test executable, created through the host library the way a DAW
// creates it (factory, component, controller, connection).
#pragma once

#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace bf::test {

struct LinkedPlugin
{
    std::unique_ptr<host::Module> module;
    Steinberg::IPtr<host::HostContext> context;
    std::unique_ptr<host::PluginInstance> instance;

    // Fails the current test when the instance cannot be created (instance is null then).
    static LinkedPlugin open()
    {
        LinkedPlugin p;
        p.module = host::Module::fromFactoryFunction(&GetPluginFactory);
        EXPECT_TRUE(p.module);
        if (!p.module)
            return p;
        p.context = host::HostContext::make();
        std::string error;
        p.instance = host::PluginInstance::create(*p.module, *p.context, error);
        EXPECT_TRUE(p.instance) << error;
        return p;
    }

    LinkedPlugin() = default;
    LinkedPlugin(LinkedPlugin&&) = default;
    LinkedPlugin& operator=(LinkedPlugin&&) = default;
    ~LinkedPlugin()
    {
        instance.reset();  // before the module
        module.reset();
    }
};

}  // namespace bf::test
