// The kit picker of the kit page: it names the kit the controller reports (and a load in
// progress), its menu lists the module's kits and the user's own with their sources, a row
// chosen asks the controller for that kit, and a project's missing kit is told once.
#include "gui/editor/GuiExport.h"
#include "gui/widgets/KitPicker.h"
#include "tests/content/ContentFixture.h"
#include "tests/gui/editor/EditorSupport.h"

#include <filesystem>

namespace bf::test {
namespace {

std::string kitFile(const std::string& rootAttributes)
{
    return contentFile(instDef("<Instrument Id=\"1\" Name=\"Kick\" Midi=\"36\" Mixer=\"1\">" +
                                   sound(1, "a.wav", 1, 2, 44100, 0) + "</Instrument>",
                               "V=\"210\" FromFile=\"0\" " + rootAttributes),
                       pcm16({1000, 2000}));
}

class KitPickerTest : public EditorTest
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(module.path() + "Kits");
        module.write("Boomforge-Content.bfg", kitFile("Source=\"our own recordings\""));
        module.write("Kits/Zeta.bfg", kitFile("Kit=\"Zeta\" Source=\"a studio\""));
        user.write("Mine.bfg", kitFile("Kit=\"Mine\""));
        controller.values[55] = 0.f;  // the kit page
        makeEditor();
        gui->setKitFolders(module.path(), user.path());
        open();
    }
    CKitPicker& picker() { return *gui->getKitPicker(); }

    TempFolder module;
    TempFolder user;
};

TEST_F(KitPickerTest, MenuListsTheKitsAndAChosenRowAsksForThatKit)
{
    ASSERT_NE(gui->getKitPicker(), nullptr);
    EXPECT_EQ(picker().getParentView(), gui->page(CGui::kPageKit));
    EXPECT_EQ(picker().getTitle(), "Kit: default kit");
    EXPECT_EQ(picker().getDetail(), "our own recordings");

    ASSERT_TRUE(picker().openMenu());
    CPopupMenu& menu = *picker().getMenu();
    ASSERT_EQ(menu.getItemCount(), 3);
    EXPECT_EQ(menu.getItemText(0), "\u2022 default kit \u2014 our own recordings");
    EXPECT_EQ(menu.getItemText(1), "   Zeta \u2014 a studio");
    EXPECT_EQ(menu.getItemText(2), "   Mine (your kit)");
    const CRect row = menu.itemRect(1);
    host->click(CPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    ticks(1);
    EXPECT_EQ(controller.chosenKits, std::vector<std::string>{"Zeta"});
    EXPECT_FALSE(menu.isOpen());

    // Choosing the default kit asks for it by the empty name.
    ASSERT_TRUE(picker().openMenu());
    const CRect first = picker().getMenu()->itemRect(0);
    host->click(CPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2));
    ticks(1);
    EXPECT_EQ(controller.chosenKits.back(), "");
}

TEST_F(KitPickerTest, FollowsTheKitStatusInTheLanguageAndTellsOfAMissingKitOnce)
{
    controller.kit = {"Zeta", true, false};
    gui->kitStatusChanged();
    EXPECT_EQ(picker().getTitle(), "Kit: Zeta (loading…)");
    controller.kit.loading = false;
    gui->setLanguage(1);  // German
    EXPECT_EQ(picker().getTitle(), "Kit: Zeta");
    EXPECT_EQ(picker().getDetail(), "a studio");
    controller.kit = {"", false, true};
    gui->kitStatusChanged();
    EXPECT_EQ(picker().getTitle(), "Kit: Standard-Kit");
    EXPECT_EQ(picker().getDetail(), "Das gewählte Kit konnte nicht geladen werden.");

    controller.missingKit = "Gone";
    gui->kitStatusChanged();
    CPopupNotice* notice = gui->getMidiExporter()->getNotice();
    ASSERT_TRUE(notice->isShown());
    EXPECT_EQ(notice->getText(), "Das Kit Gone wurde nicht gefunden: Es spielt das Standard-Kit.");
    notice->dismiss();
    gui->kitStatusChanged();
    EXPECT_FALSE(notice->isShown());
}

}  // namespace
}  // namespace bf::test
