// viewhost: opens the plug-in's editor view in a real X11 window, the way a Linux host does
// (X11EmbedWindowID, an IPlugFrame offering the run loop), and can take screenshots and close
// and reopen the view. Progress goes to standard output, one line per event:
//   view W×H attached in T ms | mapped W×H window ID after T ms | screenshot FILE |
//   cycle N closed, registrations R | controller ... (--builtin) | host edits: ...
//
// The editor's preferences (language, scale) are written to a settings folder of its own,
// named to the plug-in by $BFORG_DEV_DIR and removed at the end.
#include "gui/EditorView.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/smartpointer.h"
#include "tools/viewhost/BuiltinController.h"
#include "tools/viewhost/DropStrip.h"
#include "tools/viewhost/HostRunLoop.h"
#include "tools/viewhost/HostWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

// The process exit status: 2 bad arguments, 3 no view, 4 attach failed, 5 no settings folder, no
// plug-in or no display.
enum ExitCode
{
    kOk = 0,
    kUsage = 2,
    kNoEditor = 3,
    kAttachFailed = 4,
    kNoHost = 5,
};

// atMs counts from the view's attach in each cycle, not from mapping.
struct Shot
{
    std::string path;
    int atMs = 0;
};

struct Options
{
    std::string bundle = BF_BUNDLE_PATH;
    bool builtin = false;
    std::vector<Shot> shots;
    int cycles = 1;
    // A negative value means parse() derives it from the screenshots.
    int quitAfterMs = -1;
    std::string language = "en";
    int scalePercent = 100;
    std::string page = "kit";
    // Left clicks and drags at unscaled editor positions, made one by one after the window
    // maps.
    struct Action
    {
        int x = 0, y = 0;
        int toX = 0, toY = 0;
        bool drag = false;
    };
    std::vector<Action> clicks;
    bool dropStrip = false;
};

// Value of the page parameter (55) for a main page; the settings page opens over the mixer.
bool pageValue(const std::string& page, float& value)
{
    // kit 0, mixer and settings 1, grooves 0.5. An unknown page returns false, which parse() turns
    // into a usage error.
    if (page == "kit")
        value = 0.f;
    else if (page == "mixer" || page == "settings")
        value = 1.f;
    else if (page == "grooves")
        value = 0.5f;
    else
        return false;
    return true;
}

// The settings button of the main pages, unscaled.
constexpr int kSettingsButtonX = 865;
constexpr int kSettingsButtonY = 556;
// Clicks start this long after the window mapped, one every kClickStepMs.
constexpr int kFirstClickMs = 300;
constexpr int kClickStepMs = 100;

// A settings folder for the editor's preferences, removed when viewhost ends.
class SettingsFolder
{
public:
    // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed. The
    // scale file holds for example "125 %".
    bool make(const Options& options)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bf-viewhost-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        path_ = pattern;
        std::ofstream(path_ + "/language.txt") << options.language;
        std::ofstream(path_ + "/ui_scaling.txt") << options.scalePercent << " %";
        // main() calls this before loading the plug-in, so the variable is set by the time the
        // plug-in runs.
        return setenv("BFORG_DEV_DIR", path_.c_str(), 1) == 0;
    }
    ~SettingsFolder()
    {
        // path_ is empty when make() failed before mkdtemp succeeded; then there is nothing to
        // remove.
        if (path_.empty())
            return;
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing in the destructor.
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: viewhost [--bundle PATH | --builtin] [--screenshot FILE --after MS]...\n"
                 "                [--cycles N] [--quit-after MS] [--language CODE]\n"
                 "                [--scale PERCENT] [--page kit|mixer|grooves|settings]\n"
                 "  --bundle PATH     the plug-in bundle (default: the one built with viewhost)\n"
                 "  --builtin         the editor linked into viewhost, with a printing controller\n"
                 "  --screenshot FILE write the window as PNG, --after MS after opening\n"
                 "  --cycles N        open and close the view N times (default 1)\n"
                 "  --quit-after MS   close the view MS after opening (default: 300 ms after the\n"
                 "                    last screenshot, or 1000 ms)\n"
                 "  --language CODE   the editor's language: en de fr it es pt (default en)\n"
                 "  --scale PERCENT   the editor's scale: 80 100 125 150 175 200 (default 100)\n"
                 "  --page PAGE       the page shown (default kit)\n"
                 "  --click X,Y       a left click at an unscaled editor position after the\n"
                 "                    window maps (repeatable; before --page settings's own)\n"
                 "  --drag X,Y,X2,Y2  a left-button drag from X,Y to X2,Y2 (unscaled; repeatable,\n"
                 "                    in turn with the clicks)\n"
                 "  --drop-strip      a MIDI track window of the host below the view, served by\n"
                 "                    the same loop, that takes files dragged onto it and prints\n"
                 "                    'dropped NAME: N bars, B bytes, track \"T\"'; screenshots\n"
                 "                    also write it as FILE-strip.png\n");
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the final else, which
        // reports a usage error.
        const bool hasValue = i + 1 < argc;
        if (arg == "--builtin") {
            options.builtin = true;
        } else if (arg == "--bundle" && hasValue) {
            options.bundle = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            // Each screenshot starts at 0 ms; a following --after sets its time. An --after before
            // any --screenshot is a usage error.
            options.shots.push_back({argv[++i], 0});
        } else if (arg == "--after" && hasValue && !options.shots.empty()) {
            options.shots.back().atMs = std::atoi(argv[++i]);
        } else if (arg == "--cycles" && hasValue) {
            // Fewer than one cycle is raised to one.
            options.cycles = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--quit-after" && hasValue) {
            options.quitAfterMs = std::atoi(argv[++i]);
        } else if (arg == "--language" && hasValue) {
            options.language = argv[++i];
        } else if (arg == "--scale" && hasValue) {
            options.scalePercent = std::atoi(argv[++i]);
        } else if (arg == "--page" && hasValue) {
            options.page = argv[++i];
            float ignored = 0;
            // The page is checked here, so ViewSource::open can ignore pageValue's result.
            if (!pageValue(options.page, ignored))
                return false;
        } else if (arg == "--click" && hasValue) {
            int x = 0;
            int y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2)
                return false;
            // A click is stored as an Action whose end is its start.
            options.clicks.push_back({x, y, x, y, false});
        } else if (arg == "--drop-strip") {
            options.dropStrip = true;
        } else if (arg == "--drag" && hasValue) {
            Options::Action drag;
            drag.drag = true;
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &drag.x, &drag.y, &drag.toX, &drag.toY) != 4)
                return false;
            options.clicks.push_back(drag);
        } else {
            return false;
        }
    }
    // The settings button's click is appended after all user actions, so it runs last.
    if (options.page == "settings")
        options.clicks.push_back(
            {kSettingsButtonX, kSettingsButtonY, kSettingsButtonX, kSettingsButtonY, false});
    // Defaults to 300 ms after the latest screenshot, but never before 1000 ms. For example, shots
    // at 200 and 1500 give 1800; no shots give 1000.
    if (options.quitAfterMs < 0) {
        int last = 700;
        for (const Shot& shot : options.shots)
            last = std::max(last, shot.atMs);
        options.quitAfterMs = last + 300;
    }
    return true;
}

// Where views come from: the bundle's controller, or the editor linked in.
class ViewSource
{
public:
    bool open(const Options& options)
    {
        // The page value goes to the built-in controller here and, for a bundle, to the plug-in's
        // controller below.
        float page = 0;
        pageValue(options.page, page);
        builtin_.page = page;
        if (options.builtin)
            return true;
        std::string error;
        module_ = bf::host::Module::load(options.bundle, error);
        if (!module_) {
            std::fprintf(stderr, "viewhost: %s\n", error.c_str());
            return false;
        }
        context_ = bf::host::HostContext::make("viewhost");
        instance_ = bf::host::PluginInstance::create(*module_, *context_, error);
        if (!instance_ || instance_->controller() == nullptr) {
            std::fprintf(stderr, "viewhost: %s\n", error.empty() ? "no controller" : error.c_str());
            return false;
        }
        // Set up and activated as a host does before it shows the window: the processor reads
        // its kit then (or reports that there is none, which the editor shows as a notice).
        instance_->setupProcessing(48000.0, 512);
        instance_->setActive(true);
        // Set after activation, so the editor opens on the requested page.
        instance_->controller()->setParamNormalized(bf::viewhost::BuiltinController::kPageParameter,
                                                    page);
        return true;
    }
    IPtr<IPlugView> createView()
    {
        // Without an instance the built-in editor is used. owned() adopts the returned reference
        // without adding another.
        if (!instance_)
            return owned(bf::createEditorView(builtin_));
        // May return null, which main() reports as "no editor view".
        return owned(instance_->controller()->createView("editor"));
    }
    void report() const
    {
        if (!instance_)
            return;
        using Kind = bf::host::HandlerCall::Kind;
        const auto& handler = instance_->handler();
        std::printf("host edits: begin %d perform %d end %d\n", handler.count(Kind::beginEdit),
                    handler.count(Kind::performEdit), handler.count(Kind::endEdit));
    }
    ~ViewSource()
    {
        // The instance goes before the module whose code it runs.
        instance_.reset();
        module_.reset();
    }

private:
    bf::viewhost::BuiltinController builtin_;
    std::unique_ptr<bf::host::Module> module_;
    IPtr<bf::host::HostContext> context_;
    std::unique_ptr<bf::host::PluginInstance> instance_;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return kUsage;
    }
    // Made before the view source, so the plug-in sees BFORG_DEV_DIR. Declared first, it is
    // destroyed last.
    SettingsFolder settings;
    if (!settings.make(options)) {
        std::fprintf(stderr, "viewhost: cannot make a settings folder\n");
        return kNoHost;
    }
    ViewSource source;
    if (!source.open(options))
        return kNoHost;
    bf::viewhost::HostRunLoop loop;
    // The initial size is replaced by the view's size in each cycle.
    bf::viewhost::HostWindow window(loop, 945, 582);
    if (!window.ok()) {
        std::fprintf(stderr, "viewhost: cannot open the display\n");
        return kNoHost;
    }

    // Created at most once, in the first cycle, and kept across later cycles.
    std::unique_ptr<bf::viewhost::DropStrip> strip;

    for (int cycle = 1; cycle <= options.cycles; ++cycle) {
        IPtr<IPlugView> view = source.createView();
        if (!view) {
            std::printf("no editor view\n");
            return kNoEditor;
        }
        ViewRect size;
        view->getSize(&size);
        // Also counts as a resize request and calls the view's onSize before it is attached.
        window.resizeView(view, &size);  // as hosts do: the window takes the view's size
        if (options.dropStrip && !strip) {
            // The track lies below the editor's window, as wide as it.
            strip = std::make_unique<bf::viewhost::DropStrip>(
                window.connection(), 0, size.getHeight() + 20, size.getWidth());
            strip->setLoop(&loop);
            // From now on every event of the host's connection goes to the strip.
            window.onEvent = [&strip](const xcb_generic_event_t* event) { strip->handle(event); };
            window.onResized = [&strip](int width, int height) {
                strip->place(0, height + 20, width);
            };
        }
        // The frame is set before attached(), so the view can find the run loop while attaching.
        view->setFrame(&window);
        const auto openStart = std::chrono::steady_clock::now();
        // The attach time covers only attached(); the map time below is measured from the same
        // start.
        if (view->attached(window.parentHandle(), kPlatformTypeX11EmbedWindowID) != kResultTrue) {
            std::printf("attach failed\n");
            view->setFrame(nullptr);
            return kAttachFailed;
        }
        const std::chrono::duration<double, std::milli> openTime =
            std::chrono::steady_clock::now() - openStart;
        std::printf("view %dx%d attached in %.2f ms\n", size.getWidth(), size.getHeight(),
                    openTime.count());
        std::fflush(stdout);

        bool mapped = false;
        size_t nextClick = 0;
        int mappedAt = 0;
        size_t nextShot = 0;
        // Each cycle takes the screenshots from a sorted copy, in time order.
        std::vector<Shot> shots = options.shots;
        std::sort(shots.begin(), shots.end(),
                  [](const Shot& a, const Shot& b) { return a.atMs < b.atMs; });
        int elapsed = 0;
        // The loop runs in 10 ms slices, and elapsed adds the nominal 10 ms per slice, not
        // measured time.
        const int step = 10;
        while (elapsed < options.quitAfterMs) {
            loop.runFor(step);
            elapsed += step;
            if (!mapped) {
                // Mapping is found by polling the child's state once per slice.
                const auto child = window.child();
                if (child.viewable) {
                    mapped = true;
                    mappedAt = elapsed;
                    // The wait before mapping is not counted as a loop gap.
                    loop.resetGap();
                    const std::chrono::duration<double, std::milli> mapTime =
                        std::chrono::steady_clock::now() - openStart;
                    std::printf("mapped %dx%d window 0x%x after %.0f ms\n", child.width,
                                child.height, window.window(), mapTime.count());
                    std::fflush(stdout);
                }
            }
            // At most one action per slice: action n runs at mappedAt + 300 + n * 100 ms, so the
            // third (n = 2) runs at mappedAt + 500.
            if (mapped && nextClick < options.clicks.size() &&
                elapsed >= mappedAt + kFirstClickMs + static_cast<int>(nextClick) * kClickStepMs) {
                // Unscaled positions are scaled for the editor. For example, 865 at 125 % becomes
                // 1081.
                const double scale = options.scalePercent / 100.0;
                const Options::Action& a = options.clicks[nextClick++];
                const auto px = [&](int v) { return static_cast<int>(v * scale); };
                if (a.drag)
                    window.drag(px(a.x), px(a.y), px(a.toX), px(a.toY));
                else
                    window.click(px(a.x), px(a.y));
            }
            // All screenshots that are due are taken in the same slice. Their times count from the
            // attach, not from mapping.
            while (nextShot < shots.size() && shots[nextShot].atMs <= elapsed) {
                const bool ok = window.screenshot(shots[nextShot].path);
                std::printf("screenshot %s%s\n", shots[nextShot].path.c_str(), ok ? "" : " failed");
                if (strip) {
                    std::string path = shots[nextShot].path;
                    // "shot.png" becomes "shot-strip.png"; other names get "-strip.png" appended.
                    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
                        path.resize(path.size() - 4);
                    path += "-strip.png";
                    std::printf("screenshot %s%s\n", path.c_str(),
                                strip->screenshot(path) ? "" : " failed");
                }
                std::fflush(stdout);
                ++nextShot;
                // The host's own screenshot is no pause of the plug-in's.
                loop.resetGap();
            }
        }
        // The view is removed before its frame is cleared and it is released. The registrations
        // printed are what the plug-in still holds after that.
        view->removed();
        view->setFrame(nullptr);
        view = nullptr;
        std::printf("cycle %d closed, registrations %zu\n", cycle, loop.registrations());
        // How long the host's loop ever waited for a callback (the plug-in's included).
        std::printf("longest loop gap %.1f ms\n", loop.longestGapMs());
        std::fflush(stdout);
    }
    // Prints the host edit counts only for a bundle; built-in mode prints nothing.
    source.report();
    return kOk;
}
