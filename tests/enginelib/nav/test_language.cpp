// Language tables: id replacement, the texts callers use as formats, switching
// language, and tables that do not read.
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TInstructionText.h"
#include "enginelib/nav/TLanguageTable.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nav_fixture.h"

namespace {

// Points at the language tables in the source tree, so the test can load English on its own, apart
// from whatever the engine has loaded.
std::string LangFolder() { return testpaths::SourceDir() + "/enginelib/nav/data/lang"; }

// Each test gets an in-memory engine that has already run Inicializa0, so the language tables are
// loaded before any case runs.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navtest::InMemory(f);
        f.Inicializa0();
    }
    TLumorGPSEngineInterface f;
};

TEST_F(LanguageTest, IdsAreReplacedInPlaceAndUnknownOnesStay)
{
    // Only an uppercase letter followed by digits inside one pair of braces is replaced. Adjacent
    // ids are each replaced, outer extra braces stay ("{{E7}}" gives "{Distance}"), and an unknown
    // id or a malformed form stays as written. "{gps.1}" stays too, though id 1 of the GPS group
    // has a text.
    const std::pair<const char*, const char*> cases[] = {
        {"{E7}: 12 km", "Distance: 12 km"},
        {"{E97}", "\xBA"},
        {"{E7}{R109}", "DistanceHome"},
        {"{{E7}}", "{Distance}"},
        {"{Z999} and {E7}", "{Z999} and Distance"},
        {"{e7} {E} {7} {E7 } {E7", "{e7} {E} {7} {E7 } {E7"},
        {"R109 without braces", "R109 without braces"},
        {"", ""},
        {"{gps.1}", "{gps.1}"},
    };
    for (const auto& c : cases) {
        DString text(c.first);
        f.Sustituye_Id_Idioma(text);
        EXPECT_STREQ(c.second, text.c_str()) << c.first;
    }
    // The group lookups take a number; an id with no text ("gps.9") gives back its own key rather
    // than an empty string.
    EXPECT_STREQ("Orbeta", f.Get_Idioma_GPS(1).c_str());
    EXPECT_STREQ("No map available for this function.", f.Get_Idioma_Movingmap(105).c_str());
    EXPECT_STREQ("The charger was unplugged.", f.Get_Idioma_Menu(357).c_str());
    EXPECT_STREQ("gps.9", f.Get_Idioma_GPS(9).c_str());
}

// Callers use some texts as printf formats or patch them: every language keeps
// exactly the conversions they expect, and every id English has.
TEST_F(LanguageTest, EveryLanguageKeepsTheFormsCallersRelyOn)
{
    // Each listed id must hold exactly one '%' and the given conversion, so a caller formatting it
    // with one argument meets one conversion.
    const std::pair<const char*, const char*> formats[] = {
        {"E14", "%s"}, {"E50", "%s"}, {"R197", "%s"}, {"R212", "%s"}, {"E224", "%d"}};
    // None of these texts may end in ':', checked for every language below.
    const char* const colonAppended[] = {"E273", "E279", "H180", "H294", "R216", "R227", "U65", "R135",
                                         "B19",  "E7",   "R185", "H244", "H245"};
    // Three languages are expected: English and German from the folder, plus the right-to-left
    // test language that the test below shows depends on English being present.
    ASSERT_EQ(3, f.GetIdioma_Count());
    TLanguageTable english;
    std::string error;
    // The error string says why a load failed, so it is streamed into the assertion message.
    ASSERT_TRUE(english.Load(LangFolder() + "/en.lng", error)) << error;
    for (int lang = 0; lang < f.GetIdioma_Count(); ++lang) {
        SCOPED_TRACE(f.GetIdioma_Name(lang).c_str());
        // CambiaIdioma makes the chosen table the active one, and languages.Table() then returns
        // it, so each check below runs against that language's own table.
        f.CambiaIdioma(lang);
        const TLanguageTable& t = f.languages.Table();
        for (const auto& fm : formats) {
            const std::string* text = t.Find(fm.first);
            ASSERT_NE(nullptr, text) << fm.first;
            EXPECT_EQ(1, std::count(text->begin(), text->end(), '%')) << fm.first << ": " << *text;
            EXPECT_NE(std::string::npos, text->find(fm.second)) << fm.first;
        }
        // R160 must keep exactly one '3' in every translation.
        EXPECT_EQ(1, std::count(t.Find("R160")->begin(), t.Find("R160")->end(), '3'));
        // E97 is the same single byte in every language, matching its replacement in the previous
        // test.
        EXPECT_EQ("\xBA", *t.Find("E97"));
        EXPECT_FALSE(t.Find("H301")->empty());
        for (const char* id : colonAppended)
            EXPECT_NE(':', t.Find(id)->back()) << id;
        // These ids come from both the letter groups and the dotted gps./movingmap. groups; each
        // must exist in every language, the reversed one included.
        for (const char* id : {"B9", "E1", "G86", "R109", "Y10", "gps.2", "movingmap.202"})
            EXPECT_NE(nullptr, t.Find(id)) << id;
        // Every table must carry keyboard views, starting with '@'.
        EXPECT_FALSE(t.keyboard.empty());
        EXPECT_EQ('@', t.keyboard[0]);
    }
}

TEST_F(LanguageTest, SwitchingLanguageTellsTheProgramAndKeepsTheSetting)
{
    // The callbacks are captureless lambdas passed as plain function pointers, so the counts live
    // in statics; they are reset because statics outlive a single run of the test.
    static int changed = 0, modified = 0;
    changed = modified = 0;
    f.SetCallbackLanguageChanged([](void*) { ++changed; }, nullptr);
    f.SetCallbackDatosModif([](void*, TElementoGPS*, bool) { ++modified; }, nullptr);
    // The cases end on English, so the engine is left in its starting language.
    const struct {
        int index;
        const char* shortName;
        const char* name;
        bool rtl;
        const char* title;
    } cases[] = {
        {1, "de", "Deutsch", false, "Orbeta"},
        {2, "rt", "Right to left (test)", true, "atebrO"},
        {0, "en", "English", false, "Orbeta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortName);
        f.CambiaIdioma(c.index);
        // After each switch the short name, right-to-left flag, titles and the stored
        // configuration setting must all follow the new index.
        EXPECT_STREQ(c.shortName, f.NomCurtIdioma2().c_str());
        EXPECT_STREQ(c.name, f.GetIdioma_Name(c.index).c_str());
        EXPECT_EQ(c.rtl, f.GetIdioma_IsRightToLeft());
        EXPECT_STREQ(c.title, f.Get_Idioma_GPS(1).c_str());
        EXPECT_EQ(c.index, f.config->languageId.GetValor());
    }
    // Each of the three switches fires both callbacks exactly once.
    EXPECT_EQ(3, changed);
    EXPECT_EQ(3, modified);
    // Out-of-range indices (3 past the end, and -1) change nothing and fire no callback; asking
    // the name of index 7 gives an empty string.
    f.CambiaIdioma(3);
    f.CambiaIdioma(-1);
    EXPECT_EQ(3, changed);
    EXPECT_STREQ("", f.GetIdioma_Name(7).c_str());
    f.CambiaIdioma(1);
    // German's keyboard view begins with a QWERTZ layout; only the first 32 wide characters are
    // compared.
    EXPECT_EQ(std::wstring(L"@QWERTZUIOP\u00DC ASDFGHJKL\u00D6\u00C4 YXCVBNM"),
              std::wstring(f.GetCountryKeyboard()).substr(0, 32));
    EXPECT_EQ(L'@', f.GetCountryMapKeyboard()[0]);
}

// What the library shows of its own (its folders, their counts, its settings
// groups, the drive's instructions) reads in the chosen language, not only the
// texts the program asks for by id.
TEST(LanguageLibraryTexts, TheLibrarysOwnTextsFollowTheChosenLanguage)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    ASSERT_TRUE(navtest::Start(f));
    // Puts the drive at its start, so fields 318 and 308 have an instruction and a direction to
    // show.
    enginelib::Debug::At(0);
    TElementoGPS* root = f.GetDatos()->RaizMisDatos();
    ASSERT_NE(nullptr, root);
    TElementoGPS* waypoints = navtest::Child(root, "Waypoints");
    ASSERT_NE(nullptr, waypoints);
    DString error;
    // The audio settings group is fetched once; its name is then read again under each language.
    TElementoGPS* audio = f.visor->GetConfigManager(error, 562, "audio");
    ASSERT_NE(nullptr, audio);
    const struct {
        int language;
        const char *root, *waypoints, *count, *audio, *volume, *turn, *towards;
    } cases[] = {
        {1, "Meine Daten", "Wegpunkte", "3 Elemente", "Audio", "Lautst\xE4rke", ":Rechts abbiegen auf Mill Lane",
         "Richtung Springvale"},
        // The test language reads English backwards; formats stay readable.
        {2, "atad yM", "stniopyaW", "3 elements", "oiduA", "emuloV", ":Turn right onto Mill Lane",
         "Towards Springvale"},
        {0, "My data", "Waypoints", "3 elements", "Audio", "Volume", ":Turn right onto Mill Lane",
         "Towards Springvale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        f.CambiaIdioma(c.language);
        EXPECT_STREQ(c.root, root->GetNombre().c_str());
        EXPECT_STREQ(c.waypoints, waypoints->GetNombre().c_str());
        // Descripcion gives the folder's item count, three waypoints here, with the count word
        // taken from the active language.
        DString count;
        waypoints->Descripcion(count);
        EXPECT_STREQ(c.count, count.c_str());
        EXPECT_STREQ(c.audio, audio->GetNombre().c_str());
        // Nombre_Campo is a free function, yet it must follow the language chosen on this engine.
        EXPECT_STREQ(c.volume, Nombre_Campo(CampoVolumen, 0).c_str());
        TValCampo v;
        // In every language the street names stay as they are; only the words around them change.
        ASSERT_TRUE(f.Retorna_Val_Campo_Global(318, v, false, false));
        EXPECT_STREQ(c.turn, v.texto.c_str());
        ASSERT_TRUE(f.Retorna_Val_Campo_Global(308, v, false, false));
        EXPECT_STREQ(c.towards, v.texto.c_str());
    }
}

// Every form of instruction the drive gives carries its street into the German
// form; what is no instruction stays as it is.
TEST(LanguageLibraryTexts, InstructionsKeepTheirStreetInTheChosenLanguage)
{
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    f.Inicializa0();
    f.CambiaIdioma(1);
    // A leading ':' marks an instruction. Text without it, or with nothing after "onto ", is
    // returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {":At the roundabout take the 2nd exit onto Oak Road", ":Im Kreisverkehr die 2. Ausfahrt auf Oak Road nehmen"},
        {":Keep right onto the slip road to M7", ":Rechts halten auf die Auffahrt zur M7"},
        {":Keep right onto Quay Street", ":Rechts halten auf Quay Street"},
        {":Take exit 14 towards Springvale", ":Ausfahrt 14 Richtung Springvale nehmen"},
        {":Merge onto M7", ":Auf die M7 auffahren"},
        {":Turn left onto Hill Road", ":Links abbiegen auf Hill Road"},
        {":Keep left onto Elm Street", ":Links halten auf Elm Street"},
        {":Continue onto Main Street", ":Weiter auf Main Street"},
        {":Arrive at Harbour Road 61", ":Ankunft: Harbour Road 61"},
        {":Turn right", ":Rechts abbiegen"},
        {":Continue", ":Weiterfahren"},
        // No street between the words: no form.
        {":Turn right onto ", ":Turn right onto "},
        {":Turn around", ":Turn around"},
        {"[M7] Springvale\nCobble Hill", "[M7] Springvale\nCobble Hill"},
        {"Turn right", "Turn right"},
        {"", ""},
    };
    // Shown is called without an engine, yet it uses the German chosen above.
    for (const auto& c : cases)
        EXPECT_EQ(c.second, TInstructionText::Shown(c.first)) << c.first;
}

TEST(LanguageTables, ATableThatDoesNotReadIsLeftOut)
{
    testpaths::TempDir dir;
    // The fourth line of en.lng has no '=', so the whole English table is rejected. Load returns
    // one line of error text per rejected file, naming the file and the line.
    std::ofstream(dir / "en.lng") << "@name=English\n@short=en\nE7=Distance\nbroken line\n";
    std::ofstream(dir / "de.lng") << "@name=Deutsch\n@short=de\nE7=Entfernung\n";
    TLanguages languages;
    EXPECT_EQ(dir / "en.lng: line 4 is not a text\n", languages.Load(dir.path()));
    ASSERT_EQ(1, languages.Count());  // no English: no backwards English either
    EXPECT_EQ("Deutsch", languages.Name(0));
    TLanguageTable t;
    std::string error;
    // A missing file fails to load, and the error names its path.
    EXPECT_FALSE(t.Load(dir / "none.lng", error));
    EXPECT_EQ(dir / "none.lng: cannot be read", error);

    // The program starts without language files: ids stay readable.
    TLumorGPSEngineInterface f;
    // With no data folder and a library folder that does not exist, no table loads, yet
    // Inicializa0 still runs to the end.
    f.dataFolder.clear();
    f.libraryFolder = dir / "missing";
    f.Inicializa0();
    DString text("{E7}");
    f.Sustituye_Id_Idioma(text);
    EXPECT_STREQ("{E7}", text.c_str());
    EXPECT_EQ(2u, f.recorder.log.size());
    // With no language loaded, the short name is empty.
    EXPECT_STREQ("", f.NomCurtIdioma2().c_str());
}

// The keyboard views the library gives: the language's own, else its own
// QWERTY set, never nothing (the on-screen keyboard would have no keys).
TEST(LanguageTables, EveryLanguageHasKeyboardViews)
{
    // The library's built-in views, with '|' between views; this set is used whenever a language
    // gives none.
    const std::wstring own = L"@QWERTYUIOP ASDFGHJKL ZXCVBNM|#7894561230-+|!0123456789-.,;=?\u00BF!\"()\\/%$#@_+";
    testpaths::TempDir dir;
    std::filesystem::create_directories(dir / "lib/lang");
    std::ofstream(dir / "lib/lang/en.lng") << "@name=Plain\n@short=en\nE7=Distance\n";
    // A language's @keyboard line replaces the built-in set entirely.
    std::ofstream(dir / "lib/lang/de.lng") << "@name=Typed\n@short=de\n@keyboard=@ABC|#12\n";
    struct Case {
        const char* folder;
        const char* language;
        std::wstring views;
    } cases[] = {
        {"missing", "", own},     // no language files at all
        {"lib", "Plain", own},    // a language without keyboard views
        {"lib", "Typed", L"@ABC|#12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.language);
        TLumorGPSEngineInterface f;
        f.dataFolder.clear();
        f.libraryFolder = dir / c.folder;
        f.Inicializa0();
        // Picks the language by name. With no tables the count is 0, so nothing is chosen, and the
        // name read back for the stored id is "".
        for (int i = 0; i < f.GetIdioma_Count(); ++i)
            if (f.GetIdioma_Name(i) == c.language)
                f.CambiaIdioma(i);
        EXPECT_STREQ(c.language, f.GetIdioma_Name(f.config->languageId.GetValor()).c_str());
        EXPECT_EQ(c.views, std::wstring(f.GetCountryKeyboard()));
    }
}

} // namespace
