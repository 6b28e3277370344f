// Links: the help pages' file URIs, the pages a bundle carries, the editor's links into them,
// the desktop's opener, and the about box's build line.
#include "gui/editor/HelpLinks.h"
#include "gui/toolkit/Desktop.h"
#include "gui/widgets/AboutView.h"
#include "tests/gui/editor/EditorSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace bf::test {
namespace {

using namespace editor;
namespace fs = std::filesystem;

TEST(HelpLinks, FileUrisAndHelpFolders)
{
    const struct
    {
        const char* path;
        const char* uri;
    } uris[] = {
        {"/opt/vst3/Boomforge64.vst3/Contents/Resources/help/index.html",
         "file:///opt/vst3/Boomforge64.vst3/Contents/Resources/help/index.html"},
        {"/home/a b/100%/#x?.html", "file:///home/a%20b/100%25/%23x%3F.html"},
        {"/\xC3\xA9t\xC3\xA9", "file:///%C3%A9t%C3%A9"},
        {"C:\\Program Files\\x.html", "file:///C:/Program%20Files/x.html"},
        {"relative/x.html", ""},
        {"", ""},
    };
    for (const auto& c : uris)
        EXPECT_EQ(fileUri(c.path), c.uri) << c.path;
    // helpFolderOf replaces the last folder under Contents with Resources/help and keeps the
    // path's own separator, whether slash or backslash.
    EXPECT_EQ(helpFolderOf("/b/Boomforge64.vst3/Contents/x86_64-linux/"),
              "/b/Boomforge64.vst3/Contents/Resources/help/");
    EXPECT_EQ(helpFolderOf("C:\\b\\Contents\\x86_64-win\\"), "C:\\b\\Contents\\Resources\\help\\");
    // An empty path, or a bare root with no folder above the module, has no help folder.
    EXPECT_EQ(helpFolderOf(""), "");
    EXPECT_EQ(helpFolderOf("/"), "");
    // helpPageUri joins the help folder, the page and the fragment after '#'. An empty module
    // folder yields an empty URI.
    EXPECT_EQ(helpPageUri("/b/Contents/x86_64-linux/", kHelpPage, "content_file"),
              "file:///b/Contents/Resources/help/index.html#content_file");
    EXPECT_EQ(helpPageUri("", kHelpPage), "");
}

TEST(HelpLinks, TranslatedPagesAndTheirFallback)
{
    // The language code goes before the last extension; a name without an extension gets the code
    // appended after a dot.
    EXPECT_EQ(translatedPageName("index.html", "de"), "index.de.html");
    EXPECT_EQ(translatedPageName("README", "pt"), "README.pt");
    EXPECT_EQ(translatedPageName("index.html", ""), "index.html");
    // An empty or null code leaves the name unchanged.
    EXPECT_EQ(translatedPageName("index.html", nullptr), "index.html");
    // A help folder holding the German page only.
    TempFolder bundle;
    const fs::path help = fs::path(bundle.path()) / "Contents" / "Resources" / "help";
    fs::create_directories(help);
    fs::create_directories(fs::path(bundle.path()) / "Contents" / "x86_64-linux");
    for (const char* page : {"index.html", "index.de.html"})
        std::ofstream(help / page) << "<html></html>";
    const std::string module =
        (fs::path(bundle.path()) / "Contents" / "x86_64-linux").string() + "/";
    // The German page exists, so it is chosen, and the fragment follows it.
    EXPECT_TRUE(
        helpPageUri(module, kHelpPage, "credits", "de").ends_with("/index.de.html#credits"));
    // With no French page present, the link falls back to the English page. An empty fragment adds
    // no '#'.
    EXPECT_TRUE(helpPageUri(module, kHelpPage, "", "fr").ends_with("/help/index.html"));
    EXPECT_TRUE(helpPageUri(module, kHelpPage, "", nullptr).ends_with("/help/index.html"));
    EXPECT_EQ(helpPageUri("", kHelpPage, "", "de"), "");
}

TEST(HelpLinks, BuildStamp)
{
    const struct
    {
        const char* date;
        const char* time;
        const char* stamp;
    } cases[] = {
        {"Dec 13 2026", "23:50:07", "2026-12-13 23:50:07"},
        {"Mar  2 2025", "01:02:03", "2025-03-02 01:02:03"},
        {"Foo  9 2025", "10:00:00", "2025-01-09 10:00:00"},
        {"yesterday", "noon", "yesterday noon"},
        {"Dec 13 2026", "", "Dec 13 2026 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBuildStamp(c.date, c.time), c.stamp) << c.date;
    // Null date and time are treated as empty, which leaves only the joining space.
    EXPECT_EQ(formatBuildStamp(nullptr, nullptr), " ");
}

// The path of a file URI (fragment dropped, escapes decoded).
std::string pathOfUri(const std::string& uri)
{
    std::string path;
    const std::string body = uri.substr(std::string("file://").size(), uri.find('#') - 7);
    for (size_t i = 0; i < body.size(); ++i) {
        // A '%' too close to the end to carry two hex digits is copied through unchanged.
        if (body[i] == '%' && i + 2 < body.size()) {
            // The two digits after '%' are read as one hex byte and then skipped.
            path += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += body[i];
        }
    }
#ifdef _WIN32
    // file:///C:/folder/page.html names C:/folder/page.html.
    if (path.size() > 2 && path[0] == '/' && path[2] == ':')
        path.erase(0, 1);
#endif
    return path;
}

std::string readFile(const std::string& path)
{
    // The file is read whole in binary mode; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The editor in a bundle laid out as the build lays it out, in a folder with a space.
class EditorLinksTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // With the saving notice suppressed, it cannot cover the e-drums panel when the settings
        // open.
        settings.write("dont_show_saving_warning.txt", "1");
        const fs::path contents = fs::path(documents.path()) / "my plugins" / "B.vst3" / "Contents";
        fs::create_directories(contents / "x86_64-linux");
        fs::create_directories(contents / "Resources" / "help");
        // BF_HELP_FILES lists the help files' paths separated by '|'. Each file is copied flat
        // into the bundle's help folder.
        std::stringstream files(BF_HELP_FILES);
        for (std::string file; std::getline(files, file, '|');)
            fs::copy_file(file, contents / "Resources" / "help" / fs::path(file).filename());
        // The trailing separator matches the module folders that helpFolderOf expects.
        moduleFolder = (contents / "x86_64-linux").string() + "/";
    }
    void openInBundle(const char* language = "en")
    {
        makeEditor(language);
        // The module folder is set before open() so that every link resolves into this bundle.
        gui->moduleFolder = moduleFolder;
        open();
    }
    // The last link opened leads to an existing page and, with a mark, to an element of the
    // page with that id.
    void expectLastLinkLeadsTo(const std::string& page, const std::string& mark)
    {
        ASSERT_FALSE(host->openedUrls().empty());
        const std::string& uri = host->openedUrls().back();
        EXPECT_TRUE(uri.starts_with("file:///")) << uri;
        const std::string path = pathOfUri(uri);
        EXPECT_EQ(fs::path(path).filename(), page) << uri;
        // ASSERT skips the id check when the page is missing, since reading the file would only
        // give an empty string.
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        if (!mark.empty()) {
            EXPECT_TRUE(uri.ends_with("#" + mark)) << uri;
            // The mark must appear as an id attribute in the page's raw text; otherwise the
            // fragment would point at nothing.
            EXPECT_NE(readFile(path).find("id=\"" + mark + "\""), std::string::npos) << mark;
        }
    }
    std::string moduleFolder;
};

TEST_F(EditorLinksTest, EveryLinkOpensAPageOfTheBundle)
{
    openInBundle();
    // The content notice's link.
    gui->onProcessorValue(174, 0.f);
    host->click(centreOf(159));
    expectLastLinkLeadsTo("index.html", "content_file");
    host->click(centreOf(158));
    // The e-drums panel's presets button.
    host->click(centreOf(160));
    // 179 at 1/128 makes the presets button 245 visible.
    gui->onProcessorValue(179, 1.f / 128.f);
    ASSERT_TRUE(gui->control(245)->isVisible());
    CPoint presets = centreOf(245);
    // The button sits inside the settings page, so its centre is converted to frame coordinates
    // before the click.
    gui->control(245)->localToFrame(presets);
    host->click(presets);
    expectLastLinkLeadsTo("presets.html", "");
    // The settings page is cancelled, and the tick lets it close before the about box is opened.
    host->click(centreOf(168));
    ticks(1);
    // The about box: its links by their rectangles; a click beside them closes it.
    host->click(centreOf(155));
    ASSERT_EQ(gui->getFrame()->getModalView(), gui->getAboutView());
    // The about box's link spots are given relative to its top-left corner.
    const CPoint origin = gui->getAboutView()->getViewSize().getTopLeft();
    const struct
    {
        CPoint where;
        const char* page;
        const char* mark;
    } about[] = {{{500, 307}, "index.html", ""},
                 {{500, 342}, "index.html", "credits"},
                 {{700, 540}, "version.html", ""}};
    for (const auto& link : about) {
        host->click(origin + link.where);
        expectLastLinkLeadsTo(link.page, link.mark);
        // Following a link leaves the about box open.
        EXPECT_EQ(gui->getFrame()->getModalView(), gui->getAboutView());
    }
    const size_t opened = host->openedUrls().size();
    // A click away from the links closes the box and opens no page.
    host->click(origin + CPoint(200, 200));
    EXPECT_EQ(gui->getFrame()->getModalView(), nullptr);
    EXPECT_EQ(host->openedUrls().size(), opened);
    // The version page names the module's version.
    EXPECT_NE(readFile(pathOfUri(host->openedUrls().back())).find(">2.1.5.1<"), std::string::npos);
}

TEST_F(EditorLinksTest, LinksOpenThePagesOfTheUsersLanguage)
{
    // The bundle carries every page in the five other languages.
    for (const char* code : {"de", "fr", "it", "es", "pt"})
        for (const char* page : {kHelpPage, kPresetsPage, kVersionPage})
            ASSERT_TRUE(fs::is_regular_file(fs::path(moduleFolder) / ".." / "Resources" / "help" /
                                            translatedPageName(page, code)))
                << page << " " << code;
    openInBundle("fr");
    gui->onProcessorValue(174, 0.f);
    host->click(centreOf(159));
    expectLastLinkLeadsTo("index.fr.html", "content_file");
    host->click(centreOf(158));
    // A language change reaches the about box's links; a page missing in that language opens
    // in English.
    fs::remove(fs::path(moduleFolder) / ".." / "Resources" / "help" / "version.es.html");
    // Language 4 leads to the .es pages below.
    gui->setLanguage(4);
    host->click(centreOf(155));
    ASSERT_EQ(gui->getFrame()->getModalView(), gui->getAboutView());
    const CPoint origin = gui->getAboutView()->getViewSize().getTopLeft();
    host->click(origin + CPoint(500, 342));
    expectLastLinkLeadsTo("index.es.html", "credits");
    host->click(origin + CPoint(700, 540));
    expectLastLinkLeadsTo("version.html", "");
}

TEST_F(EditorLinksTest, TheFirstRunScreensNoticeOpensTheSettingsHelp)
{
    // No language stored and no folder to write it in.
    documents.write("QUILL_AUDIO", "a file");
    // try_emplace fills in each parameter's default without overwriting values already set.
    for (int32_t p = 0; p < kNumParameters; ++p)
        controller.values.try_emplace(p, kParameterTable[p].defaultValue);
    SettingsFolders folders;
    folders.documentsFolder = documents.path();
    // The editor is built by hand so that its store uses only this documents folder.
    gui = Steinberg::owned(new TestGui(&controller, SettingsStore(folders)));
    gui->moduleFolder = moduleFolder;
    gui->setFrame(&plugFrame);
    open(nullptr);
    // Control 4 is the first-run notice; a click at the window's corner follows its link.
    ASSERT_TRUE(gui->control(4)->isVisible());
    host->click(CPoint(5, 5));
    expectLastLinkLeadsTo("index.html", "write_access");
}

TEST_F(EditorLinksTest, WithoutAModuleFolderLinksOpenNothing)
{
    makeEditor();
    // The module folder is cleared after makeEditor so that open() finds no bundle.
    gui->moduleFolder.clear();
    open();
    gui->onProcessorValue(174, 0.f);
    host->click(centreOf(159));
    host->click(centreOf(158));
    host->click(centreOf(155));
    // The version-link click neither opens a page nor closes the about box, which therefore stays
    // modal.
    host->click(gui->getAboutView()->getViewSize().getTopLeft() + CPoint(700, 540));
    EXPECT_TRUE(host->openedUrls().empty());
    EXPECT_EQ(gui->getFrame()->getModalView(), gui->getAboutView());
}

// A desktop opener of our own on $PATH that records its arguments.
class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        // The PATH in force is saved so that TearDown can restore it whatever the test sets.
        savedPath = path != nullptr ? path : "";
        record = folder.path() + "record.txt";
        fs::create_directories(folder.path() + "bin");
        const std::string script = folder.path() + "bin/xdg-open";
        // The script writes its argument count and then each argument on its own line into a .part
        // file, then renames it. recorded() therefore never reads a half-written record.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record
                              << ".part\" && mv \"" << record << ".part\" \"" << record << "\"\n";
        // owner_all makes the script executable.
        fs::permissions(script, fs::perms::owner_all);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }
    void useOpener(bool present)
    {
        // The "none" folder is never created, so putting it first on PATH finds no opener there.
        const std::string bin = present ? folder.path() + "bin" : folder.path() + "none";
        setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    }
    // What the opener was given, waiting up to two seconds for it to run.
    std::string recorded() const
    {
        // 200 rounds of 10 ms give the opener up to two seconds, since it may run after
        // openWithDesktop returns.
        for (int i = 0; i < 200 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(record);
    }

    TempFolder folder;
    std::string savedPath;
    std::string record;
};

TEST_F(DesktopOpenerTest, TheOpenerGetsTheTargetAsItsOnlyArgument)
{
    // The recording opener is a shell script and needs /bin/sh to run.
    if (!fs::exists("/bin/sh"))
        GTEST_SKIP() << "no /bin/sh for the recording opener";
    useOpener(true);
    const std::string target = "file:///a%20b/index.html#content_file";
    ASSERT_TRUE(openWithDesktop(target));
    // "1" first means exactly one argument, and the target arrives unchanged, with its escapes and
    // fragment intact.
    EXPECT_EQ(recorded(), "1\n" + target + "\n");
}

TEST_F(DesktopOpenerTest, TargetsTheOpenerCouldMisreadAreRefused)
{
    useOpener(true);
    for (const char* bad : {"", "--help", "-x", "index.html", "file:///a b", "file:///a\nb",
                            "javascript:alert(1)", "ftp://host/x", "file://", "$(reboot)"}) {
        EXPECT_FALSE(isOpenableTarget(bad)) << bad;
        EXPECT_FALSE(openWithDesktop(bad)) << bad;
    }
    // The scheme is matched without regard to case, as "HTTP" shows.
    for (const char* good : {"file:///x", "https://example.org/", "HTTP://x", "mailto:a@b"})
        EXPECT_TRUE(isOpenableTarget(good)) << good;
    // The wait gives a wrongly started opener time to leave a record before its absence is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(DesktopOpenerTest, WithoutAnOpenerTheLinkFailsQuietly)
{
    useOpener(false);
    setenv("PATH", (folder.path() + "none").c_str(), 1);
    // With no opener on PATH the call returns false and nothing else happens.
    EXPECT_FALSE(openWithDesktop("file:///x"));
}

}  // namespace
}  // namespace bf::test
