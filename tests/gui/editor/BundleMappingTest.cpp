// The mapping panels with the plug-in's code linked in: the controller's own view attached
// headless, the processor rendering a one-piece development kit (a kick on note 36) and
// learning from the MIDI that reaches its event input while the settings page is open.
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "tests/gui/editor/BundleEditorFixture.h"
#include "tests/support/DevelopmentFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace bf::test {
namespace {

using namespace Steinberg;

constexpr int32_t kKickAlt1Box = 297 + 17;
constexpr int32_t kKickAlt1Param = 89 + 17;
// A note the kit's default mapping leaves free.
constexpr int16 kFreeNote = 70;

class BundleMappingTest : public BundleEditorFixture
{
protected:
    void prepareFolder() override
    {
        std::ofstream(folder.path() + "/dont_show_saving_warning.txt") << "1";
        std::filesystem::create_directory(folder.path() + "/Documents");
    }
    // Runs `n` blocks (the first with the edits and events queued so far), then lets the
    // editor take the processor's reports; returns the loudest sample.
    float run(int n = 1)
    {
        const float peak = renderBlocks(n);
        ticks(2);
        return peak;
    }
    float playNote(int16 note)
    {
        block->inputEvents().addNoteOn(0, 0, note, 1.0f);
        return run(4);
    }
    void rest()
    {
        for (int i = 0; i < 40; ++i)
            run();
    }
    // A control's centre in window pixels.
    CPoint at(int32_t index) const
    {
        CView* v = gui->control(index);
        const CRect& r = v->getViewSize();
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        v->localToFrame(p);
        return p;
    }
    void click(int32_t index) { frame->click(at(index)); }
    // The settings panel menu: 0 mapping, 1 e-drums.
    void showPanel(int k)
    {
        frame->click(at(177) + CPoint(0, 26 * k));
        ticks(1);
    }
    float param(int32_t id) const
    {
        return static_cast<float>(instance->controller()->getParamNormalized(id));
    }
    std::vector<float> mappingValues() const
    {
        std::vector<float> values;
        for (int32_t id = 89; id <= 139; ++id)
            values.push_back(param(id));
        for (int32_t id = 153; id <= 166; ++id)
            values.push_back(param(id));
        return values;
    }
    void openSettingsLearning()
    {
        click(160);
        ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
        click(176);  // MIDI learn on
        ASSERT_GT(param(143), 0.5f);
        run();
    }

    // Documents inside the scratch folder: the editor makes its preset folder there.
    ScopedEnv home{"HOME", folder.path().c_str()};
    ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    ScopedEnv documents{"XDG_DOCUMENTS_DIR", (folder.path() + "/Documents").c_str()};
};

TEST_F(BundleMappingTest, ALearnedNoteLandsInTheSelectedSlotAndPlaysItsPiece)
{
    ASSERT_EQ(playNote(kFreeNote), 0.f);
    openSettingsLearning();
    click(kKickAlt1Box);
    EXPECT_EQ(gui->getSelectedSlot(), kKickAlt1Box);
    playNote(kFreeNote);
    EXPECT_FLOAT_EQ(param(kKickAlt1Param), (kFreeNote + 1) / 128.f);
    EXPECT_FLOAT_EQ(dynamic_cast<CControl*>(gui->control(kKickAlt1Box))->getValue(),
                    (kFreeNote + 1) / 128.f);
    // The slot lights up for a moment.
    EXPECT_EQ(dynamic_cast<CControl*>(gui->control(348 + 17))->getValue(), 1.f);
    ticks(4);
    EXPECT_EQ(dynamic_cast<CControl*>(gui->control(348 + 17))->getValue(), 0.f);

    click(167);
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    click(160);  // reopened and closed again: the learned note stays
    click(167);
    ticks(1);
    rest();
    EXPECT_GT(playNote(kFreeNote), 0.f);
    EXPECT_FLOAT_EQ(param(kKickAlt1Param), (kFreeNote + 1) / 128.f);
}

TEST_F(BundleMappingTest, OkWhileALearnIsPendingClosesAndLearnsNoMore)
{
    openSettingsLearning();
    click(kKickAlt1Box);
    click(167);
    ticks(1);
    ASSERT_EQ(gui->modalPage(), -1);
    const float before = param(kKickAlt1Param);
    playNote(kFreeNote);
    EXPECT_EQ(param(kKickAlt1Param), before);
    EXPECT_EQ(playNote(kFreeNote), 0.f);
}

TEST_F(BundleMappingTest, ControllersAndPressureOnEveryChannelWhileLearning)
{
    openSettingsLearning();
    // Pressure and then each limit box as the target in turn.
    for (int32_t box : {204, 193, 198, 209, kKickAlt1Box}) {
        SCOPED_TRACE(box);
        showPanel(box == kKickAlt1Box ? 0 : 1);
        click(box);
        for (int16 channel = 0; channel < 16; ++channel) {
            for (uint32 number : {0u, 4u, 64u, 127u})
                block->inputChanges().addChange(215 + channel * 130 + number, 0,
                                                (channel * 8 + number % 8) / 127.0);
            block->inputEvents().addPolyPressure(0, channel, 49, 0.9f);
            block->inputEvents().addPolyPressure(0, channel, 127, 1.0f);
        }
        run(2);
        for (float v : mappingValues())
            EXPECT_TRUE(std::isfinite(v) && v >= 0.f && v <= 1.f);
    }
    // The page still answers: OK closes it.
    click(167);
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    rest();
    EXPECT_GT(playNote(36), 0.f);
}

TEST_F(BundleMappingTest, SaveClearLoadGivesBackTheMappingAndTheEdrumValues)
{
    click(160);
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    const std::string presets = gui->getMappingPresetFolder();
    ASSERT_EQ(presets.rfind(folder.path(), 0), 0u) << presets;
    ASSERT_TRUE(std::filesystem::is_directory(presets));
    // Values of the user's own, edited with the mouse: Kick ALT1 up one note, and the pedal
    // controller number up two.
    click(kKickAlt1Box);
    click(399 + 17);
    showPanel(1);
    click(188);
    click(190);
    click(190);
    run();
    const std::vector<float> before = mappingValues();
    EXPECT_FLOAT_EQ(before[17], 35.f / 128.f);
    EXPECT_FLOAT_EQ(before[51 + 1], 6.f / 128.f);

    frame->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& p) {
        p = {presets + "mine"};
        return true;
    });
    click(171);
    frame->advanceTime(1);  // the chooser ends
    ASSERT_TRUE(std::filesystem::exists(presets + "mine.BFGmap"));

    showPanel(0);
    click(169);
    click(173);
    run(2);
    EXPECT_EQ(param(89), 0.f);
    EXPECT_NE(mappingValues(), before);

    frame->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& p) {
        p = {presets + "mine.BFGmap"};
        return true;
    });
    click(172);
    frame->advanceTime(1);  // the chooser ends
    EXPECT_EQ(mappingValues(), before);
    // The processor has them too: the kick plays from note 36 again.
    run();
    rest();
    EXPECT_GT(playNote(36), 0.f);
}

}  // namespace
}  // namespace bf::test
