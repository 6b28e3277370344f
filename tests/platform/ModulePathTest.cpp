/*
 * Checks with /proc/self/exe and dlopen that modulePath and moduleFolder name the test executable.
 * It also checks that a module opened with RTLD_LOCAL answers with its own path and its own
 * resource table, not the host's. The ProbeModule fixture opens BF_PROBE_MODULE before each test
 * and looks up its two exported C functions. TearDown then closes it.
 */
#include "platform/ModulePath.h"
#include "platform/ResourceLoader.h"

#include <climits>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

std::string selfExe()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length n. It
    // is empty when n is 0 or readlink fails with -1.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

TEST(ModulePath, NamesTheExecutableWhenLinkedIntoIt)
{
    const std::string path = bf::platform::modulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, selfExe());

    const std::string folder = bf::platform::moduleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder is a prefix of the path ending in '/', and no further '/' follows it. What
    // remains is therefore a bare file name.
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    EXPECT_EQ(path.find('/', folder.size()), std::string::npos);
}

// Code inside a dlopen'ed module must see the module's own path and resource table, not the
// host's, even though the host exports its copy of the same functions.
class ProbeModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here rather than
        // on the first call.
        handle_ = ::dlopen(BF_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        modulePath_ =
            reinterpret_cast<size_t (*)(char*, size_t)>(::dlsym(handle_, "bf_probe_module_path"));
        resourceSize_ = reinterpret_cast<long long (*)(const char*, int)>(
            ::dlsym(handle_, "bf_probe_resource_size"));
        ASSERT_NE(modulePath_, nullptr);
        ASSERT_NE(resourceSize_, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp's assertion failed on a null handle, hence the check.
        if (handle_ != nullptr)
            ::dlclose(handle_);
    }

    void* handle_ = nullptr;
    size_t (*modulePath_)(char*, size_t) = nullptr;
    long long (*resourceSize_)(const char*, int) = nullptr;
};

TEST_F(ProbeModule, ReportsItsOwnPath)
{
    char path[PATH_MAX];
    ASSERT_GT(modulePath_(path, sizeof(path)), 0u);
    EXPECT_EQ(std::string(path), BF_PROBE_MODULE);
    // Loading the module does not change what the host's own modulePath reports.
    EXPECT_EQ(bf::platform::modulePath(), selfExe());
}

TEST_F(ProbeModule, SearchesOnlyItsOwnResourceTable)
{
    // The module finds its own probe.txt (22 bytes) but not mixed.bin. The host finds mixed.bin
    // but not probe.txt.
    EXPECT_EQ(resourceSize_("probe.txt", 0), 22);  // "probe module resource\n"
    EXPECT_EQ(resourceSize_("mixed.bin", 1), -1);

    EXPECT_FALSE(bf::platform::loadResource("probe.txt", 0, false).found);
    EXPECT_TRUE(bf::platform::loadResource("mixed.bin", 0, true).found);
}
