// The skin chooser: which entries of the skins folder it lists, the current
// skin checked and selected, a chosen skin loaded, a refused one told.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "enginelib/nav/TConfig.h"
#include "menus_fixture.h"
#include "pages/menus/TPageMenuSkinManager.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace menustest;
namespace fs = std::filesystem;

class SkinChooserTest : public MenusTest {
protected:
    // A skins folder of its own: the default skin beside the test's entries.
    SkinChooserTest()
    {
        fs::create_directory_symlink(testpaths::SourceDir() + "/skins/default", fs::path(dir.path()) / "default");
        ui.skinsFolder = dir.path().c_str();
    }
    void Skin(const std::string& name, const char* skinXml)
    {
        fs::create_directories(fs::path(dir.path()) / name);
        if (skinXml)
            std::ofstream(fs::path(dir.path()) / name / "skin.xml") << skinXml;
    }
    TPageMenuSkinManager* OpenChooser() { return chooser = Open(new TPageMenuSkinManager(&app)); }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> out;
        for (int i = 0; i < chooser->lstItems->items.Count(); ++i)
            out.push_back(chooser->lstItems->items[i].label.c_str());
        return out;
    }
    testpaths::TempDir dir;
    TPageMenuSkinManager* chooser = nullptr;
};

TEST_F(SkinChooserTest, OnlySkinsOfTheVersionTheEngineNeedsAreListed)
{
    // The picture of "night" is named without its extension: the skin's own
    // bitmap extension is added.
    Skin("night", "<skin version=\"440\" title=\"Night\" description=\"Dark\" image=\"preview\">"
                  "<bitmapExtension value=\"png\"/></skin>");
    fs::copy_file(testpaths::SourceDir() + "/skins/default/pageMenuIcon3007.png",
                  fs::path(dir.path()) / "night/preview.png");
    Skin("old", "<skin version=\"439\" title=\"Old\"/>");
    Skin("bare", nullptr);
    Skin("unversioned", "<skin title=\"Unversioned\"/>");
    Skin("packed.cskin", "<skin version=\"440\" title=\"Packed\" description=\"Small\"/>");
    std::ofstream(fs::path(dir.path()) / "notes.txt") << "not a skin";
    OpenChooser();
    EXPECT_EQ(std::vector<std::string>({"Default", "Night", "Packed"}), Titles());
    ASSERT_EQ(3, chooser->names.Count());
    EXPECT_STREQ("night", chooser->names[1]->c_str());
    EXPECT_STREQ("Dark", chooser->lstItems->items[1].description.c_str());
    EXPECT_NE(nullptr, chooser->lstItems->items[1].image);
    EXPECT_STREQ("Small (compiled)", chooser->lstItems->items[2].description.c_str());
    // The skin in use is checked and selected.
    EXPECT_TRUE(chooser->lstItems->items[0].checked);
    EXPECT_FALSE(chooser->lstItems->items[1].checked);
    EXPECT_EQ(0, chooser->lstItems->selectedIndex);
    EXPECT_EQ(chooser->lstItems, chooser->focusedElement);
}

TEST_F(SkinChooserTest, AChosenSkinIsLoadedKeptAndThePageBuiltAgain)
{
    Skin("night", "<skin version=\"440\" title=\"Night\"><defaultSkinName value=\"default\"/></skin>");
    OpenChooser();
    ASSERT_EQ(2, chooser->lstItems->items.Count());
    chooser->lstItems->selectedIndex = 1;
    TPDAUIEngineCommand selected(chooser->lstItems, "listBoxElementSelected");
    chooser->OnCommand(selected);
    EXPECT_STREQ("night", ui.skinSettings.skinName.c_str());
    EXPECT_STREQ("night", app.engine.config->skinName.c_str());
    EXPECT_TRUE(chooser->reloadRequested);
    ui.Frame();  // the paint builds it again
    EXPECT_FALSE(chooser->reloadRequested);
    EXPECT_TRUE(chooser->lstItems->items[1].checked);
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(SkinChooserTest, ASkinThatDoesNotLoadIsToldAndNothingChanges)
{
    Skin("night", "<skin version=\"440\" title=\"Night\"/>");
    OpenChooser();
    // The skin goes between the scan and the choice.
    fs::remove_all(fs::path(dir.path()) / "night");
    fs::remove(fs::path(dir.path()) / "default");
    chooser->lstItems->selectedIndex = 1;
    TPDAUIEngineCommand selected(chooser->lstItems, "listBoxElementSelected");
    chooser->OnCommand(selected);
    ASSERT_EQ(1u, ui.messageBoxes.size());
    EXPECT_STREQ("default", ui.skinSettings.skinName.c_str());
    EXPECT_FALSE(chooser->reloadRequested);
}

TEST_F(SkinChooserTest, AnEmptyListGivesTheFocusToCancel)
{
    // No skin here is of the version the engine would need.
    ui.skinSettings.requiredVersion = 441;
    OpenChooser();
    EXPECT_TRUE(chooser->lstItems->items.IsEmpty());
    EXPECT_EQ(chooser->btnCancel, chooser->focusedElement);
}

TEST_F(SkinChooserTest, TheDefaultSkinsAsTheChooserShowsThem)
{
    ui.skinsFolder = (testpaths::SourceDir() + "/skins").c_str();
    OpenChooser();
    EXPECT_EQ(std::vector<std::string>({"Default"}), Titles());
    EXPECT_STREQ("Dark blue skin for 800 x 480 touch screens", chooser->lstItems->items[0].description.c_str());
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/skin_chooser", 8, 40));
}

// The default skin names and describes itself by translation id: a German user
// reads German.
TEST_F(SkinChooserTest, TheDefaultSkinInTheUsersLanguage)
{
    Skin("packed.cskin", "<skin version=\"440\" title=\"Packed\" description=\"Small\"/>");
    app.engine.CambiaIdioma(1);
    OpenChooser();
    EXPECT_EQ(std::vector<std::string>({"Standard", "Packed"}), Titles());
    ASSERT_EQ(2, chooser->lstItems->items.Count());
    EXPECT_STREQ("Dunkelblaue Oberfl\xE4" "che f\xFCr Touchscreens mit 800 x 480",
                 chooser->lstItems->items[0].description.c_str());
    // A compiled skin says so in German too.
    EXPECT_STREQ("Small (kompiliert)", chooser->lstItems->items[1].description.c_str());
    app.engine.CambiaIdioma(0);
}

} // namespace
