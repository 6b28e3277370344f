// One of each widget of the editor's library, in several states, drawn headless with the real
// artwork and fonts into one picture (widget-gallery.png beside this test in the build tree),
// for people to look at. The checks make sure each cell drew something.
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/OrvKnobs.h"
#include "gui/widgets/OrvSliders.h"
#include "gui/widgets/Pane.h"
#include "gui/widgets/ParamViewer.h"
#include "gui/widgets/ScrollView1.h"
#include "gui/widgets/ViewContainer1.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

constexpr CColor kPage{38, 40, 44, 255};

SharedPointer<CBitmap> picture(const char* name)
{
    return owned(new CBitmap(CResourceDescription(name)));
}

class Gallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 760, 420), nullptr);
        ASSERT_TRUE(frame->open(nullptr, PlatformType::kHeadless));
        host = HeadlessFrame::of(frame);
        frame->setBackgroundColor(kPage);
        font = owned(new CBmpFont("FontHi.png", "FontHi.png.gdr"));
        bigFont = owned(new CBmpFont("bigfont.png", "bigfont.png.gdr"));
    }
    void TearDown() override { frame->close(); }

    // A caption under a cell.
    void caption(CCoord x, CCoord y, const char* text)
    {
        auto* label = new COrvLabel(CRect(x, y, x + 120, y + 12), text);
        label->setFont(font.get());
        frame->addView(label);
    }
    // True when some pixel of the rectangle differs from the page colour.
    bool drawn(const CRect& r) const
    {
        for (auto y = static_cast<int32_t>(r.top); y < r.bottom; ++y)
            for (auto x = static_cast<int32_t>(r.left); x < r.right; ++x)
                if (!(host->pixel(x, y) == kPage))
                    return true;
        return false;
    }

    CFrame* frame = nullptr;
    HeadlessFrame* host = nullptr;
    SharedPointer<CBmpFont> font;
    SharedPointer<CBmpFont> bigFont;
};

TEST_F(Gallery, EveryWidgetInSeveralStates)
{
    std::vector<CRect> cells;
    auto cell = [&](CView* view) {
        cells.push_back(view->getViewSize());
        frame->addView(view);
        return view;
    };

    // Knobs: the filmstrip knob at three values, the text knob with its value and a fixed text.
    SharedPointer<CBitmap> knob = picture("knob.png");
    for (int32_t i = 0; i < 3; ++i) {
        const CCoord x = 10 + 40 * i;
        auto* k = new CAnimKnobOrv(CRect(x, 10, x + 26, 36), nullptr, i, 128, 26, knob.get());
        k->setValue(0.5f * static_cast<float>(i));
        cell(k);
    }
    caption(10, 40, "Knob 0 .5 1");
    for (int32_t i = 0; i < 2; ++i) {
        const CCoord x = 140 + 60 * i;
        auto* k = new COrvTextKnob(CRect(x, 10, x + 50, 30), nullptr, 10 + i, nullptr);
        k->setFont(font.get());
        k->textOffset = CPoint(4, 4);
        k->setValue(0.42f);
        if (i == 1)
            k->setText("L50");
        cell(k);
    }
    caption(140, 40, "Text knob");

    // Sliders: faders at the bottom, middle and top of their travel; pan handles left to right.
    SharedPointer<CBitmap> fader = picture("volume_control.png");
    for (int32_t i = 0; i < 3; ++i) {
        const CCoord x = 270 + 45 * i;
        auto* s = new COrvVerticalSlider(CRect(x, 10, x + 37, 170), nullptr, 20 + i, 10, 144,
                                         fader.get(), nullptr, CPoint(0, 0), 5);
        s->setValue(0.5f * static_cast<float>(i));
        cell(s);
    }
    caption(270, 174, "Faders");
    SharedPointer<CBitmap> pan = picture("pan_control.png");
    for (int32_t i = 0; i < 3; ++i) {
        const CCoord y = 60 + 22 * i;
        auto* s = new COrvHorizontalSlider(CRect(10, y, 110, y + 14), nullptr, 30 + i, 10, 98,
                                           pan.get(), nullptr);
        s->setValue(0.5f * static_cast<float>(i));
        cell(s);
    }
    caption(10, 128, "Pan");

    // Buttons: a check box off and on, and a row of three velocity buttons with the second lit.
    SharedPointer<CBitmap> check = picture("btn_checkbox.png");
    for (int32_t i = 0; i < 2; ++i) {
        const CCoord x = 140 + 30 * i;
        auto* led = new CLed(0, CRect(x, 60, x + 18, 78), nullptr, 40 + i, check.get());
        led->setValue(static_cast<float>(i));
        cell(led);
    }
    auto* row =
        new CLed(0, CRect(140, 90, 173, 123), nullptr, 50, picture("vel_soft.png").get(), 3, 0, 4);
    row->setImage(1, picture("vel_normal.png").get(), 2);
    row->setImage(2, picture("vel_heavy.png").get(), 2);
    cell(row);
    row->addChildrenTo(frame);
    row->setValue(2.0f / 128.0f);
    caption(140, 128, "Buttons, row");

    // Texts: labels left, centred (wider than its box) and in the big font; the info display
    // shown and an empty one.
    auto* left = new COrvLabel(CRect(10, 190, 250, 204), "Boomforge - Groove 01 - 4/4");
    left->setFont(font.get());
    cell(left);
    auto* centred = new COrvLabel(CRect(10, 208, 60, 222), "Centred wider than its box");
    centred->setFont(font.get());
    cell(centred);
    auto* big = new COrvLabel(CRect(10, 226, 250, 244), "Grooves");
    big->setFont(bigFont.get());
    cell(big);
    auto* info = new CParamViewer(CRect(10, 250, 200, 268), nullptr, font.get(),
                                  CColor{0, 0, 0, 255}, CColor{127, 127, 127, 255});
    info->setText("Snare  -3.2dB");
    cell(info);
    caption(10, 272, "Labels, info display");

    // Drop-down lists: one closed at its second item, one open below its box.
    const char* items[] = {"One", "Two", "Three"};
    for (int32_t i = 0; i < 2; ++i) {
        const CCoord x = 420 + 130 * i;
        auto* list = new CDropdownLst(CRect(x, 10, x + 110, 26), nullptr, 60 + i);
        for (const char* item : items)
            list->addItem(item);
        list->setFonts(font.get(), bigFont.get());
        list->setValue(1.0f / 128.0f);  // the second item
        cell(list);
        if (i == 1)
            list->open();
    }
    caption(420, 30, "Drop-down");

    // Containers: a pane with a picture, and a scroll view of labels with its scrollbar.
    cell(new CPane(CRect(420, 110, 520, 160), picture("bk_groovenames.png").get()));
    auto* scroll = new CScrollView1(CRect(540, 110, 740, 200), CRect(0, 0, 200, 90),
                                    CScrollView::kVerticalScrollbar, 10, nullptr);
    for (int32_t i = 0; i < 12; ++i) {
        const std::string text = "Fill " + std::to_string(i + 1) + " - Groove 01";
        auto* line = new COrvLabel(CRect(0, 0, 180, 14).offset(0, 14 * i), text.c_str());
        line->setFont(font.get());
        scroll->addView(line);
    }
    scroll->fitToChildren();
    cell(scroll);
    caption(420, 204, "Pane, scroll view");

    // The about view: its picture, a text and a link.
    auto* about = new CAboutView(CRect(420, 230, 740, 400), nullptr, picture("about.png").get());
    about->addText("Boomforge 1.0", bigFont.get(), CRect(20, 20, 300, 40));
    about->addLink(CRect(20, 50, 200, 64), "https://example.org/boomforge", 1.0f, true);
    cell(about);

    host->renderAll();
    EXPECT_TRUE(host->writePng(BF_GALLERY_PNG)) << BF_GALLERY_PNG;
    for (const CRect& r : cells)
        EXPECT_TRUE(drawn(r)) << r.left << "," << r.top << " " << r.getWidth() << "x"
                              << r.getHeight();
}

}  // namespace
}  // namespace bf
