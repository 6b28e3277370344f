// dialogshots: review pictures of the editor's settings page, dialogs, notices, first-run
// screen and about box, drawn by the editor linked in on a headless frame (the same drawing
// code as a window) with the real pictures and fonts. Each state is reached the way the
// editor reaches it: buttons are clicked where they can be, the processor's reports are
// delivered for the notices, and the two mapping warnings (which need a mapping that fails its
// check) are shown as the check shows them.
//
// usage: dialogshots OUTDIR [LANGUAGE...] [--scale PERCENT]
// Writes OUTDIR/<state>-<language>-<scale>.png and lists each file on standard output.
#include "engine/ParameterTable.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/widgets/Led.h"
#include "pluginterfaces/base/smartpointer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

namespace fs = std::filesystem;

// A controller that keeps parameter values and otherwise does nothing.
class QuietController final : public bf::IEditorController
{
public:
    QuietController()
    {
        for (int32_t p = 0; p < bf::kNumParameters; ++p)
            values[static_cast<size_t>(p)] = bf::kParameterTable[p].defaultValue;
    }
    void sendData(int32_t, const uint8_t*, int32_t) override {}
    void sendCommand(int32_t, float) override {}
    void sendParameter(int32_t id, float value) override { set(id, value); }
    void setParameterNotify(int32_t id, float value) override { set(id, value); }
    float getParameter(int32_t id) override
    {
        return id >= 0 && id < bf::kNumParameters ? values[static_cast<size_t>(id)] : 0.f;
    }
    void getParameterDisplay(int32_t id, char* text, size_t size) override
    {
        std::snprintf(text, size, "%.2f", static_cast<double>(getParameter(id)));
    }
    void beginEdit(int32_t) override {}
    void endEdit(int32_t) override {}
    void sendSimpleMessage(const char*) override {}
    int32_t knobMode() override { return 2; }
    void editorAttached(bf::IEditorListener*) override {}
    void editorRemoved(bf::IEditorListener*) override {}
    void editorIdle() override {}
    void setEditorViewSwitch(bool) override {}
    bool hostIsAuWrapper() const override { return false; }

private:
    void set(int32_t id, float value)
    {
        if (id >= 0 && id < bf::kNumParameters)
            values[static_cast<size_t>(id)] = value;
    }
    std::vector<float> values = std::vector<float>(static_cast<size_t>(bf::kNumParameters));
};

// A host frame that takes every size the editor asks for.
class AcceptingPlugFrame final : public IPlugFrame
{
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        view->onSize(newSize);
        return kResultTrue;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class Shots
{
public:
    Shots(std::string outDir, int scale) : out_(std::move(outDir)), scale_(scale) {}

    // One editor on a settings folder of its own holding `languageFile` (nothing: none).
    // `prepare` runs before the window opens, `act` after; then the picture is written.
    bool shot(const std::string& name, const std::string& language, const char* languageFile,
              const std::function<void(bf::CGui&)>& prepare,
              const std::function<void(bf::CGui&, bf::HeadlessFrame&)>& act,
              const std::string& documentsFile = "")
    {
        const fs::path base = fs::temp_directory_path() / ("bf-dialogshots-" + name);
        std::error_code ignored;
        fs::remove_all(base, ignored);
        fs::create_directories(base / "documents");
        bf::SettingsFolders folders;
        folders.documentsFolder = (base / "documents").string() + "/";
        if (documentsFile.empty()) {
            fs::create_directories(base / "settings");
            folders.developerFolder = (base / "settings").string() + "/";
            if (languageFile != nullptr)
                std::ofstream(base / "settings" / "language.txt") << languageFile;
            std::ofstream(base / "settings" / "ui_scaling.txt") << scale_ << " %";
        } else {
            // A documents folder where the settings folder cannot be made.
            std::ofstream(base / "documents" / documentsFile) << "x";
        }
        bool ok = false;
        {
            QuietController controller;
            controller.setParameterNotify(55, 1.f);  // the mixer page behind
            AcceptingPlugFrame plugFrame;
            IPtr<bf::CGui> gui =
                Steinberg::owned(new bf::CGui(&controller, bf::SettingsStore(folders)));
            gui->setFrame(&plugFrame);
            prepare(*gui);
            if (gui->attached(nullptr, bf::kPlatformTypeHeadless) == kResultTrue) {
                bf::HeadlessFrame* host = bf::HeadlessFrame::of(gui->getFrame());
                act(*gui, *host);
                host->advanceTime(20);
                host->renderAll();
                const std::string file =
                    out_ + "/" + name + "-" + language + "-" + std::to_string(scale_) + ".png";
                ok = host->writePng(file);
                std::printf("%s%s\n", file.c_str(), ok ? "" : " failed");
                gui->removed();
            }
            gui->setFrame(nullptr);
        }
        fs::remove_all(base, ignored);
        return ok;
    }

    // The window position of a control's centre, moved by `offset` editor pixels.
    bf::CPoint at(bf::CGui& gui, int32_t index, bf::CPoint offset = {}) const
    {
        bf::CView* view = gui.control(index);
        const bf::CRect& r = view->getViewSize();
        bf::CPoint p((r.left + r.right) / 2 + offset.x, (r.top + r.bottom) / 2 + offset.y);
        view->localToFrame(p);
        const double zoom = gui.getFrame()->getZoom();
        return bf::CPoint(p.x * zoom, p.y * zoom);
    }

private:
    std::string out_;
    int scale_;
};

const char* const kLanguages[] = {"en", "de", "fr", "it", "es", "pt"};

// The flag segment of a language (EN, DE, FR, ES, PT, IT).
int32_t flagOf(const std::string& language)
{
    const char* flags[] = {"en", "de", "fr", "es", "pt", "it"};
    for (int32_t k = 0; k < 6; ++k)
        if (language == flags[k])
            return k;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialogshots OUTDIR [LANGUAGE...] [--scale PERCENT]\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<std::string> languages;
    int scale = 100;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else
            languages.push_back(arg);
    }
    if (languages.empty())
        languages.assign(std::begin(kLanguages), std::end(kLanguages));
    fs::create_directories(out);
    Shots shots(out, scale);
    using bf::CGui;
    using bf::HeadlessFrame;
    auto nothing = [](CGui&) {};
    int failures = 0;
    for (const std::string& lang : languages) {
        const char* code = lang.c_str();
        auto run = [&](const std::string& name,
                       const std::function<void(CGui&, HeadlessFrame&)>& act) {
            failures += shots.shot(name, lang, code, nothing, act) ? 0 : 1;
        };
        auto openSettings = [&](CGui& gui, HeadlessFrame& host) { host.click(shots.at(gui, 160)); };
        auto settingsPanel = [&](int32_t k) {
            return [&, k](CGui& gui, HeadlessFrame& host) {
                openSettings(gui, host);
                host.click(shots.at(gui, 22));  // the saving notice's OK
                host.click(shots.at(gui, 177, bf::CPoint(0, 26 * k)));
                host.advanceTime(10);
            };
        };
        run("settings-saving-notice", openSettings);
        run("settings-mapping", settingsPanel(0));
        run("settings-edrums", settingsPanel(1));
        run("settings-preferences", settingsPanel(2));
        run("settings-language", settingsPanel(3));
        run("dialog-clear-mapping", [&](CGui& gui, HeadlessFrame& host) {
            settingsPanel(0)(gui, host);
            host.click(shots.at(gui, 169));
        });
        run("dialog-reset-mapping", [&](CGui& gui, HeadlessFrame& host) {
            settingsPanel(0)(gui, host);
            host.click(shots.at(gui, 170));
        });
        for (const auto& [name, dialog] :
             {std::pair{"dialog-remove-note", 4}, std::pair{"dialog-main-notes-empty", 6},
              std::pair{"dialog-note-assigned", 9}}) {
            run(name, [&, dialog](CGui& gui, HeadlessFrame& host) {
                settingsPanel(0)(gui, host);
                if (dialog == 9)
                    gui.control(244)->setVisible(true);
                gui.showInSettings(dialog);
            });
        }
        for (const auto& [name, message] :
             {std::pair{"notice-content-missing", 174}, std::pair{"notice-content-wrong", 175},
              std::pair{"notice-samplerate-low", 177}}) {
            failures +=
                shots.shot(
                    name, lang, code, [message](CGui& gui) { gui.onProcessorValue(message, 1.f); },
                    [](CGui&, HeadlessFrame&) {})
                    ? 0
                    : 1;
        }
        run("about", [&](CGui& gui, HeadlessFrame& host) { host.click(shots.at(gui, 155)); });
        // The first-run screen: as it opens, and with this language's flag chosen; then with
        // the notice of a settings folder that cannot be written.
        const int32_t flag = flagOf(lang);
        auto chooseFlag = [&, flag](CGui& gui, HeadlessFrame& host) {
            host.click(shots.at(gui, 1, bf::CPoint(146 * flag, 0)));
        };
        if (lang == languages.front())
            failures +=
                shots.shot("first-run", "none", nullptr, nothing, [](CGui&, HeadlessFrame&) {}) ? 0
                                                                                                : 1;
        failures += shots.shot("first-run-chosen", lang, nullptr, nothing, chooseFlag) ? 0 : 1;
        failures += shots.shot(
                        "first-run-no-write-access", lang, nullptr, nothing,
                        [&](CGui& gui, HeadlessFrame&) {
                            if (auto* flags = dynamic_cast<bf::CLed*>(gui.control(1)))
                                flags->childSelected(flag);
                        },
                        "QUILL_AUDIO")
                        ? 0
                        : 1;
    }
    return failures == 0 ? 0 : 1;
}
