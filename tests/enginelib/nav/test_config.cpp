// The library's settings: every setting's type and default, the settings file's
// round trip, lines that do not read, and saves that fail.
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <limits>
#include <set>

#include "nav_fixture.h"
#include "support/LimitedChild.h"

namespace {

// The whole file is read in binary so line ends stay exactly as written. A file that does not open
// gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The text is written in binary so it reaches the file byte for byte, including the \r\n and raw
// bytes some cases depend on.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

TEST(Config, EverySettingHasItsTypeAndDefault)
{
    // Each row holds a key, the name its variable reports for its type, and its default as text.
    const struct {
        const char* key;
        const char* type;
        const char* def;
    } table[] = {
        {"screenMode", "int", "2"}, {"fixedWidth", "int", "0"}, {"fixedHeight", "int", "0"},
        {"fixedLeft", "int", "-1"}, {"fixedTop", "int", "-1"}, {"keyboardKind", "int", "0"},
        {"windowGeometry", "string", ""}, {"uiScale", "float", "1"}, {"screenWidth", "int", "0"},
        {"screenHeight", "int", "0"}, {"keyboardType", "int", "1"}, {"soundsEnabled", "bool", "1"},
        {"appSettingA", "int", "-1"}, {"appSettingB", "int", "-1"}, {"fontCopyFolder", "string", "/data/fonts"},
        {"folders", "string", "/data/screenshots"}, {"skinName", "string", ""}, {"languageId", "int", "0"},
        {"languageIdPrevious", "int", "0"}, {"rotation", "int", "0"}, {"rotationSaveEnabled", "bool", "1"},
        {"rotationFollowDevice", "bool", "1"}, {"backlight", "int", "80"}, {"volume", "int", "70"},
        {"openGL", "bool", "0"}, {"copyPaste", "bool", "1"}, {"touchCalibrationGuard", "int", "0"},
        {"nightColours", "bool", "0"}, {"autoDayNight", "bool", "0"}, {"routeThemes", "string", "road|roadAlt"},
        {"alternativeTheme", "int", "0"}, {"rtngMode", "int", "0"}, {"staticNavigation", "int", "0"},
        {"fixedPower", "bool", "0"}, {"powerAlarm", "bool", "0"}, {"autonomyThreshold", "int", "-1"},
        {"exitLaunch", "bool", "0"}, {"screenshotNotify", "bool", "0"}, {"routingMapFlag", "int", "1"},
        {"fullScreen", "bool", "0"}, {"onRoad", "bool", "1"}, {"zoomRepeat", "bool", "1"},
        {"hideZoomButtons", "bool", "0"}, {"blockingSpeed", "float", "0"}, {"showNavigationPanel", "bool", "1"},
        {"sliderMode", "int", "0"}, {"hideMenuButton", "bool", "0"}, {"miniMenu", "bool", "0"},
        {"hideMainToolbar", "bool", "0"}, {"PolivalentDataLayoutUseAlternate", "bool", "0"},
        {"PolivalentDataLayoutPrimary", "string",
         "Map:21,300,86;Trip_1:21,47,98,41,306,86,351,330;Nav_2:318,314,300,306,352,364,351;Radar_3:351,319,21,352,"
         "47;Profile_4:66,339,21,41"},
        {"PolivalentDataLayoutAlternate", "string", "Map:21,86;Trip_1:21,47"},
        {"PolivalentDataCurrentPage", "int", "0"}, {"sliderState", "string", "0|0"}, {"mute", "bool", "0"},
        {"nextManoeuvreAction", "int", "0"}, {"mapContextMenu", "bool", "1"}, {"statusPageDisabled", "bool", "0"},
        {"speedCameraPage", "bool", "0"}, {"cameraWarnDistance", "int", "1000"}, {"cameraWarnSound", "bool", "1"},
        {"doubleClick", "bool", "1"}, {"coordFormat", "int", "32"}, {"nextManoeuvreFlag", "bool", "0"},
        {"manoeuvreStyle", "int", "1"}, {"batteryDisplayHidden", "bool", "0"}, {"mapInfoNextLines", "int", "2"},
        {"hideAttachments", "bool", "0"}, {"showFileName", "bool", "0"}, {"showLanes", "bool", "1"},
        {"bigSpeedSign", "bool", "0"}, {"speedAlertMode", "int", "4"}, {"mapScale", "int", "1"},
        {"hideBatteryBox", "bool", "0"}, {"hideReceiverSettings", "bool", "0"}, {"hideBrightness", "bool", "0"},
        {"hideTrackBox", "bool", "0"}, {"altSignalMode", "bool", "0"}, {"endPropertiesOnCancel", "int", "0"},
        {"menuListMode", "int", "0"}, {"gotoKeepsAddressPage", "int", "0"}, {"hideQuit", "bool", "0"},
        {"dataTreeFilter", "string", ""}, {"childrenQueryA", "bool", "0"}, {"childrenQueryB", "bool", "1"},
        {"playOnSelect", "bool", "0"}, {"expandOnSelect", "bool", "1"}, {"trackCategories", "bool", "1"},
        {"showAdvice", "bool", "0"}, {"initialSteps", "string", ""}, {"continueOrNewNavigation", "bool", "0"},
        {"lastDestination", "string", "#HISTORIC"}, {"secondDestination", "string", ""},
        {"okSetting", "int", "0"}, {"unitSettings", "int", "0"}, {"storedLogin.Nimbox", "string", ""},
        {"dataFieldChooser", "string", "21,47,86"}, {"uiTheme", "string", ""}, {"nightBacklight", "int", "40"},
        {"trackFile", "string", ""}, {"hiddenPoiCategories", "string", ""}, {"gpsPort", "int", "0"},
        {"gpsBaud", "int", "4800"}, {"simulateReceiver", "bool", "1"},
    };
    // Path defaults such as fontCopyFolder are expected under the folder given here, e.g.
    // /data/fonts and /data/screenshots.
    TConfig config("/data");
    std::set<std::string> listed;
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        listed.insert(row.key);
        TvarConfig* v = config.Find(row.key);
        ASSERT_NE(nullptr, v);
        EXPECT_STREQ(row.type, v->TypeName());
        EXPECT_EQ(row.def, v->Text());
        // A setting starts unread, and ReadVal2 marks it read.
        EXPECT_FALSE(v->IsRead());
        v->ReadVal2();
        EXPECT_TRUE(v->IsRead());
    }
    // No setting is left out of the table, and no key is used twice.
    EXPECT_EQ(listed.size(), config.Variables().size());
    // A new config reports no change. Assigning volume marks it modified, and GetValor returns the
    // new value.
    EXPECT_FALSE(config.IsModified());
    config.volume = 30;
    EXPECT_TRUE(config.IsModified());
    EXPECT_EQ(30, config.volume.GetValor());
}

TEST(Config, SettingsAndRecentListsSurviveTheFile)
{
    testpaths::TempDir dir;
    // dir / name yields a std::string path inside the temporary folder, which Save and Load take.
    const std::string file = dir / "enginelib.cfg";
    {
        TConfig config;
        config.screenMode = 3;
        config.uiScale = 1.25f;
        config.onRoad = false;
        config.skinName = "night\xE9";  // é in the library's code page
        config.recentCities.Nuevo_Archivo("Springfield");
        config.recentFiles.Nuevo_Archivo("a.gpx");
        std::string error;
        ASSERT_TRUE(config.Save(file, error)) << error;
    }
    // Only what differs from the defaults is written, as UTF-8.
    EXPECT_EQ("screenMode=3\nuiScale=1.25\nskinName=night\xC3\xA9\nonRoad=0\nrecentFiles=a.gpx\n"
              "recentCities=Springfield\n",
              ReadAll(file));
    // Loading into a fresh config restores each written value, with é turned from UTF-8 C3 A9 back
    // into the single byte E9. A config just loaded counts as unmodified.
    TConfig again;
    std::string error;
    ASSERT_TRUE(again.Load(file, error)) << error;
    EXPECT_EQ(3, again.screenMode.GetValor());
    EXPECT_FLOAT_EQ(1.25f, again.uiScale.GetValor());
    EXPECT_FALSE(again.onRoad);
    EXPECT_STREQ("night\xE9", again.skinName.c_str());
    EXPECT_STREQ("Springfield", again.recentCities.Get(0).c_str());
    EXPECT_STREQ("a.gpx", again.recentFiles.Get(0).c_str());
    EXPECT_FALSE(again.IsModified());
    // A line break in a value cannot end the line or start another setting.
    {
        TConfig config;
        // A line break inside a value is saved as a space, so the text after it never becomes a
        // setting of its own. The loaded volume therefore stays at its default 70, and "a\rb"
        // comes back as "a b".
        config.skinName = "night\nvolume=1";
        config.recentFiles.Nuevo_Archivo("a\rb");
        std::string error;
        ASSERT_TRUE(config.Save(file, error)) << error;
        TConfig back;
        ASSERT_TRUE(back.Load(file, error)) << error;
        EXPECT_STREQ("night volume=1", back.skinName.c_str());
        EXPECT_EQ(70, back.volume.GetValor());
        EXPECT_STREQ("a b", back.recentFiles.Get(0).c_str());
    }
    // A missing file is a first run.
    TConfig fresh;
    // Load returns true for a file that does not exist, leaving every default.
    EXPECT_TRUE(fresh.Load(dir / "none.cfg", error));
}

// Every float comes back bit for bit, the ones that need all nine digits too.
TEST(Config, FloatSettingsComeBackExactly)
{
    testpaths::TempDir dir;
    const std::string file = dir / "enginelib.cfg";
    // Each value goes into uiScale and its negation into blockingSpeed, so both signs are tried.
    // memcmp compares bits, which tells -0.0f from 0.0f where a float compare would not.
    const float cases[] = {
        4.0f / 3.0f,                               // 1.33333337: nine significant digits
        0.1f,
        std::nextafter(1.0f, 2.0f),                // one step above the default
        std::nextafter(1.0f, 0.0f),                // one step below it
        16777215.0f,                               // the last odd integer a float holds
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min(),         // the smallest normal
        std::numeric_limits<float>::denorm_min(),  // the smallest of all
        -2.5e-7f,
        -0.0f,
    };
    for (const float value : cases) {
        // Twelve digits show the whole float in the trace, more than the nine that set it apart.
        SCOPED_TRACE(testing::Message() << std::setprecision(12) << value);
        TConfig config;
        config.uiScale = value;
        config.blockingSpeed = -value;
        std::string error;
        ASSERT_TRUE(config.Save(file, error)) << error;
        TConfig again;
        ASSERT_TRUE(again.Load(file, error)) << error << "\n" << ReadAll(file);
        const float back[] = {again.uiScale.GetValor(), again.blockingSpeed.GetValor()};
        const float sent[] = {value, -value};
        EXPECT_EQ(0, std::memcmp(back, sent, sizeof back)) << back[0] << " " << back[1] << "\n" << ReadAll(file);
    }
}

// A line that does not read leaves its setting alone and is named with the
// file; every other line is read. Only a file that cannot be ours leaves every
// default.
TEST(Config, ALineThatDoesNotReadKeepsTheOtherSettings)
{
    testpaths::TempDir dir;
    const std::string file = dir / "enginelib.cfg";
    // Each error is the text expected after the file path, and an empty one means Load returns
    // true with an empty message.
    const struct {
        const char* text;
        const char* error;  // empty: loads
    } cases[] = {
        {"volume=10\nscreenMode=x\nbacklight=50\n", ": line 2: \"x\" is not a int for screenMode"},
        {"nonsense\nvolume=10\nbacklight=50\n", ": line 1 is not a setting"},
        {"volume=10\nbacklight=50\nscreenMode=99999999999\n", ": line 3: \"99999999999\" is not a int for screenMode"},
        {"volume=10\nuiScale=nan\nbacklight=50\n", ": line 2: \"nan\" is not a float for uiScale"},
        {"onRoad=maybe\nvolume=10\nbacklight=50\n", ": line 1: \"maybe\" is not a bool for onRoad"},
        {"volume=10\n=5\nscreenMode=y\nbacklight=50\n", ": line 2 is not a setting (and 1 more line that did not read)"},
        {"volume=10\n=5\nscreenMode=y\nbacklight=50\nx\n",
         ": line 2 is not a setting (and 2 more lines that did not read)"},
        {"volume=10\nsettingOfANewerVersion=1\n# comment\r\n\nbacklight=50\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(file, c.text);
        TConfig config;
        // screenMode is 5 before the load and expected to be 2 after it, and the config reads as
        // unmodified, so Load resets every setting before reading.
        config.screenMode = 5;  // a load starts from the defaults
        std::string error;
        EXPECT_EQ(c.error[0] == 0, config.Load(file, error));
        EXPECT_EQ(c.error[0] ? file + c.error : std::string(), error);
        EXPECT_EQ(10, config.volume.GetValor());
        EXPECT_EQ(50, config.backlight.GetValor());
        EXPECT_EQ(2, config.screenMode.GetValor());
        EXPECT_FLOAT_EQ(1.0f, config.uiScale.GetValor());
        EXPECT_TRUE(config.onRoad);
        EXPECT_FALSE(config.IsModified());
    }
    // The file is over 2 MiB (2 << 20 = 2,097,152 bytes of x after the first line) and is refused
    // whole. volume keeps 70, although its line alone would give 10.
    Write(file, "volume=10\n" + std::string(2 << 20, 'x'));
    TConfig config;
    std::string error;
    EXPECT_FALSE(config.Load(file, error));
    EXPECT_EQ(file + ": too large for a settings file", error);
    EXPECT_EQ(70, config.volume.GetValor());
}

TEST(Config, RecentListsKeepTheNewestFirstWithoutDuplicates)
{
    // Capacity is 3. a, b and c give c, b, a. B matches b ignoring case and moves to the front as
    // B: B, c, a. d gives d, B, c. The empty name is not added. x|y is stored as "x y", giving x
    // y, d, B. Get outside 0..Count-1 returns an empty string.
    TConfigRecent files(3);
    for (const char* f : {"a", "b", "c", "B", "d", "", "x|y"})
        files.Nuevo_Archivo(f);
    ASSERT_EQ(3, files.Count());
    EXPECT_STREQ("x y", files.Get(0).c_str());
    EXPECT_STREQ("d", files.Get(1).c_str());
    EXPECT_STREQ("B", files.Get(2).c_str());
    EXPECT_STREQ("", files.Get(3).c_str());
    EXPECT_STREQ("", files.Get(-1).c_str());
    // Text read by SetText is cut to the capacity, so five entries keep three.
    files.SetText("1|2|3|4|5");
    EXPECT_EQ(3, files.Count());
    // A file that repeats an entry: read once, and gone once when it comes again.
    files.SetText("a|A|b");
    // A and a are one entry ignoring case, so the first spelling read is kept. Adding B later
    // replaces b and moves to the front.
    EXPECT_EQ("a|b", files.Text());
    files.Nuevo_Archivo("B");
    EXPECT_EQ("B|a", files.Text());
}

// A line that does not read is noted once, for the program to tell, with the
// file and the line; the settings read beside it stay, and the next save drops it.
TEST(Config, TheFacadeReadsTheSettingsAtStartAndWritesThemAtClose)
{
    testpaths::TempDir dir;
    // backlight=oops fails to read, so backlight keeps its default 80 while volume=12 beside it is
    // read.
    Write(dir / "enginelib.cfg", "volume=12\nbacklight=oops\n");
    const std::string noted = dir / "enginelib.cfg: line 2: \"oops\" is not a int for backlight; that setting keeps its default";
    {
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, dir.path());
        f.Inicializa0();
        ASSERT_NE(nullptr, f.config);
        EXPECT_EQ(12, f.config->volume.GetValor());
        EXPECT_EQ(80, f.config->backlight.GetValor());
        ASSERT_EQ(1u, f.recorder.log.size());
        EXPECT_EQ(noted, f.recorder.log[0]);
        // The notice is handed out once: a second take, and one after Close, return empty.
        EXPECT_EQ(noted, f.TakeSettingsNotice());
        EXPECT_EQ("", f.TakeSettingsNotice());
        f.config->volume = 40;
        f.Close(1);
        EXPECT_EQ("", f.TakeSettingsNotice());
    }
    // Close(1) saves, and only volume differs from its default, so the bad line is gone from the
    // rewritten file. The log file keeps the message.
    EXPECT_EQ("volume=40\n", ReadAll(dir / "enginelib.cfg"));
    EXPECT_NE(std::string::npos, ReadAll(dir / "enginelib.log").find("is not a int for backlight"));
}

// A save that cannot be written (a full disk, here a file-size limit, where the
// log cannot be written either) keeps the file it would have replaced and is
// noted for the program to tell. One that just fits is written whole.
TEST(Config, AFailedSaveKeepsTheFileAndIsNoted)
{
    testpaths::TempDir dir;
    const std::string file = dir / "enginelib.cfg";
    const std::string saved = "volume=40\n";
    struct Case {
        size_t limit;
        bool fits;
    } cases[] = {{0, false}, {saved.size() - 1, false}, {saved.size(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Write(file, "volume=12\n");
        // The log is removed each round so one round's write cannot show up in the next.
        std::remove((dir / "enginelib.log").c_str());
        // The lambda runs under a file-size limit and reports 1 for no notice, 2 for the expected
        // notice, and 3 for any other text.
        const int answer = testpaths::RunWithFileSizeLimit(c.limit, [&] {
            TLumorGPSEngineInterface f;
            navtest::InMemory(f, dir.path());
            f.Inicializa0();
            f.config->volume = 40;
            f.Close(1);
            const std::string notice = f.TakeSettingsNotice();
            if (notice.empty())
                return 1;
            return notice == file + ": cannot be saved (File too large); the settings of this run are lost" ? 2 : 3;
        });
        // "volume=40\n" is 10 bytes. Limits of 0 and 9 fail, keep the old file and give the
        // notice, while a limit of 10 writes it whole.
        EXPECT_EQ(c.fits ? 1 : 2, answer);
        EXPECT_EQ(c.fits ? saved : "volume=12\n", ReadAll(file));
        // The .new file beside the settings file must not remain after either a failed or a
        // successful save.
        EXPECT_FALSE(std::ifstream(file + ".new").good());
    }
}

} // namespace
