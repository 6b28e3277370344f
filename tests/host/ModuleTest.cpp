// Loading modules: bundle and binary paths, factory and class information, and every way a
// load can fail.
#include "FakePlugin.h"
#include "host/Module.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using bf::host::Module;

namespace {

TEST(Module, LoadsABundleAndDescribesItsClasses)
{
    // error starts non-empty, so the test shows that a successful load clears it.
    std::string error = "stale";
    auto module = Module::load(BF_FAKE_BUNDLE, error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(error.empty());
    // A bundle path resolves to the binary inside it, and path() reports that binary.
    EXPECT_EQ(std::filesystem::path(module->path()).filename(), "FakeDrum.so");
    ASSERT_NE(module->factory2(), nullptr);
    // The fake factory offers IPluginFactory2 but not IPluginFactory3.
    EXPECT_EQ(module->factory3(), nullptr);
    EXPECT_STREQ(module->factoryInfo().vendor, bf::fake::kVendor);

    const auto classes = module->classes();
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_STREQ(classes[0].category, "Audio Module Class");
    EXPECT_STREQ(classes[0].subCategories, "Instrument|Drum");
    EXPECT_STREQ(classes[1].name, bf::fake::kControllerName);

    const auto controller = module->findClass("Component Controller Class");
    ASSERT_TRUE(controller.has_value());
    EXPECT_STREQ(controller->name, bf::fake::kControllerName);
    // Categories must match in full; a prefix finds nothing.
    EXPECT_FALSE(module->findClass("Audio Module").has_value());
}

TEST(Module, LoadsTheBinaryDirectlyAndABundlePathWithTrailingSlash)
{
    std::string error;
    EXPECT_NE(Module::load(BF_FAKE_SO, error), nullptr) << error;
    EXPECT_NE(Module::load(std::string(BF_FAKE_BUNDLE) + "/", error), nullptr) << error;
}

TEST(Module, LoadingTwiceAndUnloadingInAnyOrderWorks)
{
    std::string error;
    auto first = Module::load(BF_FAKE_BUNDLE, error);
    auto second = Module::load(BF_FAKE_BUNDLE, error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Releasing the first handle must leave the library usable through the second.
    first.reset();
    EXPECT_EQ(second->classes().size(), 2u);
}

struct LoadFailure
{
    const char* name;
    std::string path;
    const char* expectedText;
};

// This gives gtest the case name to print for a failing parameter, instead of a dump of the
// struct's bytes.
void PrintTo(const LoadFailure& f, std::ostream* os)
{
    *os << f.name;
}

// Each LoadFailure value runs ReturnsNullWithAClearError with its own path and expected text.
class ModuleLoadFailure : public testing::TestWithParam<LoadFailure>
{};

TEST_P(ModuleLoadFailure, ReturnsNullWithAClearError)
{
    std::string error;
    EXPECT_EQ(Module::load(GetParam().path, error), nullptr);
    // Only a fragment of the message is matched, so the full wording can change around it.
    EXPECT_NE(error.find(GetParam().expectedText), std::string::npos) << error;
}

std::string textFile()
{
    const auto path = std::filesystem::temp_directory_path() / "bf_host_not_a_module.so";
    // The file has the module's extension but holds plain text, so loading it fails with "cannot
    // load".
    std::ofstream(path) << "this is not an ELF file\n";
    return path.string();
}

std::string emptyBundle()
{
    const auto path = std::filesystem::temp_directory_path() / "bf_host_Empty.vst3";
    // Only the architecture folder is made, so the bundle has nowhere a binary could be found.
    std::filesystem::create_directories(path / "Contents" / "x86_64-linux");
    return path.string();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ModuleLoadFailure,
    testing::Values(
        LoadFailure{"missing", "/nonexistent/Boomforge64.vst3", "no such file or folder"},
        LoadFailure{"empty", "", "invalid module path"},
        LoadFailure{"notElf", textFile(), "cannot load"},
        LoadFailure{"bundleWithoutBinary", emptyBundle(), "has no module binary"},
        LoadFailure{"noEntry", BF_FAKE_NO_ENTRY, "does not export ModuleEntry"},
        LoadFailure{"entryFails", BF_FAKE_ENTRY_FAILS, "ModuleEntry of"},
        LoadFailure{"noFactorySymbol", BF_FAKE_NO_FACTORY, "does not export GetPluginFactory"},
        LoadFailure{"nullFactory", BF_FAKE_NULL_FACTORY, "returned no factory"}),
    [](const testing::TestParamInfo<LoadFailure>& p) { return p.param.name; });

TEST(Module, FromFactoryFunction)
{
    // A null function and a function that returns null both yield no module.
    EXPECT_EQ(Module::fromFactoryFunction(nullptr), nullptr);
    EXPECT_EQ(Module::fromFactoryFunction([]() -> Steinberg::IPluginFactory* { return nullptr; }),
              nullptr);
    auto module = Module::fromFactoryFunction(&bf::fake::makeFactory);
    ASSERT_NE(module, nullptr);
    // A module built from a factory function has no file behind it, so its path is empty.
    EXPECT_TRUE(module->path().empty());
    EXPECT_EQ(module->classes().size(), 2u);
}

}  // namespace
