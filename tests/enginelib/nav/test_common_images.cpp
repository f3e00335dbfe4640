// The library's "common..." image set: every name the pages use, at the sizes the
// pages rely on, and one picture for every command the trees can show.
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TCommandTable.h"
#include "enginelib/nav/TCommonImages.h"
#include "enginelib/nav/TDefaultTrees.h"
#include "enginelib/nav/TVectorComandas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "support/GoldenImage.h"
#include "support/TestPaths.h"

namespace {
// Three paths used by every test below: the text font and the English names file come from the
// source tree, and the icon font path comes from the ORBETA_ICON_FONT macro. Some tests pass an
// empty path in place of one of them to draw without that file.
const std::string kFont = testpaths::SourceDir() + "/skins/default/DejaVuSans.ttf";
const std::string kEnglish = testpaths::SourceDir() + "/enginelib/nav/data/lang/en.lng";
const std::string kIcons = ORBETA_ICON_FONT;

// Images match only when their width, absolute height and every pixel's colour and alpha are
// equal. The sizes are compared first, so a 32x32 image against a 16x16 one returns false before
// any pixel is read. The first differing pixel ends the scan.
bool SamePixels(const TDibIG& a, const TDibIG& b)
{
    if (a.Width() != b.Width() || a.AbsHeight() != b.AbsHeight())
        return false;
    for (int y = 0; y < a.AbsHeight(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y) || a.GetAlpha(x, y) != b.GetAlpha(x, y))
                return false;
    return true;
}

// Each row gives a name the pages use and the size they rely on. The strips are rows of square
// cells: toolbar_lumor_ob is 64 cells of 16 pixels (1024 by 16), toolbar_lumor_ob2 is 64 of 32,
// and languageFlags holds three 32-pixel cells.
TEST(CommonImages, EveryNameThePagesUseAtItsSize)
{
    const struct {
        const char* name;
        int width, height;
    } table[] = {
        {"commonCheckBoxSmall", 16, 16},      {"commonSandClock", 48, 48},        {"commonArrowGoto", 32, 32},
        {"commonCompas", 128, 128},           {"commonCompasArrow1", 128, 128},   {"commonCompas3Background", 128, 128},
        {"commonCompas3Foreground", 128, 128}, {"commonCompas2Background", 360, 32}, {"commonCompas2Foreground", 360, 32},
        {"commonCompas2Foreground2", 360, 32}, {"commonCurrentPosition", 24, 24}, {"commonAddress", 24, 24},
        {"commonMap", 24, 24},                {"commonPOI", 24, 24},              {"commonHistoric", 24, 24},
        {"commonHome", 24, 24},               {"commonMyDestination", 24, 24},    {"commonWaypoint", 24, 24},
        {"commonCity", 24, 24},               {"commonStreet", 24, 24},           {"commonFilter", 24, 24},
        {"commonFilterPressed", 24, 24},      {"commonFilterTrackCategories", 24, 24},
        {"commonMiniArrowDirection", 16, 16}, {"commonInformation", 32, 32},      {"commonWarning", 32, 32},
        {"commonError", 32, 32},              {"commonQuestion", 32, 32},         {"commonFolder", 24, 24},
        {"commonFile", 24, 24},               {"commonDrive", 24, 24},            {"toolbar_lumor_ob", 16 * 64, 16},
        {"toolbar_lumor_ob2", 32 * 64, 32},   {"languageFlags", 32 * 3, 32},      {"commonCommand269Pressed2", 32, 32},
        {"symbols/flag", 32, 32},             {"symbols/house", 32, 32},
    };
    // Names() must list each name once. The set drops duplicates, so a name listed twice makes the
    // set smaller than the vector.
    const std::vector<std::string> names = TCommonImages::Names();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(unique.count(row.name));
        // Every listed name must draw at its exact size and carry an alpha channel.
        const auto image = TCommonImages::Draw(row.name, kFont, kEnglish);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(row.width, image->Width());
        EXPECT_EQ(row.height, image->AbsHeight());
        EXPECT_TRUE(image->Tiene_Alphas());
    }
    // Draw returns null for every name it cannot resolve. That covers an unknown name and a
    // commonCommand name with no number, trailing letters, a number no command has, or a negative
    // number. It also covers a Pressed2 suffix on a number that lacks that state (269 has one, 12
    // does not) and the empty name.
    for (const char* bad : {"commonNothing", "commonCommand", "commonCommandx", "commonCommand99999",
                            "commonCommand12Pressed2", "commonCommand-1", ""})
        EXPECT_EQ(nullptr, TCommonImages::Draw(bad, kFont, kEnglish)) << bad;
}

TEST(CommonImages, EveryCommandOfTheTreesHasItsThreeStates)
{
    const std::vector<std::string> names = TCommonImages::Names();
    const std::set<std::string> all(names.begin(), names.end());
    // The walk recurses into each sub-menu so nested items are checked as well. Items numbered 10
    // are skipped, and every other item needs its plain, Pressed and Disabled pictures.
    std::function<void(const TVectorComandas&)> walk = [&](const TVectorComandas& t) {
        for (int i = 0; i < t.Count(); ++i) {
            const int n = t[i]->Comanda();
            if (n != 10) {
                for (const char* state : {"", "Pressed", "Disabled"})
                    EXPECT_TRUE(all.count("commonCommand" + std::to_string(n) + state)) << n << state;
            }
            if (t[i]->SubMenu())
                walk(*t[i]->SubMenu());
        }
    };
    // A fresh tree is filled for each index from 0 to 6, so the seven built-in trees are walked
    // from their defaults rather than from saved files.
    for (int index = 0; index < 7; ++index) {
        TVectorComandas tree;
        FillDefaultTree(index, tree);
        walk(tree);
    }
    // The map's and the lists' context menus.
    for (int n : {1101, 188, 123, 205, 157, 151, 150, 453, 758, 755, 870, 235, 865, 853, 2464, 240, 230, 193})
        EXPECT_TRUE(all.count("commonCommand" + std::to_string(n))) << n;
    // Without its font and names an icon still draws (showing no letters).
    const auto bare = TCommonImages::Draw("commonCommand147", "", "");
    // With empty font and names paths, Draw still returns an image for commonCommand147, and it
    // keeps the 32-pixel width.
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(32, bare->Width());
}

// Commands and element kinds take pictograms of the icon font; letters stay
// for a number nothing maps.
TEST(CommonImages, PictogramsOfCommandsAndElementKinds)
{
    const struct {
        int command;
        const char* pictogram;
    } commands[] = {
        {157, "visibility"},     {151, "tune"},          {150, "attach_file"},   {453, "near_me"},
        {758, "directions"},     {755, "terrain"},       {853, "follow_the_signs"}, {509, "restore_page"},
        {269, "3d_rotation"},    {136, "crop_free"},     {547, "lock"},          {551, "lock_open"},
        {3221, "lock_open"},     {101, "zoom_in"},       {506, "power_settings_new"}, {9015, "account_tree"},
        {4242, nullptr},         {0, nullptr},           {-1, nullptr},
    };
    // For rows expecting null (the unknown 4242, 0 and -1), CommandPictogram must return null. For
    // the other rows the ASSERT stops the row before a null result reaches the string compare.
    for (const auto& row : commands) {
        SCOPED_TRACE(row.command);
        const char* got = TCommonImages::CommandPictogram(row.command);
        if (row.pictogram) {
            ASSERT_NE(nullptr, got);
            EXPECT_STREQ(row.pictogram, got);
        } else {
            EXPECT_EQ(nullptr, got);
        }
    }
    const struct {
        int cell;
        const char* pictogram;
    } cells[] = {
        {celdas::Elemento, "label"},         {celdas::Baliza, "place"},           {celdas::Track, "timeline"},
        {celdas::Ruta, "route"},             {celdas::PuntoRuta, "flag"},         {celdas::Mapa, "map"},
        {celdas::ArchivoPOI, "interests"},   {celdas::NombresLugares, "signpost"}, {celdas::Ajustes, "settings"},
        {celdas::CarpetaAbierta, "folder_open"}, {celdas::CategoriaPOI, "category"}, {celdas::Capa, "layers"},
        {celdas::CarpetaCerrada, "folder"},  {30, nullptr},                       {celdas::Total, nullptr},
    };
    // Cell 30 and celdas::Total have no pictogram. For the other rows, a null result is printed as
    // "(none)" instead of being handed to EXPECT_STREQ.
    for (const auto& row : cells) {
        SCOPED_TRACE(row.cell);
        const char* got = TCommonImages::CellPictogram(row.cell);
        if (row.pictogram)
            EXPECT_STREQ(row.pictogram, got ? got : "(none)");
        else
            EXPECT_EQ(nullptr, got);
    }
    // Every command the library knows has one.
    for (const TCommandInfo& c : TCommandTable::All())
        EXPECT_NE(nullptr, TCommonImages::CommandPictogram(c.number)) << c.number;
    // Every symbol a waypoint may take is a picture the skin gets (the properties show it).
    const std::vector<std::string> names = TCommonImages::Names();
    // Each waypoint symbol must draw with the icon font. The alphas of the three pixels sampled
    // near (16,16) must sum below 3*255, so at least one of them is not fully opaque.
    for (int i = 0; i < TBaliza::kNumSimbolos; ++i) {
        std::string symbol = TBaliza::kSimbolos[i];
        SCOPED_TRACE(symbol);
        const auto image = TCommonImages::Draw(symbol, kFont, kEnglish, kIcons);
        ASSERT_NE(nullptr, image);
        EXPECT_LT(image->GetAlpha(16, 16) + image->GetAlpha(16, 12) + image->GetAlpha(12, 16), 3 * 255);
        // Names() writes symbols with forward slashes, so a symbol spelled with backslashes is
        // matched after the swap, e.g. symbols\flag becomes symbols/flag.
        std::replace(symbol.begin(), symbol.end(), '\\', '/');
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), symbol));
    }
}

// The question a message box asks shows a whole "?": hook, stem and dot.
TEST(CommonImages, TheQuestionIconIsAWholeQuestionMark)
{
    const auto image = TCommonImages::Draw("commonQuestion", kFont, kEnglish, kIcons);
    ASSERT_NE(nullptr, image);
    EXPECT_TRUE(golden::Matches(*image, "nav/common_question", 8, 4));
}

// A font kept for the run is opened once for its file: each graph opened
// draws with the same face.
TEST(CommonImages, AKeptFontIsOneForEachFile)
{
    // Kept hands back one object per path. Calling it again with the same file returns the same
    // reference and face, while a different file gets its own object.
    const TCairoFont& text = TCairoFont::Kept(kFont);
    ASSERT_NE(nullptr, text.Face());
    EXPECT_EQ(&text, &TCairoFont::Kept(kFont));
    EXPECT_EQ(text.Face(), TCairoFont::Kept(kFont).Face());
    EXPECT_NE(&text, &TCairoFont::Kept(kIcons));
    // A file that does not open still gets one kept object, whose face is null, and later calls
    // with that path return the same object.
    const TCairoFont& missing = TCairoFont::Kept(kFont + ".missing");
    EXPECT_EQ(nullptr, missing.Face());
    EXPECT_EQ(&missing, &TCairoFont::Kept(kFont + ".missing"));
}

TEST(CommonImages, EveryPictogramIsTheIconFontsOwn)
{
    TCairoFont icons(kIcons);
    ASSERT_NE(nullptr, icons.Face()) << "the icon font " << kIcons << " (fonts-material-design-icons-iconfont)";
    // The package's list of names and code points, where it is installed.
    std::map<std::string, unsigned long> listed;
    // The code-point list is read only where the file exists. If it is absent, listed stays empty,
    // and each pictogram is checked only against the font itself.
    std::ifstream list("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    for (std::string line; std::getline(list, line);) {
        // A line is taken only if it has a quoted name followed later by a colon. stoul in base 16
        // skips the spaces after the colon and stops at the first non-hex character, so a line of
        // the form "name": abcd; stores 0xabcd under name.
        const size_t open = line.find('"'), close = line.find('"', open + 1), colon = line.find(':', close);
        if (open != std::string::npos && close != std::string::npos && colon != std::string::npos)
            listed[line.substr(open + 1, close - open - 1)] = std::stoul(line.substr(colon + 1), nullptr, 16);
    }
    // Pictograms() pairs each name with a code point. The font must contain that code point, and
    // where the list was read, the name must appear in it with the same value.
    for (const auto& p : TCommonImages::Pictograms()) {
        SCOPED_TRACE(p.first);
        EXPECT_TRUE(icons.HasChar(p.second));
        if (!listed.empty()) {
            ASSERT_TRUE(listed.count(p.first));
            EXPECT_EQ(listed[p.first], p.second);
        }
    }
}

TEST(CommonImages, LettersOnlyWhereNoPictogramIs)
{
    // A mapped command draws its pictogram: not the letters it shows without the icon font.
    const auto glyph = TCommonImages::DrawCommand(157, kFont, kEnglish, kIcons);
    // An empty icon font path makes DrawCommand fall back to letters for 157. The two images must
    // therefore differ.
    const auto letters = TCommonImages::DrawCommand(157, kFont, kEnglish, "");
    ASSERT_TRUE(glyph && letters);
    EXPECT_FALSE(SamePixels(*glyph, *letters));
    // A number nothing maps shows its letters (here its number) whether the icon font is there or not.
    const auto unmapped = TCommonImages::DrawCommand(4242, kFont, kEnglish, kIcons);
    const auto unmappedBare = TCommonImages::DrawCommand(4242, kFont, kEnglish, "");
    const auto blank = TCommonImages::DrawCommand(4242, "", kEnglish, kIcons);
    ASSERT_TRUE(unmapped && unmappedBare && blank);
    EXPECT_TRUE(SamePixels(*unmapped, *unmappedBare));
    EXPECT_FALSE(SamePixels(*unmapped, *blank));
    // The skin's images come with it: the strip cells of the data tree are pictograms, not tiles.
    const auto strip = TCommonImages::Draw("toolbar_lumor_ob2", kFont, kEnglish, kIcons);
    ASSERT_NE(nullptr, strip);
    // For cell c, the count covers x from 32c to 32c+31 over all 32 rows, counting pixels whose
    // alpha is below 128.
    auto opaque = [&](int cell) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = cell * 32; x < cell * 32 + 32; ++x)
                n += strip->GetAlpha(x, y) < 128;
        return n;
    };
    // The Track cell must have more than 20 such pixels but fewer than 512 (half of 1024). Cell 30
    // must have none.
    EXPECT_GT(opaque(celdas::Track), 20);
    EXPECT_LT(opaque(celdas::Track), 32 * 32 / 2);  // a shape, not a filled tile
    EXPECT_EQ(0, opaque(30));
}

} // namespace
