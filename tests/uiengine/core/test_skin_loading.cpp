// Finding, checking and loading a skin into the engine's skin settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../fonts/idle_font_renderer.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/base/TStringNomFitx.h"
#include "skin_fixture.h"
#include "uiengine/core/TPDAUIEngineImageCache.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/fonts/TPDAUIEngineFontManager.h"

using namespace skinfixture;

namespace {

class SkinLoadingTest : public ::testing::Test {
protected:
    // Points the engine at this test's temporary folder before any skin is written, so every
    // lookup of "<folder>/skin.xml" made by Load resolves inside it.
    SkinLoadingTest() { engine.skinsFolder = dir.path().c_str(); }

    void Skin(const std::string& folder, int version, const std::string& inner = "",
              const std::string& attributes = "")
    {
        // Writing the same folder again overwrites its skin.xml. Later tests rely on this to
        // change a skin, or its defaultSkinName, between two loads.
        WriteText(dir / (folder + "/skin.xml"), SkinXml(version, inner, attributes));
    }

    bool Load(const std::string& skin, const std::string& theme1 = "",
              const std::string& theme2 = "", const std::string& option = "")
    {
        // The name is kept in a member because LoadSkin rewrites it to the folder it settled on,
        // and tests read it afterwards.
        name = skin.c_str();
        // Cleared on every call so a message from an earlier load in the same test cannot satisfy
        // the next check.
        error.Empty();
        // Defaulted std::string arguments reach the engine as empty C strings, which means "no
        // theme" and "no theme option".
        return engine.LoadSkin(name, theme1.c_str(), theme2.c_str(), option.c_str(), error);
    }

    TPDAUIEngineSkinSettings& settings() { return engine.skinSettings; }

    // The attributes the stylesheet gives a node "<tag/>", as "name=value;".
    std::string Styled(const std::string& tag)
    {
        // Parse takes a writable char pointer, so the markup is kept in a local std::string and
        // passed by its first element.
        std::string text = "<" + tag + "/>";
        TPDAUIEngineXml node;
        EXPECT_TRUE(node.Parse(&text[0]));
        // The node has no attributes of its own, so everything listed afterwards came from the
        // stylesheet. The expected strings (for example "a=base;a=default;a=night;") show that
        // each matching rule appends its attribute in turn, even when the name repeats.
        settings().styleSheet.ApplyToXml(&node);
        std::string out;
        // Joins every attribute in order, duplicates included. Tests can therefore compare the
        // exact sequence in which the rules applied.
        for (int i = 0; i < node.attributes.Count(); ++i)
            out += std::string(node.attributes[i]->name.c_str()) + "=" +
                   node.attributes[i]->value.c_str() + ";";
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the engine goes before the folder
    // it was reading from.
    testpaths::TempDir dir;
    SkinEngine engine;
    DString name;
    DString error;
};

// ---- Finding skin.xml ----------------------------------------------------------------------

TEST(SkinLoadingChain, PlainCompiledAndDefaultFolders)
{
    // Each row gives the folders to create, the name asked for, and the folder expected to load.
    // For example, asking "night.cskin" with only "night" present loads "night". Asking "missing"
    // tries "default" and then "default.cskin".
    struct Case {
        std::vector<std::string> folders;
        const char* asked;
        const char* loaded;  // null: the load fails
    } cases[] = {
        {{"night", "default"}, "night", "night"},
        {{"night.cskin", "default"}, "night", "night.cskin"},
        {{"night", "default"}, "night.cskin", "night"},
        {{"night", "night.cskin"}, "night.cskin", "night.cskin"},
        {{"night", "night.cskin"}, "night", "night"},
        {{"default", "default.cskin"}, "missing", "default"},
        {{"default.cskin"}, "missing", "default.cskin"},
        {{"default.cskin"}, "missing.cskin", "default.cskin"},
        {{"Night"}, "night", "night"},  // folder names match without regard to case
        {{"other"}, "missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Each case gets its own folder and engine, so the folders of one row are never seen by
        // another.
        testpaths::TempDir dir;
        SkinEngine engine;
        engine.skinsFolder = dir.path().c_str();
        for (const std::string& f : c.folders)
            WriteText(dir / (f + "/skin.xml"), SkinXml(440, "", "author=\"" + f + "\""));
        DString name(c.asked), error;
        const bool ok = engine.skinSettings.LoadSkin(engine, name, "", "", "", error);
        if (!c.loaded) {
            EXPECT_FALSE(ok);
            // On failure the caller's name keeps what was asked. The message names the last path
            // tried, the compiled default skin joined with backslashes, for example
            // "<tmp>\default.cskin\skin.xml".
            EXPECT_STREQ(c.asked, name.c_str());
            EXPECT_EQ("Invalid Skin, unable to open '" + dir.path() +
                          "\\default.cskin\\skin.xml' program will close.",
                      error.c_str());
            // "default" is the settings' skin name before any load, so this checks that a failed
            // lookup changes nothing.
            EXPECT_STREQ("default", engine.skinSettings.skinName.c_str());  // untouched
            continue;
        }
        ASSERT_TRUE(ok) << error.c_str();
        // The row {"Night"}, "night" expects "night": the reported name keeps the spelling asked
        // for, not the folder's own case.
        EXPECT_STREQ(c.loaded, name.c_str());
        EXPECT_STREQ(c.loaded, engine.skinSettings.skinName.c_str());
        // compiledSkin is nonzero exactly when the folder that loaded ends in ".cskin".
        EXPECT_EQ(CDString(c.loaded).Contains(".cskin"), engine.skinSettings.compiledSkin != 0);
        EXPECT_TRUE(error.IsEmpty());
    }
}

// ---- Version check -------------------------------------------------------------------------

TEST_F(SkinLoadingTest, WrongVersionFallsBackToTheDefaultSkinOnce)
{
    // This theme name is used for the first theme when the load falls back to the default skin.
    settings().defaultSkinThemeName = "blue";
    const std::string themes =
        "<themes><theme name=\"blue\"/><theme name=\"red\"/><theme name=\"dusk\"/></themes>";
    Skin("night", 300, themes);
    Skin("default", 440, themes, "author=\"defaults\"");
    // "night" is version 300, below the required 440. The load therefore falls back to "default",
    // which passes, and returns true with no error.
    ASSERT_TRUE(Load("night", "red", "dusk", "red")) << error.c_str();
    EXPECT_STREQ("default", name.c_str());
    EXPECT_STREQ("default", settings().skinName.c_str());
    EXPECT_STREQ("defaults", settings().author.c_str());
    EXPECT_EQ(440, settings().skinVersion);
    // The default skin's theme replaces the first theme; the second is kept.
    EXPECT_STREQ("blue", settings().theme1Name.c_str());
    EXPECT_STREQ("dusk", settings().theme2Name.c_str());
    EXPECT_TRUE(error.IsEmpty());
}

TEST(SkinLoadingVersion, MessagesAndTheSingleFallback)
{
    // Older than required asks for newer skins and newer than required asks for newer software.
    // The rows below pick the tail by comparing each version with 440.
    const std::string older = "'.\nYou must update your skins.\nProgram will close.";
    const std::string newer = "'.\nYou must upgrade your software.\nProgram will close.";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> skins;
        const char* defaultSkin;  // the settings' default skin name before the load
        const char* asked;
        std::string error;        // empty: loads
    } cases[] = {
        {"default older", {{"default", 300}}, "default", "default",
         "Invalid Skin version 'default v.300', needed '440" + older},
        {"default newer", {{"default", 500}}, "default", "default",
         "Invalid Skin version 'default v.500', needed '440" + newer},
        {"both wrong", {{"night", 300}, {"default", 439}}, "default", "night",
         "Invalid Skin version 'default v.439', needed '440" + older},
        // The compiled default skin is the default skin: no fallback to itself.
        {"compiled default", {{"default.cskin", 300}}, "default", "default",
         "Invalid Skin version 'default.cskin v.300', needed '440" + older},
        {"compiled default by name", {{"default.cskin", 441}}, "default", "default.cskin",
         "Invalid Skin version 'default.cskin v.441', needed '440" + newer},
        // The default skin named in the settings is missing: "default" stands
        // in for it and is checked once.
        {"missing default", {{"night", 300}, {"default", 300}}, "classic", "night",
         "Invalid Skin version 'default v.300', needed '440" + older},
        {"no version", {{"default", 0}}, "default", "default",
         "Invalid Skin version 'default v.0', needed '440" + older},
        {"right version", {{"night", 440}}, "default", "night", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testpaths::TempDir dir;
        SkinEngine engine;
        engine.skinsFolder = dir.path().c_str();
        // A default name whose folder does not exist, such as "classic", makes "default" the
        // folder tried instead.
        engine.skinSettings.defaultSkinName = c.defaultSkin;
        for (const auto& s : c.skins)
            WriteText(dir / (s.first + "/skin.xml"),
                      s.second ? SkinXml(s.second) : std::string("<skin/>"));
        DString name(c.asked), error;
        const bool ok = engine.skinSettings.LoadSkin(engine, name, "", "", "", error);
        // A row loads exactly when it expects no message. The message must match character for
        // character.
        EXPECT_EQ(c.error.empty(), ok);
        EXPECT_EQ(c.error, error.c_str());
        if (!ok) {
            EXPECT_STREQ("default", engine.skinSettings.skinName.c_str());
            EXPECT_EQ(0, engine.skinSettings.skinVersion);
            // Zero font clears shows the version failure is found before any part of the current
            // skin is torn down.
            EXPECT_EQ(0, engine.fontClears);  // nothing of the old skin was undone
        }
    }
}

// A skin of the wrong version with no default skin to stand in for it: the
// message says the version is wrong and names that skin's file, not the last
// place a stand-in was looked for.
TEST(SkinLoadingVersion, WithoutAStandInTheFileOfTheWrongVersionIsNamed)
{
    const std::string older = "'.\nYou must update your skins.\nProgram will close.";
    const std::string newer = "'.\nYou must upgrade your software.\nProgram will close.";
    struct Case {
        const char* folder;
        int version;
        const char* asked;
        std::string tail;
    } cases[] = {
        {"night", 300, "night", older},
        {"night", 441, "night", newer},
        {"night.cskin", 439, "night", older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " v." + std::to_string(c.version));
        testpaths::TempDir dir;
        SkinEngine engine;
        engine.skinsFolder = dir.path().c_str();
        // Only this folder exists, so there is no default skin to fall back to.
        WriteText(dir / (std::string(c.folder) + "/skin.xml"), SkinXml(c.version));
        DString name(c.asked), error;
        EXPECT_FALSE(engine.skinSettings.LoadSkin(engine, name, "", "", "", error));
        // Without a fallback, the message names the full path of the failing file rather than a
        // folder name. For the third row that path is "<tmp>\night.cskin\skin.xml v.439", the
        // compiled twin found for "night".
        EXPECT_EQ("Invalid Skin version '" + dir.path() + "\\" + c.folder + "\\skin.xml v." +
                      std::to_string(c.version) + "', needed '440" + c.tail,
                  error.c_str());
        EXPECT_STREQ("default", engine.skinSettings.skinName.c_str());  // untouched
        EXPECT_EQ(0, engine.fontClears);
    }
}

// A "skin.xml" that opens but is damaged stops the load with a message naming
// that file: no silent fallback to another skin, no part of it loaded, and
// nothing of the skin loaded before undone.
TEST(SkinLoadingDamaged, TheDamagedFileIsNamed)
{
    // What the XML reader refuses: a root closed by another name, no element at all.
    // (A document cut short is read as far as it goes, not refused.)
    const std::string broken = "<skin version=\"440\">\n<fontName value=\"Sans\"/>\n</skni>";
    // The explicit length of 16 keeps the embedded zero bytes, which the C-string constructor
    // would stop at, so the file is binary rather than text.
    const std::string garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string good = SkinXml(440);
    const std::string inherits =
        SkinXml(440, "<themes inheritsFromDefaultSkin=\"true\"><theme name=\"day\"/></themes>");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // folder, skin.xml text
        const char* asked;
        const char* damaged;  // the folder whose skin.xml the message names
    } cases[] = {
        {"root closed by another name", {{"night", broken}, {"default", good}}, "night", "night"},
        {"empty skin", {{"night", ""}, {"default", good}}, "night", "night"},
        {"binary skin", {{"night", garbage}, {"default", good}}, "night", "night"},
        {"compiled twin", {{"night.cskin", broken}, {"default", good}}, "night", "night.cskin"},
        {"default standing in", {{"default", broken}, {"default.cskin", good}}, "missing",
         "default"},
        {"default after a wrong version", {{"night", SkinXml(300)}, {"default", garbage}}, "night",
         "default"},
        {"inherited themes", {{"night", inherits}, {"default", broken}}, "night", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testpaths::TempDir dir;
        SkinEngine engine;
        engine.skinsFolder = dir.path().c_str();
        for (const auto& f : c.files)
            WriteText(dir / (f.first + "/skin.xml"), f.second);
        DString name(c.asked), error;
        EXPECT_FALSE(engine.skinSettings.LoadSkin(engine, name, "", "", "", error));
        // "unable to read" marks a file that opened but could not be parsed. "unable to open"
        // marks a file that was not found.
        EXPECT_EQ("Invalid Skin, unable to read '" + dir.path() + "\\" + c.damaged +
                      "\\skin.xml' program will close.",
                  error.c_str());
        // Even when the damaged file was a fallback, such as "default", the caller's name still
        // holds what was asked.
        EXPECT_STREQ(c.asked, name.c_str());
        EXPECT_STREQ("default", engine.skinSettings.skinName.c_str());
        EXPECT_EQ(0, engine.skinSettings.skinVersion);
        // "arial" is the font name before any skin (see the next test), so no setting of the
        // damaged skin was applied.
        EXPECT_STREQ("arial", engine.skinSettings.fontName.c_str());
        EXPECT_EQ(0, engine.fontClears);
    }
}

// A compiled skin whose "skin.xml" is damaged gives way to the skin it was
// compiled from, with a message naming the damaged file; without that skin the
// load stops as for any damaged file.
TEST(SkinLoadingDamaged, ACompiledSkinGivesWayToItsSourceNamingTheDamagedFile)
{
    const std::string broken = "<skin version=\"440\">\n</skni>";
    struct Case {
        const char* what;
        bool source;  // the plain folder reads
        const char* asked;
    } cases[] = {
        {"asked compiled", true, "night.cskin"},
        {"asked compiled, no source", false, "night.cskin"},
        {"source missing, compiled twin found", false, "night"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testpaths::TempDir dir;
        SkinEngine engine;
        engine.skinsFolder = dir.path().c_str();
        // The compiled twin is always damaged and "default" always reads. Only the presence of the
        // plain "night" decides the outcome; the good default skin is never used in its place.
        WriteText(dir / "night.cskin/skin.xml", broken);
        WriteText(dir / "default/skin.xml", SkinXml(440));
        if (c.source)
            WriteText(dir / "night/skin.xml", SkinXml(440, "<fontName value=\"Night\"/>"));
        DString name(c.asked), error;
        const bool loaded = engine.skinSettings.LoadSkin(engine, name, "", "", "", error);
        const std::string damaged = dir.path() + "\\night.cskin\\skin.xml";
        // Only the first row can load: a readable source exists. The third row asks "night", finds
        // only the compiled twin, and stops even though "default" reads.
        EXPECT_EQ(c.source, loaded) << error.c_str();
        if (c.source) {
            EXPECT_STREQ("night", name.c_str());
            // The fallback is the plain folder, so compiledSkin is 0 and the font name comes from
            // the source's own element.
            EXPECT_EQ(0, engine.skinSettings.compiledSkin);
            EXPECT_STREQ("Night", engine.skinSettings.fontName.c_str());
            // Exactly one message box reports the damaged compiled file, and the load still
            // succeeds.
            ASSERT_EQ(1u, engine.messageBoxes.size());
            EXPECT_NE(std::string::npos, engine.messageBoxes[0].text.find("'" + damaged + "'"))
                << engine.messageBoxes[0].text;
        } else {
            // With no source the failure is reported through the error text alone, and no message
            // box is shown.
            EXPECT_EQ("Invalid Skin, unable to read '" + damaged + "' program will close.", error.c_str());
            EXPECT_TRUE(engine.messageBoxes.empty());
        }
    }
}

TEST_F(SkinLoadingTest, VersionCheckOffOrNoRequiredVersionTakesAnyVersion)
{
    Skin("night", 12);
    // With the check off, version 12 loads and is stored as read.
    settings().versionCheck = 0;
    ASSERT_TRUE(Load("night")) << error.c_str();
    EXPECT_EQ(12, settings().skinVersion);
    EXPECT_STREQ("night", name.c_str());

    settings().versionCheck = 1;
    settings().requiredVersion = 0;
    // Rewriting the file before the second load shows skin.xml is read again on every load. The
    // required version of 0 lets 13 through even with the check on.
    Skin("night", 13);
    ASSERT_TRUE(Load("night")) << error.c_str();
    EXPECT_EQ(13, settings().skinVersion);
}

// ---- Settings ------------------------------------------------------------------------------

TEST_F(SkinLoadingTest, SettingsAreReadFromTheirElements)
{
    Skin("night", 440,
         "<defaultSkinName value=\"classic\"/>"
         "<fontName value=\"Sans\"/>"
         "<fontSizeIncrement value=\"3\"/>"
         "<fontSizeIncrementRTL value=\"-2\"/>"
         "<bitmapExtension value=\"bmp\"/>"
         "<soundButton value=\"b\"/><soundClick value=\"c\"/><soundMessageBox value=\"m\"/>"
         "<carMapPosition value=\"10;20\"/><carMapPosition3D value=\"30;40\"/>"
         "<carMapPositionFullScreen value=\"50;60\"/>"
         "<carMapPosition3DFullScreen value=\"70;80\"/>"
         "<embeddedFontNames value=\"a.ttf\"/>"
         "<screenPageTransitionsEnabled value=\"false\"/>",
         "author=\"Me\" title=\"Night\" description=\"Dark\"");
    // The theme names asked for are stored lower-cased even though this skin has no themes, and
    // the theme list stays empty.
    ASSERT_TRUE(Load("night", "Day", "NIGHT")) << error.c_str();
    const TPDAUIEngineSkinSettings& s = settings();
    EXPECT_STREQ("classic", s.defaultSkinName.c_str());
    EXPECT_STREQ("Sans", s.fontName.c_str());
    EXPECT_EQ(3, s.fontSizeIncrement);
    EXPECT_EQ(-2, s.fontSizeIncrementRTL);
    EXPECT_STREQ("bmp", s.bitmapExtension.c_str());
    EXPECT_STREQ("b", s.soundButton.c_str());
    EXPECT_STREQ("c", s.soundClick.c_str());
    EXPECT_STREQ("m", s.soundMessageBox.c_str());
    EXPECT_STREQ("10;20", s.carMapPosition.c_str());
    EXPECT_STREQ("30;40", s.carMapPosition3D.c_str());
    EXPECT_STREQ("50;60", s.carMapPositionFullScreen.c_str());
    EXPECT_STREQ("70;80", s.carMapPosition3DFullScreen.c_str());
    EXPECT_STREQ("a.ttf", s.embeddedFontNames.c_str());
    // The text "false" is read as 0.
    EXPECT_EQ(0, s.screenPageTransitionsEnabled);
    EXPECT_STREQ("Me", s.author.c_str());
    EXPECT_STREQ("Night", s.title.c_str());
    EXPECT_STREQ("Dark", s.description.c_str());
    EXPECT_EQ(440, s.skinVersion);
    // Theme names are kept lower-cased (a skin without themes loads none).
    EXPECT_STREQ("day", s.theme1Name.c_str());
    EXPECT_STREQ("night", s.theme2Name.c_str());
    EXPECT_TRUE(s.themeList.IsEmpty());
}

TEST_F(SkinLoadingTest, MissingSettingsTakeTheirDefaults)
{
    TPDAUIEngineSkinSettings& s = settings();
    // These are the values a fresh settings object holds before any skin has loaded.
    EXPECT_STREQ("50;80", s.carMapPosition.c_str());  // before any skin
    EXPECT_STREQ("arial", s.fontName.c_str());
    s.bitmapExtension = "jpg";
    s.soundClick = "tick";
    s.defaultSkinName = "night";
    s.screenPageTransitionsEnabled = 0;
    s.fontSizeIncrement = 9;
    s.embeddedFontNames = "old.ttf";
    // An element with no value attribute, and one whose value is empty, both set the setting to
    // the empty string rather than to its default.
    Skin("night", 440, "<fontName/><carMapPosition value=\"\"/>");
    ASSERT_TRUE(Load("night")) << error.c_str();
    // Held before: default skin name, bitmap extension, sounds.
    EXPECT_STREQ("night", s.defaultSkinName.c_str());
    EXPECT_STREQ("jpg", s.bitmapExtension.c_str());
    EXPECT_STREQ("tick", s.soundClick.c_str());
    // Fixed defaults.
    EXPECT_STREQ("", s.fontName.c_str());
    EXPECT_STREQ("", s.carMapPosition.c_str());  // present but empty
    EXPECT_STREQ("50;50", s.carMapPosition3D.c_str());
    EXPECT_STREQ("50;50", s.carMapPositionFullScreen.c_str());
    EXPECT_STREQ("50;50", s.carMapPosition3DFullScreen.c_str());
    // The earlier value of 9 is reset to 0, so a missing element is not the same as keeping the
    // previous value for these settings.
    EXPECT_EQ(0, s.fontSizeIncrement);
    EXPECT_EQ(1, s.screenPageTransitionsEnabled);
    EXPECT_STREQ("", s.embeddedFontNames.c_str());
    EXPECT_STREQ("", s.author.c_str());
}

// ---- Themes --------------------------------------------------------------------------------

const char kThemes[] =
    "<themes>"
    "<theme name=\"day\" title=\"Day\">"
    "<themerule type=\"image\" image=\"btn*\" filters=\"invert\"/>"
    "<themerule type=\"stockcolor\" name=\"sky\" color=\"#0000FF\"/>"
    "</theme>"
    "<theme name=\"dusk\" inheritRulesFromTheme=\"day\">"
    "<themerule type=\"image\" image=\"arrow\" filters=\"grayscale\"/>"
    "</theme>"
    "</themes>";

TEST_F(SkinLoadingTest, ThemesAndTheirList)
{
    // kThemes declares "day" with one image rule ("btn*") and one stock colour. "dusk" inherits
    // day's rules and adds its own "arrow" rule.
    Skin("night", 440, kThemes);
    ASSERT_TRUE(Load("night", "dusk", "day")) << error.c_str();
    const TPDAUIEngineSkinSettings& s = settings();
    // Themes are listed as "name=title;" in document order. A theme with no title lists its name
    // twice, as "dusk=dusk;" shows.
    EXPECT_STREQ("day=Day;dusk=dusk;", s.themeList.c_str());
    // Theme 1 is "dusk": the inherited "btn" rule comes first, then its own "arrow" rule. The
    // stored pattern drops the trailing "*", and the stock colour is not counted among image
    // rules.
    ASSERT_EQ(2, s.theme1.imageRules.Count());  // day's rule inherited first
    EXPECT_STREQ("btn", s.theme1.imageRules[0]->pattern.c_str());
    EXPECT_STREQ("arrow", s.theme1.imageRules[1]->pattern.c_str());
    ASSERT_EQ(1, s.theme2.imageRules.Count());
    TColorIG sky;
    // Theme 2 is "day", whose stock colour rule is found under its name.
    EXPECT_TRUE(s.theme2.GetStockColor("sky", sky));

    // Unknown names take the theme option, else the first theme.
    ASSERT_TRUE(Load("night", "noon", "midnight", "dusk")) << error.c_str();
    EXPECT_STREQ("dusk", s.theme1Name.c_str());
    EXPECT_STREQ("dusk", s.theme2Name.c_str());
    // With an unknown name and an empty option, the first theme in the file, "day", is used.
    ASSERT_TRUE(Load("night", "noon", "day", "")) << error.c_str();
    EXPECT_STREQ("day", s.theme1Name.c_str());

    // A skin without themes clears them.
    Skin("plain", 440);
    // A skin without themes leaves both themes and the list empty, even when names are asked for.
    ASSERT_TRUE(Load("plain", "day", "day")) << error.c_str();
    EXPECT_EQ(0, s.theme1.imageRules.Count());
    EXPECT_EQ(0, s.theme2.stockColors.Count());
    EXPECT_TRUE(s.themeList.IsEmpty());
}

TEST_F(SkinLoadingTest, ThemesInheritedFromTheDefaultSkin)
{
    Skin("default", 440, kThemes);
    Skin("night", 440,
         "<themes inheritsFromDefaultSkin=\"true\">"
         "<theme name=\"day\"><themerule type=\"image\" image=\"sun\" filters=\"invert\"/></theme>"
         "<theme name=\"moon\" title=\"Moon\"/>"
         "</themes>");
    // The default skin must exist as well, because "night" asks for its themes.
    ASSERT_TRUE(Load("night", "day", "dusk")) << error.c_str();
    const TPDAUIEngineSkinSettings& s = settings();
    // The default skin's rules of a theme come before the skin's own.
    ASSERT_EQ(2, s.theme1.imageRules.Count());
    EXPECT_STREQ("btn", s.theme1.imageRules[0]->pattern.c_str());
    EXPECT_STREQ("sun", s.theme1.imageRules[1]->pattern.c_str());
    // "dusk" exists only in the default skin. It inherits from the merged "day" ("btn", "sun") and
    // adds "arrow", giving 3 rules.
    EXPECT_EQ(3, s.theme2.imageRules.Count());  // the merged day's two, then its own
    EXPECT_STREQ("dusk", s.theme2Name.c_str());  // taken from the default skin
    // The skin's own themes are listed first, with night's "day" keeping no title. The default
    // skin's "dusk" is appended after them.
    EXPECT_STREQ("day=day;moon=Moon;dusk=dusk;", s.themeList.c_str());

    // The default skin inheriting from itself, and compiled skins, take nothing more.
    struct Case {
        const char* skin;
    } cases[] = {{"default"}, {"night.cskin"}};
    // Inserting at index 7, right after the seven characters "<themes", puts the attribute inside
    // the opening tag.
    Skin("default", 440, std::string(kThemes).replace(7, 0, " inheritsFromDefaultSkin=\"true\""));
    Skin("night.cskin", 440,
         "<themes inheritsFromDefaultSkin=\"true\"><theme name=\"day\"/></themes>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        ASSERT_TRUE(Load(c.skin, "day", "day")) << error.c_str();
        // "default" inheriting from itself still has just day's single "btn" rule, not two. The
        // compiled "night.cskin" gets none of the default skin's rules, so its empty "day" has 0.
        EXPECT_EQ(std::string(c.skin) == "default" ? 1 : 0, s.theme1.imageRules.Count());
    }
}

// ---- Stylesheets ---------------------------------------------------------------------------

TEST_F(SkinLoadingTest, StyleSheetsAreJoinedBaseDefaultThenSkin)
{
    // "base" and "classic" have no skin.xml and are only read for their stylesheets. Of these
    // folders, only "default" also gets a skin.
    WriteText(dir / "base/styles.css", "label{a:base;}");
    WriteText(dir / "default/styles.css", "label{a:default;}");
    WriteText(dir / "night/styles.css", "label{a:night;}");
    WriteText(dir / "classic/styles.css", "label{a:classic;}");
    Skin("default", 440);
    struct Case {
        const char* skin;
        const char* defaultSkin;  // in the skin's own settings
        const char* styled;
    } cases[] = {
        {"night", "default", "a=base;a=default;a=night;"},
        {"night", "classic", "a=base;a=classic;a=night;"},
        {"night", "base", "a=base;a=night;"},      // "base" read once
        {"night", "missing", "a=base;a=night;"},   // a missing file is skipped
        {"default", "default", "a=base;a=default;"},  // the default skin read once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " / " + c.defaultSkin);
        // Each case rewrites the skin so its own defaultSkinName element picks which middle
        // stylesheet is read.
        Skin(c.skin, 440, std::string("<defaultSkinName value=\"") + c.defaultSkin + "\"/>");
        ASSERT_TRUE(Load(c.skin)) << error.c_str();
        // The expected strings trace the order: base first, then the stylesheet of the default
        // skin named, then the skin's own. A folder that appears twice in that chain is read once.
        EXPECT_EQ(c.styled, Styled("label"));
    }
    // The skin's own rule, being last, wins among equal selectors; a more
    // specific rule of "base" still beats it.
    WriteText(dir / "base/styles.css", "label{a:base;}\nbox label{b:base;}");
    WriteText(dir / "night/styles.css", "label{b:night;}");
    // This night skin has no defaultSkinName element, so the setting keeps "default" from the last
    // case above. The default skin's stylesheet is therefore read again.
    Skin("night", 440);
    ASSERT_TRUE(Load("night"));
    std::string text = "<box><label/></box>";
    TPDAUIEngineXml box;
    ASSERT_TRUE(box.Parse(&text[0]));
    settings().styleSheet.ApplyToXml(&box);
    const TPDAUIEngineXml* label = box.children[0];
    // The attributes are a=base, a=default, b=night, and then b=base from "box label", the more
    // specific rule, which is applied last. That is why index 3 holds "b=base".
    ASSERT_EQ(4, label->attributes.Count());
    EXPECT_STREQ("b", label->attributes[3]->name.c_str());
    EXPECT_STREQ("base", label->attributes[3]->value.c_str());
}

TEST_F(SkinLoadingTest, ASkinWithoutStyleSheetsKeepsNoOldRules)
{
    WriteText(dir / "night/styles.css", "label{a:night;}");
    Skin("night", 440);
    Skin("plain", 440);
    // Loading "night" first puts a rule in place. The next load must remove it, since "plain" has
    // no stylesheet and no default skin exists here.
    ASSERT_TRUE(Load("night"));
    EXPECT_EQ("a=night;", Styled("label"));
    ASSERT_TRUE(Load("plain"));
    EXPECT_EQ("", Styled("label"));
}

// ---- Fonts ---------------------------------------------------------------------------------

// A renderer that loads any existing file and draws nothing.
class FileRenderer : public IdleFontRenderer {
public:
    // Matches the font manager's factory shape and ignores the second argument. The family comes
    // from the file's name without its extension, so ".../two.ttf" gives "two", as a check below
    // confirms.
    static TPDAUIEngineFontManager::TFontRenderer* Make(const char* path, const char*)
    {
        FileRenderer* r = new FileRenderer();
        r->family = TStringNomFitx(path).nom_fitx();
        r->path = path;
        // A renderer is valid only when the file exists, which lets a test decide which fonts load
        // by writing files.
        r->valid = TFitxUtils::Verifica_Existencia_Archivo(path);
        return r;
    }
};

TEST_F(SkinLoadingTest, EmbeddedFontsGoToTheFontManager)
{
    engine.fontManager.makeTrueTypeRenderer = &FileRenderer::Make;
    // With no system renderer factory, every font the manager can hold comes from
    // FileRenderer::Make.
    engine.fontManager.makeSystemRenderer = nullptr;
    const std::string base = dir.path() + "\\night\\";

    // Nothing loads: the system font stands in.
    Skin("night", 440, "<embeddedFontNames value=\"one.ttf, two.ttf,,\"/>");
    ASSERT_TRUE(Load("night"));
    EXPECT_EQ(1, engine.fontClears);
    EXPECT_EQ((std::vector<std::string>{base + "one.ttf", base + "two.ttf",
                                        "\\windows\\fonts\\arial.ttf"}),
              engine.fontsAdded);

    // The skin's font loads: no stand-in; an earlier skin's fonts are gone.
    WriteText(dir / "night/two.ttf", "font");
    // fontsAdded records every path offered, valid or not, so it is cleared before the next load.
    engine.fontsAdded.clear();
    ASSERT_TRUE(Load("night"));
    // The count goes up on each load: fonts are cleared before the skin's own are added.
    EXPECT_EQ(2, engine.fontClears);
    EXPECT_EQ((std::vector<std::string>{base + "one.ttf", base + "two.ttf"}), engine.fontsAdded);
    // Only "two.ttf" exists, so the manager holds one font, and its family becomes the default.
    ASSERT_EQ(1, engine.fontManager.Count());
    EXPECT_STREQ("two", TPDAUIEngineFontManager::DefaultFamily().c_str());

    Skin("plain", 440);
    engine.fontsAdded.clear();
    ASSERT_TRUE(Load("plain"));
    // A skin naming no fonts leaves the manager empty and offers only the system font.
    EXPECT_EQ(0, engine.fontManager.Count());
    EXPECT_EQ((std::vector<std::string>{"\\windows\\fonts\\arial.ttf"}), engine.fontsAdded);
}

// ---- Images of the engine follow the skin and the themes ---------------------------------------

TEST_F(SkinLoadingTest, CachedImagesTakeTheNewSkinAndThemeInPlace)
{
    const std::string themes =
        "<themes><theme name=\"plain\"/>"
        "<theme name=\"dark\"><themerule type=\"image\" image=\"arrow\" filters=\"invert\"/>"
        "<themerule type=\"image\" image=\"strip\" filters=\"invert\"/></theme></themes>";
    Skin("night", 440, themes);
    Skin("day", 440, themes);
    // The images differ between skins: night's arrow is red, day's arrow is green, and "strip"
    // exists only in night.
    WriteImage(dir / "night/arrow.png", 8, 8, TColorIG(255, 0, 0));
    WriteImage(dir / "night/strip.png", 24, 8, TColorIG(0, 0, 0));
    WriteImage(dir / "day/arrow.png", 8, 8, TColorIG(0, 255, 0));
    ASSERT_TRUE(Load("night", "plain", "plain"));
    TDibIG* arrow = engine.resources.GetImage("arrow");
    // The cell is requested by its bracketed name and cached as an image of its own, separate from
    // "arrow".
    TDibIG* cell = engine.resources.GetImage("strip[1,8,8]");
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(Stored(TColorIG(255, 0, 0)), arrow->GetPixel(3, 3));
    EXPECT_EQ(Stored(TColorIG(0, 0, 0)), cell->GetPixel(3, 3));

    // A theme change: same objects, filtered pixels (the cell too).
    ASSERT_TRUE(Load("night", "dark", "dark"));
    // A theme change keeps the same objects, so a pointer taken earlier stays valid and sees the
    // new pixels.
    EXPECT_EQ(arrow, engine.resources.GetImage("arrow"));
    EXPECT_EQ(cell, engine.resources.GetImage("strip[1,8,8]"));
    // Inverting red (255,0,0) gives (0,255,255), and black gives white. The cell's pixels are
    // filtered along with its strip.
    EXPECT_EQ(Stored(TColorIG(0, 255, 255)), arrow->GetPixel(3, 3));
    EXPECT_EQ(Stored(TColorIG(255, 255, 255)), cell->GetPixel(3, 3));

    // A skin change: the image comes from the new skin; the strip, missing
    // there, comes from nowhere and keeps its pixels.
    ASSERT_TRUE(Load("day", "plain", "plain"));
    EXPECT_EQ(arrow, engine.resources.GetImage("arrow"));
    // Loading "day" with the plain theme refills "arrow" in place from day's green file with no
    // filter applied.
    EXPECT_EQ(Stored(TColorIG(0, 255, 0)), arrow->GetPixel(3, 3));
    // Day has no strip file, so the cell keeps the inverted white it had under "dark".
    EXPECT_EQ(Stored(TColorIG(255, 255, 255)), cell->GetPixel(3, 3));
}

// An image no page holds any more stays in the shared cache while the same
// skin and themes are loaded again (the next page finds it); another theme or
// another skin lets it go, as nothing will ask for it under the old ones.
TEST_F(SkinLoadingTest, ImagesNoPageHoldsGoOnASkinOrThemeChangeOnly)
{
    const std::string themes =
        "<themes><theme name=\"plain\"/>"
        "<theme name=\"dark\"><themerule type=\"image\" image=\"arrow\" filters=\"invert\"/></theme></themes>";
    Skin("night", 440, themes);
    Skin("day", 440, themes);
    for (const char* skin : {"night", "day"})
        WriteImage(dir / (std::string(skin) + "/arrow.png"), 64, 64, TColorIG(255, 0, 0));
    // The cache is shared by the whole process, so the cases compare memory before and after a
    // load rather than absolute amounts.
    TPDAUIEngineImageCache& cache = TPDAUIEngineImageCache::Shared();
    // 64 × 64 × 2 = 8192 bytes, a lower bound on what one decoded 64 × 64 arrow holds.
    const size_t arrowBytes = 64 * 64 * 2;  // at least
    struct Case {
        const char* what;
        const char* skin;
        const char* theme;
        bool kept;
    } cases[] = {
        {"the same skin and themes again", "night", "plain", true},
        {"another theme", "night", "dark", false},
        {"another skin", "day", "plain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from night with the plain themes, so only the load after it differs
        // between cases.
        ASSERT_TRUE(Load("night", "plain", "plain")) << error.c_str();
        auto page = std::make_unique<TPDAUIEngineElementPage>(&engine);
        TDibIG* arrow = page->resources.GetImage("arrow");
        ASSERT_NE(nullptr, arrow);
        // Dropping the page leaves the arrow held by no page; only the shared cache still holds
        // it.
        page.reset();
        const size_t before = cache.GetMemoryUsed();
        ASSERT_TRUE(Load(c.skin, c.theme, c.theme)) << error.c_str();
        if (c.kept) {
            EXPECT_EQ(before, cache.GetMemoryUsed());
            TPDAUIEngineElementPage next(&engine);
            // The next page getting the same pointer shows the image was kept rather than decoded
            // again.
            EXPECT_EQ(arrow, next.resources.GetImage("arrow")) << "decoded again";
        } else {
            // Memory must fall by at least the 8192 bytes of the released arrow.
            EXPECT_LE(cache.GetMemoryUsed() + arrowBytes, before);
        }
    }
}

// ---- The default skin of the program ------------------------------------------------------------

TEST(DefaultSkin, LoadsWithEveryCommonImageAndTheKeyMap)
{
    SkinEngine engine;
    // This reads the real skins folder in the source tree rather than a temporary one.
    engine.skinsFolder = (testpaths::SourceDir() + "/skins").c_str();
    TPDAUIEngineSkinSettings& s = engine.skinSettings;
    DString name("default"), error;
    ASSERT_TRUE(engine.LoadSkin(name, "green", "green", "green", error)) << error.c_str();
    EXPECT_STREQ("default", name.c_str());
    EXPECT_EQ(440, s.skinVersion);
    EXPECT_STREQ("DejaVuSans", s.fontName.c_str());
    EXPECT_STREQ("png", s.bitmapExtension.c_str());
    EXPECT_STREQ("green={K59};gray={K60};", s.themeList.c_str());
    EXPECT_GT(s.theme1.imageRules.Count(), 0);
    EXPECT_GT(s.styleSheet.rules.Count(), 0);
    ASSERT_FALSE(engine.fontsAdded.empty());
    // The first font offered is the default skin's "DejaVuSans.cfont", joined to the skins folder
    // with backslashes.
    EXPECT_EQ(engine.skinsFolder.c_str() + std::string("\\default\\DejaVuSans.cfont"),
              engine.fontsAdded[0]);

    // Each of the CommonImageCount entries must resolve to an image with nonzero width.
    for (int i = 0; i < TPDAUIEngineSkinSettings::CommonImageCount; ++i) {
        SCOPED_TRACE(s.commonImages[i].c_str());
        TDibIG* image = engine.resources.GetImage(s.commonImages[i].c_str());
        ASSERT_NE(nullptr, image);
        EXPECT_GT(image->Width(), 0);
    }
    // The colour variants of the application's colour scheme.
    for (const char* variant : {"commonOn", "commonOnPressed", "commonOff", "pageMenuHeaderOn"})
        EXPECT_NE(nullptr, engine.resources.GetImage(variant)) << variant;
    // Ten 64 x 64 frames of the long-press indicator.
    TDibIG* strip = engine.resources.GetImage(
        s.commonImages[TPDAUIEngineSkinSettings::ImgContextMenuAnimation].c_str());
    ASSERT_NE(nullptr, strip);
    // Ten 64-pixel frames side by side need a width of at least 10 × 64 = 640.
    EXPECT_GE(strip->Width(), 640);
    EXPECT_GE(strip->AbsHeight(), 64);

    DString keys;
    DString keyFile("ObKeys_D.cxml");
    // The key map is read from the loaded skin as text and then parsed. Its root must be
    // "keysDefinitions", with at least five "keyDefinition" children.
    ASSERT_TRUE(engine.resources.ReadSkinTextFile(keys, keyFile));
    TPDAUIEngineXml root;
    ASSERT_TRUE(root.Parse(keys.str()));
    EXPECT_STREQ("keysDefinitions", root.name.c_str());
    VectorP<TPDAUIEngineXml> definitions(20, 20, false);
    root.GetChildren("keyDefinition", definitions);
    EXPECT_GE(definitions.Count(), 5);
}

} // namespace
