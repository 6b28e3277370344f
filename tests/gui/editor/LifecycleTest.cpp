// Opening and closing the window, page choice, notices, the processor's values.
#include "grooves/GrooveExport.h"
#include "gui/editor/GuiExport.h"
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace bf::test {
namespace {

using Call = FakeEditorController::Call;

class LifecycleTest : public EditorTest
{};

TEST_F(LifecycleTest, OpenAndCloseReportTheWindowToTheProcessor)
{
    // The window is built here; every check below runs against the freshly opened editor.
    open();
    EXPECT_TRUE(gui->isUiOpen());
    // commands(id) holds only the calls made for that id, so exactly one call, with 1, means
    // opening reported the window once and nothing else used command 214.
    EXPECT_EQ(commands(214), std::vector<Call>({{"sendCommand", 214, 1.f}}));
    // The flashes wait for hits; the scaling file exists from the first open on.
    for (int32_t k = 0; k < 16; ++k)
        EXPECT_FALSE(gui->control(31 + k)->isVisible()) << k;
    // The file already holds the default scale right after the first open, before any scale has
    // been chosen.
    EXPECT_EQ(settings.read("ui_scaling.txt"), "100 %");
    gui->removed();
    EXPECT_FALSE(gui->isUiOpen());
    // Closing tears the controls down with the window, so a lookup by index finds nothing
    // afterwards.
    EXPECT_EQ(gui->control(48), nullptr);
    // back() is used because the list still holds the 1 sent at opening; the newest entry must be
    // the 0 sent at closing.
    EXPECT_EQ(commands(214).back(), (Call{"sendCommand", 214, 0.f}));
    EXPECT_EQ(commands(180), std::vector<Call>({{"sendCommand", 180, 0.f}}));
    // Reopening builds everything again; the parameter lists do not grow.
    for (int cycle = 0; cycle < 3; ++cycle) {
        open();
        // ASSERT stops the cycle at once: if a reopen failed to rebuild control 48, removed()
        // would run on a half-built editor.
        ASSERT_NE(gui->control(48), nullptr);
        gui->removed();
    }
}

TEST_F(LifecycleTest, AFrameThatCannotOpenBuildsNothing)
{
    // The editor is made but not opened, so the failing open below is the only attempt to build a
    // frame.
    makeEditor();
    // An X11 window needs the host's run loop.
    EXPECT_FALSE(gui->openEditor(nullptr, PlatformType::kX11EmbedWindowID));
    // A refused open leaves no frame, no controls and no open flag behind.
    EXPECT_EQ(gui->getFrame(), nullptr);
    EXPECT_EQ(gui->control(48), nullptr);
    EXPECT_FALSE(gui->isUiOpen());
}

TEST_F(LifecycleTest, TheMainPageComesFromParameter55)
{
    // Each case pairs a value of parameter 55 with the page expected at opening. Values up to 0.29
    // give page 11, 0.35 to 0.5 give page 12 and 0.7 and above give page 10, so the two thresholds
    // lie between those pairs. NaN lands on page 12.
    const struct
    {
        float value;
        int32_t page;
    } cases[] = {{0.f, 11},  {0.29f, 11}, {0.35f, 12},        {0.5f, 12},
                 {0.7f, 10}, {1.f, 10},   {std::nanf(""), 12}};
    for (const auto& c : cases) {
        // The value is set before open() because the page is chosen from the controller when the
        // window is built.
        controller.values[55] = c.value;
        open();
        EXPECT_EQ(gui->getCurrentPage(), c.page) << c.value;
        // The chosen page must hang directly under the frame, not merely be recorded as current.
        EXPECT_EQ(gui->page(c.page)->getParentView(), gui->getFrame());
        gui->removed();
    }
}

TEST_F(LifecycleTest, NoticesReportedBeforeOpeningQueueBehindEachOther)
{
    makeEditor();
    // Both notices arrive while the window is closed: 174 at 0 raises the content notice and 177
    // at 1 raises the sample-rate notice.
    gui->onProcessorValue(174, 0.f);
    gui->onProcessorValue(177, 1.f);
    // While closed only the flags are kept.
    gui->onProcessorValue(172, 3.f / 128.f);
    open();
    // The first notice reported is shown first, and the second waits in the queue, hence a pending
    // count of one.
    EXPECT_EQ(gui->modalPage(), CGui::kPageContentMissing);
    EXPECT_EQ(gui->pendingModalCount(), 1);
    // Control 34 would be the flash for that value, but a hit reported while closed lights nothing
    // after opening.
    EXPECT_FALSE(gui->control(34)->isVisible());
    // The notice's link opens the content file's help page.
    host->click(centreOf(159));
    ASSERT_EQ(host->openedUrls().size(), 1u);
    EXPECT_TRUE(host->openedUrls()[0].ends_with("/Resources/help/index.html#content_file"))
        << host->openedUrls()[0];
    // Control 158 dismisses the shown notice, so the queued sample-rate notice takes its place and
    // command 186 goes out once.
    host->click(centreOf(158));
    EXPECT_EQ(gui->modalPage(), CGui::kPageSampleRateLow);
    EXPECT_EQ(commands(186).size(), 1u);
    // A normal sample rate takes the notice away.
    gui->onProcessorValue(177, 0.f);
    EXPECT_EQ(gui->modalPage(), -1);
}

TEST_F(LifecycleTest, GlobalOnHidesTheChannelButtonsButNotTheMaster)
{
    open();
    // Parameter 70 at 0 hides the thirteen channel buttons 74 to 86, while the master at 87 stays
    // visible.
    gui->parameterChanged(70, 0.f);
    for (int32_t c = 74; c <= 86; ++c)
        EXPECT_FALSE(gui->control(c)->isVisible()) << c;
    EXPECT_TRUE(gui->control(87)->isVisible());
    gui->parameterChanged(70, 1.f);
    for (int32_t c = 74; c <= 86; ++c)
        EXPECT_TRUE(gui->control(c)->isVisible()) << c;
}

TEST_F(LifecycleTest, HitFlashesShowTheirPieceForTenTicks)
{
    open();
    // 19/128 lights control 34, the fourth of the flashes 31 to 46.
    gui->onProcessorValue(172, 19.f / 128.f);
    EXPECT_TRUE(gui->control(34)->isVisible());
    // None of these values may light another flash: 16/128, 17/128, a negative value, NaN and
    // infinity are all ignored, so the count below stays at one.
    for (float ignored :
         {16.f / 128.f, 17.f / 128.f, -1.f, std::nanf(""), std::numeric_limits<float>::infinity()})
        gui->onProcessorValue(172, ignored);
    int shown = 0;
    for (int32_t k = 0; k < 16; ++k)
        shown += gui->control(31 + k)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // Nine ticks leave the flash up; the tenth takes it down.
    ticks(9);
    EXPECT_TRUE(gui->control(34)->isVisible());
    ticks(1);
    EXPECT_FALSE(gui->control(34)->isVisible());
}

TEST_F(LifecycleTest, HitLightsLightTheChannelAndTheMaster)
{
    open();
    auto* snare = dynamic_cast<CLed*>(gui->control(75));
    auto* master = dynamic_cast<CLed*>(gui->control(87));
    // 13/128, a negative value and NaN light no channel, so only the 1/128 that follows decides
    // which lights go on.
    for (float ignored : {13.f / 128.f, -1.f, std::nanf("")})
        gui->onProcessorValue(171, ignored);
    // 1/128 lights the snare at 75, and the master at 87 lights with it; the kick at 74 keeps its
    // active background.
    gui->onProcessorValue(171, 1.f / 128.f);
    ticks(1);
    EXPECT_EQ(backgroundName(snare), "instrument_hit.png");
    EXPECT_EQ(backgroundName(master), "instrument_hit.png");
    EXPECT_EQ(backgroundName(gui->control(74)), "instrument_active.png");
    // Ten ticks counting the one that lit it.
    ticks(8);
    EXPECT_EQ(backgroundName(snare), "instrument_hit.png");
    // The tenth tick after the hit returns the snare to its active background.
    ticks(1);
    EXPECT_EQ(backgroundName(snare), "instrument_active.png");
    // After an eleventh tick the master is back to its active background as well.
    ticks(1);
    EXPECT_EQ(backgroundName(master), "instrument_active.png");
}

TEST_F(LifecycleTest, BadProcessorValuesChangeNothing)
{
    open();
    const int32_t page = gui->getCurrentPage();
    const struct
    {
        int32_t id;
        float value;
    } bad[] = {{170, std::nanf("")}, {179, std::nanf("")}, {181, -3.f}, {183, 9.f}, {184, 9.f},
               {184, std::nanf("")}, {184, -1.f},          {999, 1.f},  {-5, 1.f}};
    for (const auto& b : bad)
        gui->onProcessorValue(b.id, b.value);
    // Processor data with a null buffer, with a size of zero, or with a negative id must also be
    // dropped.
    gui->onProcessorData(212, nullptr, 1);
    gui->onProcessorData(212, reinterpret_cast<const uint8_t*>("x"), 0);
    gui->onProcessorData(-1, reinterpret_cast<const uint8_t*>("x"), 1);
    // Parameter ids below zero, ids above the known range, and a NaN value must leave the editor
    // as it was.
    gui->parameterChanged(-1, 0.5f);
    gui->parameterChanged(167, 0.5f);
    gui->parameterChanged(2294, 0.5f);
    gui->parameterChanged(0, std::nanf(""));
    // Twenty-five ticks let any deferred reaction show before the checks run.
    ticks(25);
    // Scale index 1 is the one the editor opened with, so no bad value touched the scale.
    EXPECT_EQ(gui->getScaleIndex(), 1);
    EXPECT_EQ(gui->getCurrentPage(), page);
    EXPECT_TRUE(commands(168).empty());
}

TEST_F(LifecycleTest, AFullRefreshAtTheProcessorsRequest)
{
    open();
    controller.values[0] = 0.25f;
    // Value 173 asks for a full refresh. The control keeps its old value until the refresh is
    // carried out at the next tick.
    gui->onProcessorValue(173, 0.f);
    EXPECT_NE(valueOf(48), 0.25f);
    ticks(1);
    EXPECT_FLOAT_EQ(valueOf(48), 0.25f);
}

TEST_F(LifecycleTest, TheSettingsPageLearnsWhileOpenAndShowsTheSavingNoticeUntilDismissed)
{
    // Parameter 55 at 1 opens on page 10, where control 160 opens the settings.
    controller.values[55] = 1.f;
    open();
    // Opening the settings page sends command 204 exactly once.
    host->click(centreOf(160));
    EXPECT_EQ(commands(204).size(), 1u);
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    CViewContainer* settingsPage = gui->page(CGui::kPageSettings);
    // The saving notice, page 7, is the settings page's last child, so it is drawn above
    // everything else on that page.
    EXPECT_EQ(settingsPage->getView(settingsPage->getNbViews() - 1), gui->page(7));
    // The notice covers the page: Cancel cannot be reached until it is closed.
    host->click(centreOf(168));
    ticks(1);
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    // The checkbox must be ticked before the notice is closed with 22, because closing is the step
    // that stores the choice as "1".
    host->click(centreOf(23));  // "do not show again"
    host->click(centreOf(22));
    EXPECT_FALSE(gui->page(7)->isVisible());
    EXPECT_EQ(settings.read("dont_show_saving_warning.txt"), "1");
    // OK closes the page at the next tick and keeps what was learned.
    host->click(centreOf(167));
    // OK does not close the page on the click itself; the page stays modal until the next tick.
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    // Closing with OK sends command 206 once.
    EXPECT_EQ(commands(206).size(), 1u);
    // Opened again: no notice; Cancel restores the mapping.
    host->click(centreOf(160));
    // The stored "1" keeps the notice hidden on this second opening.
    EXPECT_FALSE(gui->page(7)->isVisible());
    // Shift on the hidden spot brings the notice back for the next opening.
    host->click(centreOf(164), kLButton | kShift);
    EXPECT_EQ(settings.read("dont_show_saving_warning.txt"), "0");
    // Control 168 is Cancel; one tick later it closes the page and sends command 205 once.
    host->click(centreOf(168));
    ticks(1);
    EXPECT_EQ(commands(205).size(), 1u);
    host->click(centreOf(160));
    EXPECT_TRUE(gui->page(7)->isVisible());
}

TEST_F(LifecycleTest, TheImportSignatureChoiceIsWrittenOnOkOnly)
{
    // The saving notice is suppressed so that the clicks below reach the page and not the notice.
    settings.write("dont_show_saving_warning.txt", "1");
    open();
    // The settings button 160 is clicked on the mixer page.
    gui->showMainPage(CGui::kPageMixer);
    host->click(centreOf(160));
    // The panel buttons are 26 pixels apart below control 177, so 52 pixels down selects the third
    // panel.
    host->click(centreOf(177) + CPoint(0, 52));  // the preferences panel
    ticks(1);
    ASSERT_TRUE(gui->control(180)->isAttached());
    // The checkbox lies on the preferences panel at 309, 78.
    const CPoint checkbox = centreOf(180) + CPoint(309, 78);
    host->click(checkbox);
    // Cancel must not write the import choice, and it must reset control 180 to 0.
    host->click(centreOf(168));
    ticks(1);
    EXPECT_FALSE(settings.exists("import_signature.txt"));
    EXPECT_FLOAT_EQ(valueOf(180), 0.f);
    host->click(centreOf(160));
    host->click(checkbox);
    // Only OK, followed by a tick, writes the ticked box to the file as "true".
    host->click(centreOf(167));
    ticks(1);
    EXPECT_EQ(settings.read("import_signature.txt"), "true");
}

TEST_F(LifecycleTest, ClosingWithTheSettingsPageOpenReportsItsState)
{
    controller.values[55] = 1.f;
    open();
    host->click(centreOf(160));
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    gui->removed();
    // Closing the window while the settings page is open leaves the flag set and the controller's
    // view switch set.
    EXPECT_TRUE(gui->settingsOpenOnClose);
    EXPECT_TRUE(controller.viewSwitch);
    // The close reports the settings state with the values checked below: 180 at 1, 181 once, 182
    // at 0 and 184 at 1.
    EXPECT_EQ(commands(180).back(), (Call{"sendCommand", 180, 1.f}));
    EXPECT_EQ(commands(181).size(), 1u);
    EXPECT_EQ(commands(182).back(), (Call{"sendCommand", 182, 0.f}));
    EXPECT_EQ(commands(184).back(), (Call{"sendCommand", 184, 1.f}));
}

TEST_F(LifecycleTest, TheMidiExporterWritesIntoTheEditorsExportFolderWhileTheWindowIsOpen)
{
    open();
    CGuiMidiExporter* exporter = gui->getMidiExporter();
    ASSERT_NE(exporter, nullptr);
    // Without a library an item's own bytes are the file.
    const std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
    MidiExportRequest request;
    request.raw = bytes.data();
    request.size = bytes.size();
    std::string dragged;
    // The fake host hands the drag package to this handler. Its first item is read as a C string
    // holding the path of the file that was written.
    host->setDragHandler([&](IDataPackage* data) {
        const void* buffer = nullptr;
        IDataPackage::Type type;
        data->getData(0, buffer, type);
        dragged = static_cast<const char*>(buffer);
        return kDragCopied;
    });
    // dragOut returns whatever result the drop gave, here kDragCopied from the handler.
    EXPECT_EQ(exporter->dragOut(gui->control(48), request), kDragCopied);
    EXPECT_EQ(dragged, temporaryMidiPath(store()));
    std::ifstream file(dragged, std::ios::binary);
    // The file on disk must be byte for byte the request's raw data.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), bytes);

    // A menu left open goes with the window.
    exporter->openExportMenu(gui->control(48), CPoint(100, 100), request);
    EXPECT_TRUE(exporter->getMenu()->isOpen());
    gui->removed();
    // Closing the window drops the exporter, and the open menu goes with it.
    EXPECT_EQ(gui->getMidiExporter(), nullptr);
}

}  // namespace
}  // namespace bf::test
