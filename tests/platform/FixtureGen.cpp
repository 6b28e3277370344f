// Writes the binary fixture files embedded by platform_tests into the folder given as argv[1].
#include "FixturePattern.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Returns true only if the open, the write and the close all succeed. fwrite is skipped for an
// empty vector, so empty.bin is still created with zero bytes. The fclose result counts because
// buffered data may fail to reach the file only then.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage and 1 when any file cannot be written. The && chain stops
    // at the first failed file.
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];

    std::vector<uint8_t> pattern(bf::test::kPatternSize);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = bf::test::patternByte(i);

    const std::vector<uint8_t> mixed(bf::test::kMixedBytes.begin(), bf::test::kMixedBytes.end());
    const bool ok = writeFile(folder + "/mixed.bin", mixed) &&
                    writeFile(folder + "/empty.bin", {}) &&
                    writeFile(folder + "/pattern.bin", pattern);
    return ok ? 0 : 1;
}
