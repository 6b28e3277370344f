// Interface scale: the scaling file, the frame's zoom and the host's view size.
#include "gui/editor/Language.h"
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace bf::test {
namespace {

using namespace editor;

// Checks parseScaling against a table of file texts. The texts that parse are an integer from 50
// to 300, optionally followed by "%", " %" or a newline. They give that number divided by 100, so
// "175 %" gives 1.75. The index is the matching slot among 0.8, 1.0, 1.25, 1.5, 1.75 and 2.0, so
// "80" gives 0. Any factor outside those slots keeps index 1, as with "110" or "300". Everything
// else falls back to 1.0 and index 1: out of range, empty, non-numeric, a leading space or
// newline, or too many digits.
TEST(Scaling, TheFirstLineOfTheScalingFile)
{
    const struct
    {
        const char* text;
        int32_t index;
        double factor;
    } cases[] = {
        {"175 %", 4, 1.75},  {"80", 0, 0.8},
        {"200 %\n", 5, 2.0}, {"110", 1, 1.1},
        {"100 %", 1, 1.0},   {"300", 1, 3.0},
        {"50", 1, 0.5},      {"49", 1, 1.0},
        {"301", 1, 1.0},     {"", 1, 1.0},
        {"text", 1, 1.0},    {"-150", 1, 1.0},
        {" 150", 1, 1.0},    {"12345678901234567890", 1, 1.0},
        {"\n150", 1, 1.0},   {"150%", 3, 1.5},
    };
    for (const auto& c : cases) {
        const Scaling s = parseScaling(c.text);
        EXPECT_EQ(s.index, c.index) << c.text;
        EXPECT_DOUBLE_EQ(s.factor, c.factor) << c.text;
    }
    // Index 4 is the fifth slot, 1.75. Index 6 is past the six slots, so the lookup comes back
    // empty.
    EXPECT_DOUBLE_EQ(*scaleFactorOfIndex(4), 1.75);
    EXPECT_FALSE(scaleFactorOfIndex(6));
}

class ScaleTest : public EditorTest
{
protected:
    // Gives an empty ViewRect when the host has not been asked for a size yet, so a check reads
    // zero width instead of calling back() on an empty vector.
    Steinberg::ViewRect lastRequest() const
    {
        return plugFrame.requests.empty() ? Steinberg::ViewRect() : plugFrame.requests.back();
    }
    // Segment 0 is the selector control itself, and segments 1 and up are its children, which
    // carry their own childIndex. The result is -1 when nothing is lit.
    int32_t scaleSegment() const
    {
        auto* selector = dynamic_cast<CLed*>(gui->control(179));
        for (CLed* child : selector->children)
            if (child->on)
                return child->childIndex;
        return selector->on ? 0 : -1;
    }
};

TEST_F(ScaleTest, TheStoredScaleSizesTheWindow)
{
    settings.write("ui_scaling.txt", "175 %");
    open();
    // The base view is 945 × 582, and 1.75 gives 1653.75 × 1018.5, truncated to 1653 × 1018.
    EXPECT_EQ(lastRequest().getWidth(), 1653);
    EXPECT_EQ(lastRequest().getHeight(), 1018);
    EXPECT_EQ(host->width(), 1653);
    EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.75);
    EXPECT_EQ(gui->getScaleIndex(), 4);
    EXPECT_EQ(scaleSegment(), 4);
    // The same scale once more 100 ticks later.
    const size_t before = plugFrame.requests.size();
    // The stored size is requested once more on the hundredth tick after opening, not before.
    ticks(99);
    EXPECT_EQ(plugFrame.requests.size(), before);
    ticks(1);
    EXPECT_EQ(plugFrame.requests.size(), before + 1);
    EXPECT_EQ(lastRequest().getWidth(), 1653);
}

TEST_F(ScaleTest, EverySegmentGivesTheTruncatedSizeAndClicksStillHit)
{
    open();
    auto* selector = dynamic_cast<CLed*>(gui->control(179));
    const double factors[] = {0.8, 1.0, 1.25, 1.5, 1.75, 2.0};
    // The order ends on segment 1, so the scale is back at 1.0 for the check after the loop.
    // Segment 0 is chosen by clicking the parent, the others through childSelected. The value is
    // always k/128.
    for (int32_t k : {0, 2, 3, 4, 5, 1}) {
        if (k == 0)
            selector->click();
        else
            selector->childSelected(k);
        selector->setValue(static_cast<float>(k) / 128.f);
        gui->valueChanged(selector);
        // For example, segment 2 gives 945 × 1.25 = 1181.25, requested as 1181.
        EXPECT_EQ(lastRequest().getWidth(), static_cast<int32_t>(945 * factors[k])) << k;
        EXPECT_EQ(lastRequest().getHeight(), static_cast<int32_t>(582 * factors[k])) << k;
    }
    EXPECT_DOUBLE_EQ(gui->getScaleFactor(), 1.0);
    // At 150 % a click at the scaled position of the mixer button reaches it.
    controller.values[55] = 0.f;
    // The editor is removed before reopening, so the kit page set in parameter 55 and the new
    // scaling file both take effect.
    gui->removed();
    settings.write("ui_scaling.txt", "150 %");
    open();
    const CPoint at = centreOf(146);
    // The mixer button's centre lies at x 391 unscaled, which becomes 586.5 at 150 %.
    EXPECT_DOUBLE_EQ(at.x, (340 + 51) * 1.5);
    host->click(at);
    ticks(1);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageMixer);
}

// The kit page at 100 % and 200 %, also written to kit-100.png and kit-200.png in the working
// folder for a look. Every 2 × 2 block of the larger picture averages to about the smaller
// one's pixel, apart from edges that the filtering moves.
TEST_F(ScaleTest, TheKitPageAtTwoHundredPercentIsTheHundredEnlarged)
{
    open();
    host->renderAll();
    ASSERT_EQ(host->width(), 945);
    ASSERT_EQ(host->height(), 582);
    EXPECT_TRUE(host->writePng("kit-100.png"));
    std::vector<CColor> small;
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 582; ++y) {
        for (int32_t x = 0; x < 945; ++x) {
            const CColor c = host->pixel(x, y);
            small.push_back(c);
            // Packs red, green and blue into one 24-bit key to count distinct colours.
            colours.insert(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
        }
    }
    EXPECT_GT(colours.size(), 200u);  // drawn, not blank
    gui->removed();
    // Clearing gui makes the next open build a fresh editor that reads the 200 % file.
    gui = nullptr;

    settings.write("ui_scaling.txt", "200 %");
    open();
    host->renderAll();
    ASSERT_EQ(host->width(), 1890);
    ASSERT_EQ(host->height(), 1164);
    EXPECT_TRUE(host->writePng("kit-200.png"));
    int32_t close = 0;
    for (int32_t y = 0; y < 582; ++y) {
        for (int32_t x = 0; x < 945; ++x) {
            int32_t sum[3] = {0, 0, 0};
            for (int32_t k = 0; k < 4; ++k) {
                // k % 2 and k / 2 walk the 2 × 2 block: k 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3
                // is (1,1).
                const CColor c = host->pixel(2 * x + k % 2, 2 * y + k / 2);
                sum[0] += c.red;
                sum[1] += c.green;
                sum[2] += c.blue;
            }
            const CColor& c = small[static_cast<size_t>(y) * 945 + x];
            // The integer division truncates the average, and each channel may differ by up to 24.
            if (std::abs(sum[0] / 4 - c.red) <= 24 && std::abs(sum[1] / 4 - c.green) <= 24 &&
                std::abs(sum[2] / 4 - c.blue) <= 24)
                ++close;
        }
    }
    // At least 90 % of the 549990 small pixels, that is more than 494991, must match.
    EXPECT_GT(close, 945 * 582 * 9 / 10);
}

TEST_F(ScaleTest, AnOddStoredScaleKeepsTheHundredSegment)
{
    settings.write("ui_scaling.txt", "110");
    open();
    EXPECT_DOUBLE_EQ(gui->getScaleFactor(), 1.1);
    // 945 × 1.1 = 1039.5, truncated to 1039, while the lit segment stays the 100 % one.
    EXPECT_EQ(lastRequest().getWidth(), 1039);
    EXPECT_EQ(scaleSegment(), 1);
    auto* selector = dynamic_cast<CLed*>(gui->control(179));
    // The same segment changes nothing; 125 % and back gives exactly 1.0.
    const size_t before = plugFrame.requests.size();
    // Choosing the segment already lit sends no request, so the factor stays 1.1.
    selector->setValue(1.f / 128.f);
    gui->valueChanged(selector);
    EXPECT_EQ(plugFrame.requests.size(), before);
    selector->setValue(2.f / 128.f);
    gui->valueChanged(selector);
    selector->setValue(1.f / 128.f);
    gui->valueChanged(selector);
    // Leaving 1.1 through 125 % and coming back lands on the slot's exact 1.0, not on 1.1.
    EXPECT_DOUBLE_EQ(gui->getScaleFactor(), 1.0);
    EXPECT_EQ(lastRequest().getWidth(), 945);
}

TEST_F(ScaleTest, BadScalingFilesOpenAtAHundredPercent)
{
    for (const char* text : {"text", "-150 %", "12345678901234567890", "0", "\x01\x02"}) {
        settings.write("ui_scaling.txt", text);
        // Clearing gui each round makes open build a new editor, so every text is read fresh.
        gui = nullptr;
        open();
        EXPECT_DOUBLE_EQ(gui->getScaleFactor(), 1.0) << text;
        EXPECT_EQ(gui->getScaleIndex(), 1) << text;
        EXPECT_EQ(host->width(), 945) << text;
        gui->removed();
    }
}

TEST_F(ScaleTest, TheZoomResetFileForcesAHundredPercent)
{
    settings.write("ui_scaling.txt", "200 %");
    // The file is in the documents folder and is empty. It forces 100 % and rewrites the scaling
    // file to "100 %".
    documents.write("no_bforg_zoom.txt", "");
    open();
    EXPECT_EQ(settings.read("ui_scaling.txt"), "100 %");
    EXPECT_DOUBLE_EQ(gui->getScaleFactor(), 1.0);
    EXPECT_EQ(host->width(), 945);
}

TEST_F(ScaleTest, AHostThatRefusesTheSizeStillGetsAZoomedFrame)
{
    // The fake host refuses every resize, so onSize never reaches the view.
    plugFrame.accept = false;
    settings.write("ui_scaling.txt", "200 %");
    open();
    EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 2.0);
    EXPECT_EQ(lastRequest().getWidth(), 1890);
    // The host never called onSize: the view reports the size it asked for.
    Steinberg::ViewRect size;
    gui->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1890);
}

TEST_F(ScaleTest, TheHostsContentScaleMultipliesTheUsersScale)
{
    settings.write("ui_scaling.txt", "150 %");
    // The editor is made before open so that the host's factor is set before the frame exists. 1.5
    // × 2 gives zoom 3.0, and 945 × 3 = 2835 by 582 × 3 = 1746.
    makeEditor();
    ASSERT_EQ(gui->setContentScaleFactor(2.f), Steinberg::kResultTrue);
    open();
    EXPECT_EQ(host->width(), 2835);
    EXPECT_EQ(host->height(), 1746);
    EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 3.0);
    // Nonsense scales are refused and change nothing; 0.5 and 4 are taken.
    EXPECT_EQ(gui->setContentScaleFactor(0.f), Steinberg::kInvalidArgument);
    EXPECT_EQ(gui->setContentScaleFactor(-1.f), Steinberg::kInvalidArgument);
    EXPECT_EQ(host->width(), 2835);
    // 0.5 × 1.5 = 0.75 gives 708.75, requested as 708. 4 × 1.5 = 6 gives 945 × 6 = 5670.
    EXPECT_EQ(gui->setContentScaleFactor(0.5f), Steinberg::kResultTrue);
    EXPECT_EQ(lastRequest().getWidth(), 708);
    EXPECT_EQ(gui->setContentScaleFactor(4.f), Steinberg::kResultTrue);
    EXPECT_EQ(lastRequest().getWidth(), 5670);
    // A click at the doubly scaled position still reaches its control.
    controller.values[55] = 0.f;
    // Switching to the kit page brings button 146 back, now at zoom 6.
    gui->showMainPage(CGui::kPageKit);
    host->click(centreOf(146));
    ticks(1);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageMixer);
}

TEST_F(ScaleTest, TheSettingsPageWritesTheScaleOnOkAndRestoresItOnCancel)
{
    controller.values[55] = 1.f;
    settings.write("dont_show_saving_warning.txt", "1");
    open();
    auto* selector = dynamic_cast<CLed*>(gui->control(179));
    auto choose = [&](int32_t k) {
        selector->setValue(static_cast<float>(k) / 128.f);
        gui->valueChanged(selector);
    };
    // Cancel after choosing 150 %: back to 100 %, the file untouched.
    host->click(centreOf(160));
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    choose(3);
    // 945 × 1.5 = 1417.5, requested as 1417 as soon as the segment is chosen, before OK.
    EXPECT_EQ(lastRequest().getWidth(), 1417);
    host->click(centreOf(168));
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(lastRequest().getWidth(), 945);
    EXPECT_EQ(settings.read("ui_scaling.txt"), "100 %");
    // German chosen and cancelled: English again, and written so.
    host->click(centreOf(160));
    dynamic_cast<CLed*>(gui->control(182))->childSelected(1);
    EXPECT_EQ(gui->getLanguageIndex(), 1);
    host->click(centreOf(168));
    ticks(1);
    EXPECT_EQ(gui->getLanguageIndex(), 0);
    // Cancel both restores English and writes "en" to the language file.
    EXPECT_EQ(settings.read("language.txt"), "en");
    // OK after choosing 150 %: written as "150 %".
    host->click(centreOf(160));
    choose(3);
    host->click(centreOf(167));
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(settings.read("ui_scaling.txt"), "150 %");
    // Opening and confirming without a change writes nothing.
    settings.write("ui_scaling.txt", "marker");
    host->click(centreOf(160));
    host->click(centreOf(167));
    ticks(1);
    EXPECT_EQ(settings.read("ui_scaling.txt"), "marker");
}

TEST_F(ScaleTest, ProcessorScaleValues)
{
    open();
    // Value 184 carries the segment as a plain index, 3 for 150 % and a width of 1417. Value 193
    // with 0 goes back to segment 1 and 945.
    gui->onProcessorValue(184, 3.f);
    EXPECT_EQ(lastRequest().getWidth(), 1417);
    EXPECT_EQ(scaleSegment(), 3);
    gui->onProcessorValue(193, 0.f);
    EXPECT_EQ(lastRequest().getWidth(), 945);
    EXPECT_EQ(scaleSegment(), 1);
}

}  // namespace
}  // namespace bf::test
