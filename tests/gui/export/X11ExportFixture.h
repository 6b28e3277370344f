#pragma once
// A 600 × 400 plug-in frame with one row view and the editor's exporter, embedded in a window
// of the host's own X connection on an Xvfb of the test's own and served by a PollRunLoop, as
// a Linux host runs a plug-in's window. Skipped without Xvfb or xdotool.
#include "ExportSupport.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/Frame.h"
#include "tests/gui/PollRunLoop.h"
#include "tests/gui/XvfbServer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace bf::test {

class X11ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!xvfb.start(why))
            GTEST_SKIP() << why;
        if (!haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
        host = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(host));
        screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
        parent = window(0, 0, 600, 400);

        frame = new CFrame(CRect(0, 0, 600, 400), nullptr);
        row = new CView(CRect(20, 40, 300, 60));
        frame->addView(row);
        PlatformFrameConfig config;
        config.runLoop = &loop;
        ASSERT_TRUE(frame->open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
                                PlatformType::kX11EmbedWindowID, &config));
        loop.runFor(300);
        exporter = std::make_unique<CGuiMidiExporter>(frame, world.store, &world.library);
    }
    void TearDown() override
    {
        exporter.reset();
        if (frame != nullptr)
            frame->close();
        if (host != nullptr)
            xcb_disconnect(host);
        xvfb.stop();
    }

    // A mapped top-level window of the host at x, y (no window manager places it).
    xcb_window_t window(int x, int y, int width, int height)
    {
        const xcb_window_t w = xcb_generate_id(host);
        const uint32_t values[] = {1};
        xcb_create_window(host, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(host, w);
        xcb_flush(host);
        return w;
    }
    static MidiExportRequest item(int32_t groove)
    {
        MidiExportRequest r;
        r.slot = GrooveFixture::grooveSlot(groove);
        return r;
    }

    ExportWorld world;
    XvfbServer xvfb;
    xcb_connection_t* host = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t parent = 0;
    PollRunLoop loop;
    CFrame* frame = nullptr;
    CView* row = nullptr;
    std::unique_ptr<CGuiMidiExporter> exporter;
};

}  // namespace bf::test
