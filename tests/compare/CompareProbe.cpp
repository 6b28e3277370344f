// compare_probe: what the Linux and the Windows module tell a host, as text and files that the
// comparison scripts set side by side (see CMakeLists.txt). Built natively and for Windows.
//
//   compare_probe describe BUNDLE          the factory, its classes and the bus table
//   compare_probe save-state BUNDLE OUT    the processor's state after a few parameter edits
//   compare_probe load-state BUNDLE IN OUT loads IN, prints every parameter, saves again to OUT
//   compare_probe compare-wav A B          the format, frame count and samples of two WAV files
//
// Numbers are printed as their bits, so that two systems' output can only match exactly.
#include "host/AttributeList.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "platform/FileSystem.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A class id as its four 32-bit words: the same on every system, whatever the byte order of
// the TUID there (COM's on Windows).
std::string classId(const TUID cid)
{
    const FUID id = FUID::fromTUID(cid);
    // Four 8-digit hex words, three spaces and the terminator take 36 bytes, so 40 always holds
    // the result.
    char words[40];
    std::snprintf(words, sizeof words, "%08X %08X %08X %08X", static_cast<unsigned>(id.getLong1()),
                  static_cast<unsigned>(id.getLong2()), static_cast<unsigned>(id.getLong3()),
                  static_cast<unsigned>(id.getLong4()));
    return words;
}

std::string text(const char* field, size_t size)
{
    // Fixed-size fields need not end in a zero, so strnlen stops at `size`; a name that fills its
    // field still gives at most `size` characters.
    return std::string(field, strnlen(field, size));
}

std::string text16(const char16* field, size_t size)
{
    // Counts UTF-16 units up to the first zero or the field's size, as `text` does for bytes, and
    // only then converts to UTF-8.
    size_t n = 0;
    while (n < size && field[n] != 0)
        ++n;
    return bf::host::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(field), n));
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Returns false only when the file cannot be opened; the bytes are appended to whatever
    // `bytes` already holds.
    std::FILE* f = bf::platform::openFile(path, "rb");
    if (f == nullptr)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = bf::platform::openFile(path, "wb");
    if (f == nullptr)
        return false;
    // A short write and a failing fclose both count as failure, since buffered data may only reach
    // the file at close.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

struct Loaded
{
    std::unique_ptr<bf::host::Module> module;
    IPtr<bf::host::HostContext> context;
    std::unique_ptr<bf::host::PluginInstance> instance;

    // Without this body the members would go in reverse order: instance, context, module. Here the
    // instance and then the module are released first, and the context, an IPtr, is released last
    // by the member destructors.
    ~Loaded()
    {
        instance.reset();
        module.reset();
    }
};

// With `withInstance` false only the module is loaded and no context or instance is made; every
// failure is printed to stderr before returning false.
bool load(const std::string& bundle, Loaded& loaded, bool withInstance)
{
    std::string error;
    loaded.module = bf::host::Module::load(bundle, error);
    if (!loaded.module) {
        std::fprintf(stderr, "compare_probe: %s\n", error.c_str());
        return false;
    }
    if (!withInstance)
        return true;
    loaded.context = bf::host::HostContext::make("compare_probe");
    loaded.instance = bf::host::PluginInstance::create(*loaded.module, *loaded.context, error);
    if (!loaded.instance) {
        std::fprintf(stderr, "compare_probe: %s\n", error.c_str());
        return false;
    }
    return true;
}

int describe(const std::string& bundle)
{
    Loaded loaded;
    if (!load(bundle, loaded, true))
        return 1;
    const bf::host::Module& module = *loaded.module;
    const PFactoryInfo f = module.factoryInfo();
    std::printf("factory vendor=%s url=%s email=%s flags=%d\n",
                text(f.vendor, sizeof f.vendor).c_str(), text(f.url, sizeof f.url).c_str(),
                text(f.email, sizeof f.email).c_str(), static_cast<int>(f.flags));
    IPluginFactory* factory = module.factory();
    std::printf("classes %d\n", static_cast<int>(factory->countClasses()));
    // Each class index is asked of up to three factory interfaces; a line is printed only for
    // those the module offers and that answer with kResultOk.
    for (int32 i = 0; i < factory->countClasses(); ++i) {
        PClassInfo c;
        if (factory->getClassInfo(i, &c) == kResultOk)
            std::printf("class %d cid=%s cardinality=%d category=%s name=%s\n", i,
                        classId(c.cid).c_str(), static_cast<int>(c.cardinality),
                        text(c.category, sizeof c.category).c_str(),
                        text(c.name, sizeof c.name).c_str());
        PClassInfo2 c2;
        if (module.factory2() != nullptr && module.factory2()->getClassInfo2(i, &c2) == kResultOk)
            std::printf("class2 %d flags=%u sub=%s vendor=%s version=%s sdk=%s\n", i,
                        static_cast<unsigned>(c2.classFlags),
                        text(c2.subCategories, sizeof c2.subCategories).c_str(),
                        text(c2.vendor, sizeof c2.vendor).c_str(),
                        text(c2.version, sizeof c2.version).c_str(),
                        text(c2.sdkVersion, sizeof c2.sdkVersion).c_str());
        // factory3 gives the names as UTF-16, so they pass through `text16`, while category and
        // subcategories stay 8-bit.
        PClassInfoW w;
        if (module.factory3() != nullptr &&
            module.factory3()->getClassInfoUnicode(i, &w) == kResultOk)
            std::printf(
                "classW %d cid=%s cardinality=%d category=%s name=%s flags=%u sub=%s "
                "vendor=%s version=%s sdk=%s\n",
                i, classId(w.cid).c_str(), static_cast<int>(w.cardinality),
                text(w.category, sizeof w.category).c_str(),
                text16(w.name, PClassInfo::kNameSize).c_str(), static_cast<unsigned>(w.classFlags),
                text(w.subCategories, sizeof w.subCategories).c_str(),
                text16(w.vendor, PClassInfoW::kVendorSize).c_str(),
                text16(w.version, PClassInfoW::kVersionSize).c_str(),
                text16(w.sdkVersion, PClassInfoW::kVersionSize).c_str());
    }
    IComponent* component = loaded.instance->component();
    // Covers all four pairs of audio/event and input/output; a bus whose info is refused prints
    // "refused" and the loop goes on with the next index.
    for (const MediaType media : {kAudio, kEvent}) {
        for (const BusDirection direction : {kInput, kOutput}) {
            const int32 count = component->getBusCount(media, direction);
            std::printf("buses media=%d direction=%d count=%d\n", static_cast<int>(media),
                        static_cast<int>(direction), static_cast<int>(count));
            for (int32 b = 0; b < count; ++b) {
                BusInfo bus{};
                if (component->getBusInfo(media, direction, b, bus) != kResultOk) {
                    std::printf("bus %d refused\n", static_cast<int>(b));
                    continue;
                }
                std::printf("bus %d channels=%d name=%s type=%d flags=%u\n", static_cast<int>(b),
                            static_cast<int>(bus.channelCount),
                            text16(bus.name, sizeof bus.name / sizeof bus.name[0]).c_str(),
                            static_cast<int>(bus.busType), static_cast<unsigned>(bus.flags));
            }
        }
    }
    // Everything printed is flushed before `loaded` is destroyed and the instance and module are
    // torn down.
    std::fflush(stdout);
    return 0;
}

int saveState(const std::string& bundle, const std::string& out)
{
    Loaded loaded;
    if (!load(bundle, loaded, true))
        return 1;
    bf::host::PluginInstance& instance = *loaded.instance;
    // Values that survive only if every bit is kept.
    const std::vector<std::pair<ParamID, double>> edits = {
        {0, 0.123456789}, {13, 1.0 / 3}, {54, 11.0 / 128}, {89, 45.0 / 128}, {141, 0.7071}};
    // All five edits go into one 128-frame block at sample offset 0, so the processor applies them
    // before the state is taken. The processor is then deactivated before getState.
    instance.setActive(true);
    auto block = instance.makeProcessBlock({.maxBlock = 128});
    for (auto [id, v] : edits)
        block->inputChanges().addChange(id, 0, v);
    // A failing block ends the run with 1 and prints nothing.
    if (block->process(128) != kResultOk)
        return 1;
    instance.setActive(false);
    bf::host::Bytes state;
    if (instance.getState(state) != kResultOk || !writeFile(out, state)) {
        std::fprintf(stderr, "compare_probe: cannot save the state to %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int loadState(const std::string& bundle, const std::string& in, const std::string& out)
{
    bf::host::Bytes state;
    // The input is read before the module is loaded, so a missing file fails without loading
    // anything.
    if (!readFile(in, state)) {
        std::fprintf(stderr, "compare_probe: cannot read %s\n", in.c_str());
        return 1;
    }
    Loaded loaded;
    if (!load(bundle, loaded, true))
        return 1;
    bf::host::PluginInstance& instance = *loaded.instance;
    if (instance.setState(state) != kResultOk) {
        std::fprintf(stderr, "compare_probe: the state of %s was refused\n", in.c_str());
        return 1;
    }
    IEditController* controller = instance.controller();
    // Prints each parameter by id with the 64 bits of its double value, e.g. 0.5 prints as
    // 3fe0000000000000, so only identical values give identical lines.
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        const double value = controller->getParamNormalized(info.id);
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        std::printf("param %u %016llx\n", static_cast<unsigned>(info.id),
                    static_cast<unsigned long long>(bits));
    }
    std::fflush(stdout);
    bf::host::Bytes again;
    if (instance.getState(again) != kResultOk || !writeFile(out, again)) {
        std::fprintf(stderr, "compare_probe: cannot save the state to %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// A WAV file as the tool writes it: the "fmt " fields, and the samples as floats.
struct Wave
{
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<double> samples;
};

uint32_t le(const uint8_t* p, int bytes)
{
    // Builds the value from the highest byte down, so the bytes 0x34 0x12 with `bytes` 2 give
    // 0x1234.
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool readWave(const std::string& path, Wave& wave)
{
    std::vector<uint8_t> b;
    // Needs at least the 12-byte RIFF header, with "RIFF" at offset 0 and "WAVE" at offset 8;
    // chunks then start at offset 12.
    if (!readFile(path, b) || b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const uint32_t size = le(b.data() + at + 4, 4);
        const uint8_t* body = b.data() + at + 8;
        // The declared size is checked against the bytes left before any of the body is read, so a
        // truncated chunk fails the whole file.
        if (size > b.size() - at - 8)
            return false;
        // Reads format at 0, channels at 2 and rate at 4, then skips byte rate and block align to
        // reach the bits at 14.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wave.format = static_cast<uint16_t>(le(body, 2));
            wave.channels = static_cast<uint16_t>(le(body + 2, 2));
            wave.rate = le(body + 4, 4);
            wave.bits = static_cast<uint16_t>(le(body + 14, 2));
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && haveFormat) {
            const int bytes = wave.bits / 8;
            // Only 16-, 24- and 32-bit samples are read; 8-bit data fails.
            if (bytes < 2 || bytes > 4)
                return false;
            // A trailing partial sample shorter than `bytes` is ignored.
            for (size_t i = 0; i + static_cast<size_t>(bytes) <= size; i += bytes) {
                const uint32_t v = le(body + i, bytes);
                // Format 3 is IEEE float in WAV, so the 32 bits are reinterpreted as a float
                // rather than scaled.
                if (wave.format == 3) {
                    float f = 0.0f;
                    std::memcpy(&f, &v, sizeof f);
                    wave.samples.push_back(f);
                } else {
                    // Moves the sample to the top of 32 bits so the signed cast carries its sign,
                    // then scales by 2^31. A 24-bit 0x800000 becomes 0x80000000, which gives -1.0.
                    const int shift = 32 - wave.bits;
                    wave.samples.push_back(static_cast<int32_t>(v << shift) / 2147483648.0);
                }
            }
            return true;
        }
        // Chunks are padded to an even length, so an odd size skips one more byte.
        at += 8 + size + (size & 1);
    }
    // Reached when no data chunk follows a fmt chunk.
    return false;
}

int compareWaves(const std::string& a, const std::string& b)
{
    Wave x, y;
    if (!readWave(a, x) || !readWave(b, y)) {
        std::fprintf(stderr, "compare_probe: cannot read %s or %s as WAV files\n", a.c_str(),
                     b.c_str());
        return 1;
    }
    // Any difference in format, channels, bits, rate or sample count ends the comparison before
    // any sample is looked at.
    if (x.format != y.format || x.channels != y.channels || x.bits != y.bits || x.rate != y.rate ||
        x.samples.size() != y.samples.size()) {
        std::printf("formats differ: %u/%u/%u/%u Hz, %zu samples against %u/%u/%u/%u Hz, %zu\n",
                    x.format, x.channels, x.bits, x.rate, x.samples.size(), y.format, y.channels,
                    y.bits, y.rate, y.samples.size());
        return 1;
    }
    double largest = 0.0;
    size_t differing = 0;
    // Keeps the largest absolute difference and counts every sample that differs at all.
    for (size_t i = 0; i < x.samples.size(); ++i) {
        const double d = std::fabs(x.samples[i] - y.samples[i]);
        largest = std::max(largest, d);
        differing += d != 0.0 ? 1 : 0;
    }
    std::printf("%zu samples, %zu differ, largest difference %.3g\n", x.samples.size(), differing,
                largest);
    // Passes when the largest difference is at most 1e-6, so files whose samples differ slightly
    // still pass while the count reports them.
    return largest <= 1e-6 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // With no arguments the verb is empty and falls through to the usage text. Each verb needs
    // exactly its own number of arguments.
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "describe" && argc == 3)
        return describe(argv[2]);
    if (verb == "save-state" && argc == 4)
        return saveState(argv[2], argv[3]);
    if (verb == "load-state" && argc == 5)
        return loadState(argv[2], argv[3], argv[4]);
    if (verb == "compare-wav" && argc == 4)
        return compareWaves(argv[2], argv[3]);
    std::fprintf(stderr, "usage: compare_probe describe|save-state|load-state|compare-wav ...\n");
    // Exit code 2 marks a usage error, apart from 1, which the verbs return when they fail.
    return 2;
}
