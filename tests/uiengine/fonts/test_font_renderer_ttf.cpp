/*
 * Checks the TrueType font renderer and the font manager that owns it, using GoogleTest and
 * FreeType: opening faces and style variants, filling the per-size and per-glyph caches, laying
 * text out with word break, ellipsis, right-to-left runs and rich-text escapes, and drawing into
 * 16-bit bitmaps. The fixture adds the skin's DejaVu Sans to a manager and registers a settings
 * hook and an image loader that read the globals g_hook and g_images. A test steers the renderer
 * by setting those globals before it measures or draws; SetUp resets them and TearDown unhooks
 * them. Drawn results are judged by which columns hold dark ink, or against golden images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "enginelib/base/DUString.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "uiengine/fonts/TPDAUIEngineFontManager.h"
#include "uiengine/fonts/TPDAUIEngineFontRendererTTF.h"
#include "uiengine/fonts/TPDAUIEngineRichText.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"

namespace {

namespace fs = std::filesystem;
// Short name for the renderer class, used below for its slot constants, nested cache types and
// static functions.
typedef TPDAUIEngineFontRendererTTF TTF;

// Builds a path to a font shipped in the source tree's default skin; the face tests copy these
// files under other names to try the variant lookup.
std::string SkinFont(const char* name) { return testpaths::SourceDir() + "/skins/default/" + name; }

// Right-to-left handling and the size increments, as the settings hook gives them.
struct HookSettings {
    int increment = 0;
    bool rtl = false;
    int incrementRTL = 0;
};
// Read by Hook whenever the renderer asks for its settings, so a test changes the increments or
// the right-to-left mode just by assigning fields before it measures or draws; SetUp puts the
// defaults back for each fixture test.
HookSettings g_hook;
// Copies the global settings into the renderer's out parameters. The context pointer is ignored,
// which matches the nullptr SetUp registers with it.
void Hook(void*, int& increment, uint8_t& rtl, int& incrementRTL)
{
    increment = g_hook.increment;
    rtl = g_hook.rtl;
    incrementRTL = g_hook.incrementRTL;
}

// Images the rich text asks for.
std::map<std::string, TDibIG*> g_images;
// Image loader given to the manager: looks the requested name up in g_images and returns nullptr
// for unknown names, the case the rich-text tests use for a missing image. The map holds pointers
// only; the fixture's images vector owns the bitmaps, and TearDown empties the map.
TDibIG* RequestImage(void*, const char* name)
{
    auto it = g_images.find(name);
    return it == g_images.end() ? nullptr : it->second;
}

// Makes a w x h bitmap at 16 bits a pixel filled with one colour. A failed Crea is only a
// non-fatal expectation, so the caller still receives the object.
std::unique_ptr<TDibIG> Solid(int w, int h, TColorIG c)
{
    std::unique_ptr<TDibIG> image(new TDibIG());
    EXPECT_TRUE(image->Crea(w, h, 16));
    image->Fill(c);
    return image;
}

// Turns the UTF-16 result of layout into a std::string for comparisons. Each unit below 128 is
// kept and any other becomes '?', so the breaks, blanks and dots that layout inserts stay visible
// while Hebrew or Arabic letters show as '?'.
std::string Narrow(const DUString& text)
{
    std::string out;
    for (char16_t c : text.Text())
        out += c < 128 ? char(c) : '?';
    return out;
}

// The skin's DejaVu Sans (with its bold face) through a font manager.
class TTFTest : public ::testing::Test {
protected:
    // Registers the hook with fresh settings, adds DejaVu Sans, takes the first font as the
    // renderer under test, and registers the two images rich text may name. The assertions stop
    // the test if the font cannot be loaded or if the manager made another kind of renderer.
    void SetUp() override
    {
        g_hook = HookSettings();
        TTF::SetFontSettingsHook(&Hook, nullptr);
        manager.SetImageLoader(&RequestImage, this);
        ASSERT_TRUE(manager.AddFont(SkinFont("DejaVuSans.ttf").c_str(), "/tmp"));
        // Get(0) is the font just added, since this manager holds no other; the dynamic_cast
        // checks that the manager chose the TrueType renderer for the file.
        ttf = dynamic_cast<TTF*>(manager.Get(0));
        ASSERT_TRUE(ttf);
        // The style names the renderer's own family, so lookups by name reach it.
        font.name = ttf->family;
        // At size 12 a line is 13 pixels high (the size cache test checks this), the figure the
        // layout expectations multiply by.
        font.size = 12;
        images.push_back(Solid(20, 30, TColorIG(0, 0, 255)));
        g_images["img"] = images.back().get();
        images.push_back(Solid(100, 40, TColorIG(0, 160, 0)));
        g_images["float"] = images.back().get();
    }
    // Removes the hook, so renderers built later, including those in the tests without the
    // fixture, do not call back into these settings. It also drops the image pointers before
    // images releases the bitmaps.
    void TearDown() override
    {
        TTF::SetFontSettingsHook(nullptr, nullptr);
        g_images.clear();
    }

    // Everything one layout reports: the total extent, the edited text narrowed, and per line the
    // width, blank count, height and descender, plus whether the line ends at a line break or the
    // text's end rather than by wrapping.
    struct Laid {
        TSizeIG extent;
        std::string text;
        std::vector<int> widths, blanks, heights, descenders;
        std::vector<bool> ended;
    };
    // Lays text out the way the renderer does before drawing. It copies the fixture style or the
    // one given, and leaves the size cache pointer null for LayoutRichText to fill. Layout edits u
    // in place, inserting breaks and dots, so the returned text is the edited one.
    Laid Layout(const std::u16string& text, int flags, int maxWidth, int maxLines = -1,
                bool rich = false, const TPDAUIEngineStyleFont* with = nullptr)
    {
        Laid out;
        DUString u(text.c_str(), (int)text.size());
        TPDAUIEngineStyleFont f = with ? *with : font;
        // Rich mode is on when the caller asks for it or when the text carries the rich-text
        // marker; the escape tests pass rich as true, so even unmarked text is parsed.
        f.richText = rich || HasRichTextMarker(u);
        TTF::TCachedSize* size = nullptr;
        LayoutRichText(*ttf, out.extent, f, size, u, flags, maxWidth, &out.widths, &out.blanks,
                       &out.ended, &out.heights, &out.descenders, maxLines);
        out.text = Narrow(u);
        return out;
    }
    // Width of a text on one line, measured through GetTextExtent with no width limit and no
    // flags; the layout cases build their expected widths from it.
    int Width(const char* text, bool bold = false, int size = 12)
    {
        TPDAUIEngineStyleFont f = font;
        f.bold = bold;
        f.size = size;
        int w = 0, h = 0;
        ttf->GetTextExtent(w, h, f, CDString(text), -1, 0);
        return w;
    }
    // Advance of one regular glyph at the given size, read from the glyph cache; unlike Width, it
    // measures a single glyph with no neighbour.
    int Advance(char16_t c, int size = 12)
    {
        return ttf->GetCachedChar(*ttf->GetCachedSize(TTF::SlotRegular, size), c)->advance;
    }

    // Draws into a white 16-bit bitmap.
    std::unique_ptr<TDibIG> Draw(const std::function<void(IDC&)>& paint, int w, int h)
    {
        // A white ground, so any pixel the paint darkens counts as ink for InkColumns.
        std::unique_ptr<TDibIG> image = Solid(w, h, TColorIG(255, 255, 255));
        IDC dc;
        EXPECT_TRUE(dc.BeginPaintDib(image.get()));
        paint(dc);
        dc.EndPaintDib();
        return image;
    }
    // Columns holding a pixel darker than mid grey, in a row range.
    static std::vector<int> InkColumns(const TDibIG& image, int top, int bottom)
    {
        std::vector<int> columns;
        for (int x = 0; x < image.Width(); ++x)
            for (int y = top; y < bottom; ++y) {
                const TColorIG c = image.GetPixel(x, y);
                if (c.R() + c.G() + c.B() < 3 * 128) {
                    columns.push_back(x);
                    break;
                }
            }
        return columns;
    }

    // Owns the renderer; ttf points into it and lives as long as the fixture. images owns the
    // bitmaps that g_images points at.
    TPDAUIEngineFontManager manager;
    TTF* ttf = nullptr;
    TPDAUIEngineStyleFont font;
    std::vector<std::unique_ptr<TDibIG>> images;
};

// ---- faces and caches ----

TEST(TTFFaces, StyleVariantsAreFoundByTheirSuffixesInOrder)
{
    // Each case copies the regular or bold DejaVu file under the listed names into a fresh
    // directory, opens the named file, and checks the family, the files loaded in order and which
    // variant slots got a face. The Pick case shows that _bold is taken before BD when both exist.
    // The Sl case finds an italic by a bare i suffix, and a bold italic without any bold face.
    testpaths::TempDir dir;
    const std::string regular = SkinFont("DejaVuSans.ttf"), bold = SkinFont("DejaVuSans-Bold.ttf");
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;  // name, copied from
        const char* open;
        const char* family;
        std::vector<std::string> loaded;
        bool boldFace, italicFace, boldItalicFace;
    } cases[] = {
        {{{"Name-Regular.ttf", regular}, {"Name-Bold.ttf", bold}},
         "Name-Regular.ttf", "Name-Regular", {"Name-Regular.ttf", "Name-Bold.ttf"}, true, false, false},
        {{{"Face.ttf", regular}, {"FaceBD.ttf", bold}},
         "Face.ttf", "Face", {"Face.ttf", "FaceBD.ttf"}, true, false, false},
        {{{"Pick.ttf", regular}, {"PickBD.ttf", bold}, {"Pick_bold.ttf", bold}},
         "Pick.ttf", "Pick", {"Pick.ttf", "Pick_bold.ttf"}, true, false, false},
        {{{"Sl.otf", regular}, {"Sli.otf", regular}, {"Sl-BoldItalic.otf", bold}},
         "Sl.otf", "Sl", {"Sl.otf", "Sli.otf", "Sl-BoldItalic.otf"}, false, true, true},
        // A variant FreeType rejects is passed over for the next suffix.
        {{{"Bad.ttf", regular}, {"Bad_bold.ttf", ""}, {"Bad-Bold.ttf", bold}},
         "Bad.ttf", "Bad", {"Bad.ttf", "Bad-Bold.ttf"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        for (const auto& f : c.files) {
            // An empty source means writing a file FreeType cannot open, for the case where a
            // rejected variant must be skipped.
            if (f.second.empty()) {
                FILE* out = fopen((dir / f.first).c_str(), "wb");
                fputs("not a font", out);
                fclose(out);
            } else {
                fs::copy_file(f.second, dir / f.first, fs::copy_options::overwrite_existing);
            }
        }
        // The second argument is stored unchanged as fontFolder.
        TTF r((dir / c.open).c_str(), "/fonts");
        ASSERT_TRUE(r.valid);
        EXPECT_STREQ(r.family.c_str(), c.family);
        EXPECT_STREQ(r.fontFolder.c_str(), "/fonts");
        std::vector<std::string> loaded;
        for (int k = 0; k < r.fileNames.Count(); ++k)
            loaded.push_back(r.fileNames[k].c_str());
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(r.faces[TTF::SlotBold] != nullptr, c.boldFace);
        EXPECT_EQ(r.faces[TTF::SlotItalic] != nullptr, c.italicFace);
        EXPECT_EQ(r.faces[TTF::SlotBoldItalic] != nullptr, c.boldItalicFace);
        // Removing this case's files keeps the next case from finding variants it did not list.
        for (const auto& f : c.files)
            fs::remove(dir / f.first);
    }
}

TEST(TTFFaces, FaceChoiceFallsBackToWhatIsOpen)
{
    testpaths::TempDir dir;
    fs::copy_file(SkinFont("DejaVuSans.ttf"), dir / "F.ttf");
    fs::copy_file(SkinFont("DejaVuSans-Bold.ttf"), dir / "F-Bold.ttf");
    // Only regular and bold exist here, so an italic request falls back by weight: italic to
    // regular, bold italic to bold.
    TTF r((dir / "F.ttf").c_str(), "");
    struct Case {
        bool bold, italic;
        int slot;
    } cases[] = {
        {false, false, TTF::SlotRegular}, {true, false, TTF::SlotBold},
        {false, true, TTF::SlotRegular},  {true, true, TTF::SlotBold},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.SlotFor(c.bold, c.italic), c.slot) << c.bold << c.italic;
}

TEST(TTFFaces, MissingFilesLookInTheBaseFolderAndBadFilesStayInvalid)
{
    testpaths::TempDir dir;
    fs::create_directories(dir / "skin");
    fs::create_directories(dir / "base");
    fs::copy_file(SkinFont("DejaVuSans.ttf"), dir / "base/Shared.ttf");
    // skin/Shared.ttf is missing but base/Shared.ttf exists beside it, and the renderer opens the
    // latter, as its path containing base shows.
    TTF shared((dir / "skin/Shared.ttf").c_str(), "");
    EXPECT_TRUE(shared.valid);
    EXPECT_TRUE(std::string(shared.path.c_str()).find("base") != std::string::npos);

    // Missing in both folders: the renderer is invalid and keeps no path.
    TTF absent((dir / "skin/Absent.ttf").c_str(), "");
    EXPECT_FALSE(absent.valid);
    EXPECT_TRUE(absent.path.IsEmpty());

    // An empty file and a file of plain text both leave the renderer invalid.
    for (const char* bytes : {"", "garbage that is not a font"}) {
        FILE* out = fopen((dir / "skin/Junk.ttf").c_str(), "wb");
        fputs(bytes, out);
        fclose(out);
        TTF junk((dir / "skin/Junk.ttf").c_str(), "");
        EXPECT_FALSE(junk.valid);
    }
}

TEST(TTFFaces, TheManagerMakesOneForTrueTypeAndOpenTypeFiles)
{
    testpaths::TempDir dir;
    // A TrueType file renamed to .otf still gets the TrueType renderer from the manager.
    fs::copy_file(SkinFont("DejaVuSans.ttf"), dir / "freesans.otf");
    TPDAUIEngineFontManager m;
    ASSERT_TRUE(m.AddFont((dir / "freesans.otf").c_str(), dir.path().c_str()));
    EXPECT_TRUE(dynamic_cast<TTF*>(m.Get(0)));
    EXPECT_STREQ(m.Get(0)->family.c_str(), "FreeSans");
    // IndexOf finds the family regardless of letter case.
    EXPECT_EQ(m.IndexOf("FREESANS"), 0);
    // An OpenType file FreeType refuses is not tried as a system font.
    FILE* out = fopen((dir / "bad.otf").c_str(), "wb");
    fputs("nope", out);
    fclose(out);
    // AddFont reports failure, and the manager keeps its one font.
    EXPECT_FALSE(m.AddFont((dir / "bad.otf").c_str(), dir.path().c_str()));
    EXPECT_EQ(m.Count(), 1);
}

TEST_F(TTFTest, SizesProbeThePixelSizeAndKeepTheirMetrics)
{
    // Each case pairs a requested size with the pixel size the search stops at and the line height
    // kept. In all four cases the line height is the requested size plus one, even at 500, where
    // the pixel size stops at 110.
    struct Case {
        int requested;
        int pixel;  // first FreeType size whose line is at least the requested one
        int lineHeight;
    } cases[] = {{12, 10, 13}, {20, 17, 21}, {30, 26, 31}, {500, 110, 501}};
    for (const Case& c : cases) {
        TTF::TCachedSize* s = ttf->GetCachedSize(TTF::SlotRegular, c.requested);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pixelSize, c.pixel) << c.requested;
        EXPECT_EQ(s->lineHeight, c.lineHeight);
        EXPECT_GT(s->ascender, 0);
        EXPECT_LT(s->descender, 0);
        // A second request returns the same cache entry rather than a new one.
        EXPECT_EQ(ttf->GetCachedSize(TTF::SlotRegular, c.requested), s);
    }
    // DejaVu's underline (position -1, thickness 1 after the division by 64)
    // is halved up to size 20.
    TTF::TCachedSize* small = ttf->GetCachedSize(TTF::SlotRegular, 20);
    TTF::TCachedSize* large = ttf->GetCachedSize(TTF::SlotRegular, 21);
    EXPECT_EQ(large->underlinePosition, -1);
    EXPECT_EQ(large->underlineThickness, 1);
    EXPECT_EQ(small->underlinePosition, 0);
    EXPECT_EQ(small->underlineThickness, 0);
    // Bold has caches of its own.
    EXPECT_NE(ttf->GetCachedSize(TTF::SlotBold, 12), ttf->GetCachedSize(TTF::SlotRegular, 12));
    // Five regular entries: 12, 20, 30 and 500 from the cases, plus 21. Bold holds only 12.
    EXPECT_EQ(ttf->sizeCaches[TTF::SlotRegular].Count(), 5);
    EXPECT_EQ(ttf->sizeCaches[TTF::SlotBold].Count(), 1);
}

// A new size takes its pixel size from the face's size metrics alone, as
// walking the pixel sizes one by one from 9 finds it: the first whose line is
// at least the size, else 110. No glyph is rendered for it.
TEST(TTFSizes, PixelSizesComeFromTheSizeMetricsAlone)
{
    // The loop indexes this array by slot, so the regular file must sit at SlotRegular and the
    // bold file at SlotBold.
    const std::string files[] = {SkinFont("DejaVuSans.ttf"), SkinFont("DejaVuSans-Bold.ttf")};
    TTF r(files[0].c_str(), "");
    ASSERT_TRUE(r.valid);
    // A separate FreeType library and face give the reference metrics, so the search below never
    // touches the renderer's own faces.
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (int slot : {TTF::SlotRegular, TTF::SlotBold}) {
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, files[slot].c_str(), 0, &face), 0);
        // Sizes past the largest line (128 at pixel size 110) are included.
        for (int size = 1; size <= 140; ++size) {
            // Same walk as the renderer: start at 9 and stop at the first pixel size whose line
            // height in whole pixels (26.6 fixed point divided by 64) reaches size, or else at
            // 110. For any size no larger than the line at 9, the walk stays at 9.
            int j = 9;
            while (j < 110) {
                FT_Set_Pixel_Sizes(face, 0, j);
                if (face->size->metrics.height / 64 >= size)
                    break;
                ++j;
            }
            // Sets the reference face to the size found, so the ascender and descender are read at
            // that size.
            FT_Set_Pixel_Sizes(face, 0, j);
            const TTF::TCachedSize* s = r.GetCachedSize(slot, size);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->pixelSize, j) << "slot " << slot << " size " << size;
            EXPECT_EQ(s->ascender, face->size->metrics.ascender / 64);
            EXPECT_EQ(s->descender, face->size->metrics.descender / 64);
        }
        // Format NONE shows that the renderer's face never had a glyph loaded while all these
        // sizes were created.
        EXPECT_EQ(r.faces[slot]->glyph->format, FT_GLYPH_FORMAT_NONE) << "slot " << slot;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST_F(TTFTest, GlyphsAreRenderedOnceIntoGreyBitmapsWithAWhiteBorder)
{
    // The same glyph at two sizes must give two cache entries, and asking again at 12 must hit the
    // cache, leaving exactly one glyph in size 12.
    TTF::TCachedSize* s12 = ttf->GetCachedSize(TTF::SlotRegular, 12);
    TTF::TCachedSize* s30 = ttf->GetCachedSize(TTF::SlotRegular, 30);
    TTF::TCachedChar* a12 = ttf->GetCachedChar(*s12, 'W');
    TTF::TCachedChar* a30 = ttf->GetCachedChar(*s30, 'W');
    ASSERT_TRUE(a12 && a30);
    EXPECT_NE(a12, a30);
    EXPECT_EQ(ttf->GetCachedChar(*s12, 'W'), a12);
    EXPECT_EQ(s12->glyphs.Count(), 1);
    for (TTF::TCachedChar* g : {a12, a30}) {
        const TDibIG& b = g->bitmap;
        ASSERT_FALSE(b.IsEmpty());
        // Bitmap width and height must be powers of two (x & (x - 1) is 0 only then) and leave
        // room for a one-pixel border on each side of the glyph.
        EXPECT_EQ(b.Width() & (b.Width() - 1), 0);
        EXPECT_EQ(b.AbsHeight() & (b.AbsHeight() - 1), 0);
        EXPECT_GE(b.Width(), g->bitmapWidth + 2);
        EXPECT_GE(b.AbsHeight(), g->bitmapRows + 2);
        int darkest = 255;
        for (int x = 0; x < b.Width(); ++x) {
            // Row 0 and column 0 must stay white, because the glyph starts at (1, 1). Pixels are
            // stored as 255 minus coverage, so a low red value means ink.
            EXPECT_EQ(b.GetPixel(x, 0).R(), 255);
            for (int y = 1; y <= g->bitmapRows; ++y)
                darkest = std::min<int>(darkest, b.GetPixel(x, y).R());
        }
        for (int y = 0; y < b.AbsHeight(); ++y)
            EXPECT_EQ(b.GetPixel(0, y).R(), 255);
        EXPECT_LT(darkest, 40);  // a W has nearly covered pixels
    }
    // A blank has an advance and no ink; a tab keeps no left bearing.
    TTF::TCachedChar* blank = ttf->GetCachedChar(*s12, ' ');
    EXPECT_GT(blank->advance, 0);
    EXPECT_EQ(blank->width, 0);
    EXPECT_EQ(ttf->GetCachedChar(*s12, '\t')->bitmapLeft, 0);
}

// FreeType's rows may be padded, stored bottom-up or one bit a pixel.
TEST(TTFGlyphBitmap, RowsAreReadByPitchAndPixelMode)
{
    // A 3 x 2 picture: coverage 255 on the diagonal-ish pixels, 0 elsewhere.
    const int expected[2][3] = {{255, 0, 255}, {0, 255, 0}};
    // Grey rows are 8 bytes apart even though the picture is 3 wide; the 9s are padding that must
    // not show.
    unsigned char grey[2][8] = {{255, 0, 255, 9, 9, 9, 9, 9}, {0, 255, 0, 9, 9, 9, 9, 9}};
    // Stored with the bottom row first and a negative pitch of -4; a 7 pads each row.
    unsigned char greyUp[2][4] = {{0, 255, 0, 7}, {255, 0, 255, 7}};
    // One bit a pixel, most significant first. 0xA0 is 1010 0000, giving full, empty, full; 0x40
    // is 0100 0000, giving empty, full, empty. The 0xFF bytes lie past the 3 pixels and are
    // ignored.
    unsigned char mono[2][4] = {{0xA0, 0xFF, 0, 0}, {0x40, 0xFF, 0, 0}};
    struct Case {
        const char* what;
        unsigned char* buffer;
        int pitch;
        unsigned char mode;
        bool ink;
    } cases[] = {
        {"grey, padded rows", &grey[0][0], 8, FT_PIXEL_MODE_GRAY, true},
        // Up-flow rows: the buffer starts with the bottom row.
        {"grey, bottom-up", &greyUp[0][0], -4, FT_PIXEL_MODE_GRAY, true},
        {"mono", &mono[0][0], 4, FT_PIXEL_MODE_MONO, true},
        {"a mode without coverage", &grey[0][0], 8, FT_PIXEL_MODE_LCD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FT_Bitmap b = {};
        b.rows = 2;
        b.width = 3;
        b.pitch = c.pitch;
        b.buffer = c.buffer;
        b.num_grays = 256;
        b.pixel_mode = c.mode;
        TTF::TCachedChar g;
        // CopyGlyphBitmap is static and needs only the FreeType bitmap. The result is 8 x 4,
        // because 3 columns plus 2 for the border round up to 8, and 2 rows plus 2 are already 4.
        TTF::CopyGlyphBitmap(b, g);
        EXPECT_EQ(g.bitmap.Width(), 8);
        EXPECT_EQ(g.bitmap.AbsHeight(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Ink may only sit in columns 1..3 and rows 1..2, inside the one-pixel white
                // border. A mode without coverage leaves the whole bitmap white.
                const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
                const int coverage = inside && c.ink ? expected[y - 1][x - 1] : 0;
                EXPECT_EQ(g.bitmap.GetPixel(x, y).R(), 255 - coverage) << x << "," << y;
            }
    }
}

TEST_F(TTFTest, GetGlyphGivesTheCachedBitmapWithItsPlacement)
{
    TRectIG source;
    int advance = 0, top = 0;
    // A family the manager does not know still yields a glyph, and the checks show it comes from
    // this renderer's size-20 cache.
    TDibIG* image = manager.GetGlyph("unknown family", 'H', 20, source, advance, top);
    TTF::TCachedSize* s = ttf->GetCachedSize(TTF::SlotRegular, 20);
    TTF::TCachedChar* g = ttf->GetCachedChar(*s, 'H');
    ASSERT_EQ(image, &g->bitmap);
    // The source rectangle skips the one-pixel border: it starts at (1, 1) and spans the glyph's
    // width and rows.
    EXPECT_EQ(source, TRectIG(1, 1, g->bitmapWidth + 1, g->bitmapRows + 1));
    EXPECT_EQ(advance, g->advance);
    // top is measured down from the line top, as the ascender minus the glyph's top bearing.
    EXPECT_EQ(top, s->ascender - g->bitmapTop);
    const int before = ttf->GetMemoryUsage();
    ttf->GetCachedChar(*s, 'I');
    // Caching 'I' adds 140 plus its bitmap's bytes; it is glyphs[1] because 'H' went in first.
    EXPECT_EQ(ttf->GetMemoryUsage(), before + 140 + (int)s->glyphs[1]->bitmap.GetMemoryUsed());
}

// ---- layout ----

TEST_F(TTFTest, WordBreakEditsTheTextAndRecordsEveryLine)
{
    // The expected widths are sums of these single measures, so a line of n pieces is n times aaa
    // plus any blanks it counts.
    const int aaa = Width("aaa"), blank = Advance(' ');
    struct Case {
        const char16_t* text;
        int flags, maxWidth, maxLines;
        const char* edited;
        std::vector<int> widths;
        std::vector<bool> ended;
    } cases[] = {
        // A blank that overflows becomes the break.
        {u"aaa aaa aaa", 0x10, 2 * aaa + blank + 1, -1, "aaa aaa\naaa",
         {2 * aaa + blank, aaa}, {false, true}},
        // Otherwise the line breaks after its last blank.
        {u"aaa aaa aaa", 0x10, 2 * aaa + blank - 1, -1, "aaa \naaa \naaa",
         {aaa, aaa, aaa}, {false, false, true}},
        // A line break only counts with word break on.
        {u"aaa\naaa", 0x10, -1, -1, "aaa\naaa", {aaa, aaa}, {true, true}},
        {u"aaa\naaa", 0, -1, -1, "aaa\naaa", {2 * aaa}, {true}},
        // One long word is split before the first glyph that overflows.
        {u"aaaaaa", 0x10, aaa + 1, -1, "aaa\naaa", {aaa, aaa}, {false, true}},
        // A hyphen stays on its line.
        {u"aaa-aaa", 0x10, aaa + Advance('-') + 2, -1, "aaa-\naaa",
         {aaa + Advance('-'), aaa}, {false, true}},
        // An opening bracket goes down with its word; a closing one stays.
        {u"aaa (aaa)", 0x10, Width("aaa (aa") + 1, -1, "aaa \n(aaa)",
         {aaa, Width("(aaa)")}, {false, true}},
        {u"aaa)aaa", 0x10, aaa + Advance(')') + 2, -1, "aaa)\naaa",
         {aaa + Advance(')'), aaa}, {false, true}},
        // One glyph between the break and the overflow is laid out again too,
        // plain or written as an escape.
        {u"aaaaa-ab", 0x10, Width("aaaaa-a") + 1, -1, "aaaaa-\nab",
         {Width("aaaaa-"), Width("ab")}, {false, true}},
        {u"aaaaa-a\\\\", 0x10, Width("aaaaa-a") + 1, -1, "aaaaa-\na\\\\",
         {Width("aaaaa-"), Width("a\\")}, {false, true}},
        // The last allowed line does not wrap.
        {u"aaa aaa aaa", 0x10, aaa + blank + 1, 2, "aaa \naaa aaa",
         {aaa, 2 * aaa + blank}, {false, true}},
        // Without a width limit nothing wraps; the widest line is the width.
        {u"aaaaaa\naaa", 0x10, 0, -1, "aaaaaa\naaa", {2 * aaa, aaa}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        // rich is true for every case, so the doubled backslash is read as an escape and measured
        // as one glyph, while the edited text still holds both.
        Laid l = Layout(c.text, c.flags, c.maxWidth, c.maxLines, true);
        EXPECT_EQ(l.text, c.edited);
        EXPECT_EQ(l.widths, c.widths);
        EXPECT_EQ(l.ended, c.ended);
        // Each line is 13 high at size 12, so the total height is 13 per recorded line, and the
        // total width is the widest line.
        EXPECT_EQ(l.extent.cy, 13 * (int)c.widths.size());
        EXPECT_EQ(l.extent.cx, *std::max_element(c.widths.begin(), c.widths.end()));
        for (int h : l.heights)
            EXPECT_EQ(h, 13);
    }
}

TEST_F(TTFTest, BlankCountsLeaveOutTheBlankALineBreaksAt)
{
    const int aaa = Width("aaa"), blank = Advance(' ');
    // The limit is one pixel short of three pieces and two blanks, so the break falls after the
    // second blank. That blank is not counted, which leaves one blank on each line; in the hyphen
    // case the first line counts one blank and the second none.
    Laid l = Layout(u"aaa aaa aaa aaa", 0x10, 3 * aaa + 2 * blank - 1);
    EXPECT_EQ(l.text, "aaa aaa \naaa aaa");
    EXPECT_EQ(l.blanks, (std::vector<int>{1, 1}));
    Laid hyphen = Layout(u"aa aa-aaa", 0x10, Width("aa aa-") + 1);
    EXPECT_EQ(hyphen.text, "aa aa-\naaa");
    EXPECT_EQ(hyphen.blanks, (std::vector<int>{1, 0}));
}

// A visible break character stays at the end of the line it ends, so the
// line's width takes it in: right-aligned, its ink ends at the box's right
// like any other line's.
TEST_F(TTFTest, AVisibleBreakCharacterCountsInItsLineWidth)
{
    // Each text breaks after its fifth character, so the first line is those five characters
    // alone, given 2 pixels of slack.
    for (const char* text : {"aaaa-aaaa", "aaaa:aaaa", "aaaa+aaaa"}) {
        SCOPED_TRACE(text);
        const std::string first = std::string(text).substr(0, 5);
        const int limit = Width(first.c_str()) + 2;
        TRectIG r(10, 0, 10 + limit, 30);
        auto image = Draw([&](IDC& dc) {
            // Drawn with the flags the alignment test expects to end at the right, plus word
            // break, the first line's ink must match that of its five characters drawn alone in
            // the same box.
            manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString(text), r, 0x12, -1);
        }, limit + 20, 30);
        auto alone = Draw([&](IDC& dc) {
            TRectIG one(10, 0, 10 + limit, 30);
            manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString(first.c_str()), one, 0x12, -1);
        }, limit + 20, 30);
        EXPECT_EQ(InkColumns(*image, 0, 13), InkColumns(*alone, 0, 13));
        int w = 0, h = 0;
        // Measured with word break, the text takes two lines of 13 and is as wide as its first
        // line, break character included.
        manager.GetTextExtent(w, h, font, CDString(text), limit, 0x10);
        EXPECT_EQ(h, 26);
        EXPECT_EQ(w, Width(first.c_str()));
    }
}

TEST_F(TTFTest, AGlyphWiderThanTheLineStaysOnItInsteadOfCascading)
{
    // Limits of 1 and 3 pixels are narrower than a W, yet each W still lands on a line of its own,
    // three lines in all.
    for (int limit : {1, 3}) {
        Laid l = Layout(u"WWW", 0x10, limit);
        EXPECT_EQ(l.text, "W\nW\nW") << limit;
        EXPECT_EQ(l.heights.size(), 3u);
    }
    // At size 100 (the size search's first try) a narrow box stays finite.
    TPDAUIEngineStyleFont big = font;
    big.size = 100;
    Laid l = Layout(u"Hello world", 0x10, 20, -1, false, &big);
    // At size 100 in a 20-pixel box, the ten letters give ten lines and nine breaks.
    EXPECT_EQ(l.heights.size(), 10u);
    EXPECT_EQ(std::count(l.text.begin(), l.text.end(), '\n'), 9);
}

TEST_F(TTFTest, PairSpacingMovesThePen)
{
    TPDAUIEngineStyleFont bold = font;
    bold.bold = true;
    const int plainV = Advance('v'), plainO = Advance('o');
    // Pair spacing takes one pixel off between v and o, while bold C and a sit one pixel further
    // apart than their advances add up to.
    EXPECT_EQ(Layout(u"vo", 0, -1).extent.cx, plainV + plainO - 1);
    TTF::TCachedSize* b = ttf->GetCachedSize(TTF::SlotBold, 12);
    const int boldC = ttf->GetCachedChar(*b, 'C')->advance, boldA = ttf->GetCachedChar(*b, 'a')->advance;
    EXPECT_EQ(Layout(u"Ca", 0, -1, -1, false, &bold).extent.cx, boldC + boldA + 1);
}

TEST_F(TTFTest, TheEllipsisCutsBackUntilTheDotsFitAndNeverWritesPastTheText)
{
    // Width of the three dots at size 12; each check below adds it to the kept text.
    const int dots = Width("...");
    const int limit = 60;
    // Text long enough to overflow on one line, cut with and without a line limit.
    struct Case {
        const char16_t* text;
        int flags, maxLines;
    } cases[] = {
        {u"aaa aaa aaa aaa aaa", 0x40000, -1},
        {u"aaa aaa aaa aaa aaa", 0x40010, 1},
        {u"aaa aaa aaa aaa aaa aaa aaa aaa", 0x40010, 2},
        // Dots placed at the last glyphs: the text grows to hold all three.
        {u"aaaaaaaaaaa", 0x40010, 1},
        {u"aaa aaaaaaaa", 0x40000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(DUString(c.text)));
        Laid l = Layout(c.text, c.flags, limit, c.maxLines);
        // The dots must exist, and nothing but blanks may follow them.
        const size_t at = l.text.find("...");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(l.text.find_first_not_of(' ', at + 3), std::string::npos);
        // The dots start where a glyph started and end inside the limit.
        const std::string before = l.text.substr(l.text.rfind('\n', at) == std::string::npos
                                                      ? 0
                                                      : l.text.rfind('\n', at) + 1,
                                                  at - (l.text.rfind('\n', at) == std::string::npos
                                                            ? 0
                                                            : l.text.rfind('\n', at) + 1));
        // The kept text plus the dots must fit within 60. The next check requires before plus aa
        // and the dots to exceed 60 less one a's advance, so the cut went back no further than the
        // dots needed.
        EXPECT_LT(Width(before.c_str()) + dots, limit);
        EXPECT_GT(Width((before + "aa").c_str()) + dots, limit - Advance('a'));
        // The line is as wide as what it shows, its dots included.
        EXPECT_EQ(l.widths.back(), Width(before.c_str()) + dots);
        EXPECT_EQ(l.extent.cx, *std::max_element(l.widths.begin(), l.widths.end()));
        // With a line limit, the layout records exactly that many lines.
        if (c.maxLines > 0) {
            EXPECT_EQ((int)l.heights.size(), c.maxLines);
        }
    }
}

// Measured, a text cut by the ellipsis is as wide as it is drawn; right-aligned
// its dots end at the box's right as any line does.
TEST_F(TTFTest, AnEllipsisMeasuresAndAlignsByWhatItShows)
{
    const CDString text("aaa aaa aaa aaa aaa");
    // Checked with no padding and with 8 pixels kept free before the dots.
    for (int padding : {0, 8}) {
        SCOPED_TRACE(padding);
        TPDAUIEngineStyleFont f = font;
        f.paddingEllipsis = int16_t(padding);
        TRectIG r(10, 0, 70, 20);
        auto image = Draw([&](IDC& dc) {
            // DrawText returns 1 here, where it draws text in the box from x 10 to 70; the cases
            // below that draw nothing get 0.
            EXPECT_EQ(manager.DrawText(&dc, f, TColorIG(0, 0, 0), nullptr, text, r, 0x40000, -1), 1);
        }, 80, 20);
        const std::vector<int> ink = InkColumns(*image, 0, 20);
        ASSERT_FALSE(ink.empty());
        int w = 0, h = 0;
        manager.GetTextExtent(w, h, f, text, 60, 0x40000);
        // The measured width leaves the padding free within the 60-pixel limit.
        EXPECT_LE(w, 60 - padding);
        EXPECT_NEAR(10 + w, ink.back() + 1, 1);  // a dot's ink ends about its advance

        auto right = Draw([&](IDC& dc) {
            manager.DrawText(&dc, f, TColorIG(0, 0, 0), nullptr, text, r, 0x40002, -1);
        }, 80, 20);
        const std::vector<int> shifted = InkColumns(*right, 0, 20);
        ASSERT_FALSE(shifted.empty());
        // Right alignment moves the ink by exactly the room left, 60 minus the width, so the last
        // dot ends at column 68 or 69, just inside the box's right edge at 70.
        EXPECT_EQ(shifted.back() - ink.back(), 60 - w);
        EXPECT_GE(shifted.back(), 70 - 2);
        EXPECT_LT(shifted.back(), 70);
    }
}

TEST_F(TTFTest, PaddingEllipsisKeepsMoreRoomBeforeTheDots)
{
    TPDAUIEngineStyleFont padded = font;
    // Eight pixels kept before the dots leave less room for text, so the dots start at an earlier
    // index.
    const Laid plain = Layout(u"aaa aaa aaa aaa", 0x40000, 60);
    padded.paddingEllipsis = 8;
    const Laid more = Layout(u"aaa aaa aaa aaa", 0x40000, 60, -1, false, &padded);
    EXPECT_LT(more.text.find("..."), plain.text.find("..."));
}

TEST_F(TTFTest, HebrewRunsReadRightToLeftAndArabicIsShapedInRightToLeftMode)
{
    // Left-to-right mode: the Hebrew word is reversed in place, the Latin stays.
    const std::u16string hebrew = u"ab \u05E9\u05DC\u05D5\u05DD";
    DUString u(hebrew.c_str());
    TPDAUIEngineStyleFont f = font;
    TTF::TCachedSize* size = nullptr;
    TSizeIG extent;
    // Null is passed for every per-line output; only the edited text is checked.
    LayoutRichText(*ttf, extent, f, size, u, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(u.Text(), (std::u16string{u'a', u'b', u' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9}));

    // Right-to-left mode: lam-alef at a word start becomes one ligature, then
    // the whole is put in display order.
    g_hook.rtl = true;
    DUString arabic(u"\u0644\u0627\u0628");
    size = nullptr;
    f = font;
    LayoutRichText(*ttf, extent, f, size, arabic, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
                   -1);
    // Three units in, three out: the expected result holds a blank first, then the two
    // presentation forms.
    EXPECT_EQ(arabic.Text(), (std::u16string{u' ', 0xFE8F, 0xFEFB}));
}

TEST_F(TTFTest, RightToLeftEllipsisTurnsTheRestIntoEmptyLines)
{
    // Right-to-left mode, with the ellipsis at 50 pixels and no word break.
    g_hook.rtl = true;
    Laid l = Layout(u"\u05E9\u05DC\u05D5\u05DD \u05E9\u05DC\u05D5\u05DD \u05E9\u05DC\u05D5\u05DD", 0x40000,
                    50);
    EXPECT_NE(l.text.find("..."), std::string::npos);
    // The edited text holds the dots and later breaks, yet only one line's height is recorded.
    EXPECT_NE(l.text.find('\n'), std::string::npos);
    EXPECT_EQ(l.heights.size(), 1u);
    // Drawing the same stops at the recorded lines.
    TRectIG r(0, 0, 50, 60);
    auto image = Draw([&](IDC& dc) {
        // The same text is passed as UTF-8 (code page 65001). Ink only in the first 15 rows shows
        // that nothing is drawn past the first line.
        EXPECT_EQ(manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr,
                                   DUString(u"\u05E9\u05DC\u05D5\u05DD \u05E9\u05DC\u05D5\u05DD \u05E9\u05DC\u05D5\u05DD").ToDString(65001),
                                   r, 0x40000, -1),
                  1);
    }, 60, 60);
    EXPECT_FALSE(InkColumns(*image, 0, 15).empty());
    EXPECT_TRUE(InkColumns(*image, 15, 60).empty());
}

// Measuring reads a text as drawing does: in its own code page, simplified
// when the descriptor asks for it.
TEST_F(TTFTest, MeasuringReadsTheTextAsDrawingDoes)
{
    // Each case gives a text with its code page, whether to simplify it, and the single-byte text
    // it must look like when drawn.
    const struct {
        DString text;
        bool simplify;
        const char* drawnAs;  // in the default code page
    } cases[] = {
        {DString("\xc3\xa9\xc3\xa9", 4, 65001), false, "\xe9\xe9"},  // not "\xc3\xa9\xc3\xa9" in 1252
        {DString("\xe9\xe9", 2, 1252), false, "\xe9\xe9"},
        {DString("\xc3\x9f", 2, 65001), true, "ss"},
        {DString("\xdf", 1, 1252), true, "ss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawnAs);
        TPDAUIEngineStyleFont f = font;
        f.simplifyCharacters = c.simplify;
        const int width = Width(c.drawnAs);
        int w = 0, h = 0;
        // Measuring the text in its own code page must give the width of drawnAs in the default
        // one, so multi-byte UTF-8 characters are not measured byte by byte.
        manager.GetTextExtent(w, h, f, c.text, -1, 0);
        EXPECT_EQ(w, width);
        // Laid out in its own width the text is one line.
        EXPECT_EQ(manager.GetLinesHeight(f, c.text, -1, width + 1), 13);
        TRectIG r(0, 0, 60, 20);
        auto drawn = Draw([&](IDC& dc) {
            manager.DrawText(&dc, f, TColorIG(0, 0, 0), nullptr, c.text, r, 0, -1);
        }, 60, 20);
        auto expected = Draw([&](IDC& dc) {
            manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString(c.drawnAs), r, 0, -1);
        }, 60, 20);
        // Drawn with the case's style, and drawn as drawnAs with the plain style, the two images
        // must have the same ink columns.
        EXPECT_EQ(InkColumns(*drawn, 0, 20), InkColumns(*expected, 0, 20));
    }
}

// Every escape of the rich-text language, with the layout it gives: width,
// line heights and where the pen is afterwards.
TEST_F(TTFTest, RichTextEscapesLayOut)
{
    const int ab = Width("ab");
    const int abBold = Width("ab", true);
    // A tab is expected to be four times the bitmap width of 'a' at size 12, not four of its
    // advances.
    const int tabStop = 4 * ttf->GetCachedChar(*ttf->GetCachedSize(TTF::SlotRegular, 12), 'a')->bitmapWidth;
    // In these cases, \n; breaks a line only with flag 0x10. Relative sizes are capped: +10 from
    // 12 gives 15, and -- gives size 10 while the line stays 13 high. An image needs a width
    // limit, so with -1 none is placed, and img|400|100 is halved to 200 x 50 to fit 200.
    struct Case {
        const char16_t* text;
        int flags, maxWidth;
        int width;
        std::vector<int> heights;
    } cases[] = {
        {u"\\b;ab", 0, -1, abBold, {13}},
        {u"\\b;\\-b;ab", 0, -1, ab, {13}},
        {u"\\i;ab\\-i;", 0, -1, ab, {13}},  // no italic face: regular
        {u"\\u;ab\\-u;", 0, -1, ab, {13}},
        {u"a\\n;b", 0x10, -1, Width("a"), {13, 13}},
        {u"a\\n;b", 0, -1, ab, {13}},
        {u"\\t;", 0, -1, tabStop, {13}},
        {u"a\\\\b", 0, -1, Width("a\\b"), {13}},
        {u"\\fontsize:20;ab", 0, -1, Width("ab", false, 20), {21}},
        {u"\\fontsize:+2;ab", 0, -1, Width("ab", false, 14), {15}},
        {u"\\fontsize:++;ab", 0, -1, Width("ab", false, 14), {15}},
        {u"\\fontsize:+10;ab", 0, -1, Width("ab", false, 15), {16}},
        {u"\\fontsize:--;ab", 0, -1, Width("ab", false, 10), {13}},
        {u"\\fontsize:0;ab", 0, -1, ab, {13}},
        {u"\\fontsize:20;\\fontsize:reset;ab", 0, -1, ab, {13}},
        // Mixed sizes share a line: it takes the tallest.
        {u"a\\fontsize:30;b\\fontsize:reset;", 0, -1, Width("a") + Advance('b', 30), {31}},
        {u"\\color:#FF0000;a\\color:reset;b", 0, -1, ab, {13}},
        {u"\\bgcolor:#FFFF00;ab\\bgcolor:reset;", 0, -1, ab, {13}},
        {u"\\left;\\right;\\center;\\justify;ab", 0, -1, ab, {13}},
        {u"\\whatever;ab", 0, -1, ab, {13}},
        {u"\\lumorrichtext;ab", 0, -1, ab, {13}},
        // An escape running to the end still takes effect.
        {u"ab\\n", 0x10, -1, ab, {13, 13}},
        // Inline images: the line grows to the image, the pen moves past it.
        {u"\\image:img;ab", 0, 200, ab + 20, {30}},
        {u"\\image:img|10|5;ab", 0, 200, ab + 10, {13}},
        {u"\\image:img|400|100;", 0, 200, 200, {50}},  // scaled into the width
        {u"\\image:img;ab", 0, -1, ab, {13}},         // no width: no image
        {u"\\image:missing;ab", 0, 200, ab, {13}},
        {u"\\image:;ab", 0, 200, ab, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(DUString(c.text)));
        // Every case is laid out as rich text, including those without the marker.
        Laid l = Layout(c.text, c.flags, c.maxWidth, -1, true);
        EXPECT_EQ(l.extent.cx, c.width);
        EXPECT_EQ(l.heights, c.heights);
    }
}

TEST_F(TTFTest, AFloatingImageIndentsTheLinesBesideIt)
{
    // 100 x 40 with margins 10 and 5: lines start at 110 until 45 down.
    const std::u16string text = u"\\image:float|0|0|left;a\\n;a\\n;a\\n;a\\n;a";
    // Lines at 0, 13, 26 and 39 start beside the image, which reaches 45 with its bottom margin.
    // So four lines are indented by 110, and the fifth, at 52, starts at 0.
    Laid l = Layout(text, 0x10, 300, -1, true);
    ASSERT_EQ(l.widths.size(), 5u);
    const int a = Width("a");
    EXPECT_EQ(l.widths, (std::vector<int>{110 + a, 110 + a, 110 + a, 110 + a, a}));
    EXPECT_EQ(l.extent.cy, 5 * 13);

    // A width limit of 0 takes the image with no room (0 x 0, margins kept);
    // -1 takes no image at all.
    Laid zero = Layout(u"\\image:float|0|0|left;\\n;a", 0x10, 0, -1, true);
    // With a limit of 0, the image's 10-pixel side margin still indents the first line, and its
    // 5-pixel bottom ends above the second line at 13.
    EXPECT_EQ(zero.widths, (std::vector<int>{10, a}));
    Laid none = Layout(u"\\image:float|0|0|left;\\n;a", 0x10, -1, -1, true);
    EXPECT_EQ(none.widths, (std::vector<int>{0, a}));

    // Too narrow beside the image: the line ends at once and goes below it.
    Laid narrow = Layout(u"\\image:float|0|0|left;aaa", 0x10, 140, -1, true);
    EXPECT_EQ(narrow.heights.size(), 2u);
    EXPECT_EQ(narrow.extent.cy, 45 + 13);
}

TEST_F(TTFTest, LinesHeightAndFitFontSize)
{
    const CDString text("aaa aaa aaa aaa");
    const int aaa = Width("aaa");
    // A line limit of 0 gives height 0 and -1 gives all four lines. 2 caps the height at two
    // lines, and 9 is more than the text needs, so it still gives four.
    EXPECT_EQ(manager.GetLinesHeight(font, text, 0, aaa + 5), 0);
    EXPECT_EQ(manager.GetLinesHeight(font, text, -1, aaa + 5), 4 * 13);
    EXPECT_EQ(manager.GetLinesHeight(font, text, 2, aaa + 5), 2 * 13);
    EXPECT_EQ(manager.GetLinesHeight(font, text, 9, aaa + 5), 4 * 13);

    // A single letter in a 500-pixel box reaches 100, the size this search returns when nothing
    // limits it.
    EXPECT_EQ(manager.FitFontSize(font, CDString("a"), TRectIG(0, 0, 500, 500), 0, -1), 100);
    // A size fits when the laid-out text is within the box; the search ends
    // near the largest such size.
    const TRectIG box(0, 0, 400, 30);
    const int fitted = manager.FitFontSize(font, CDString("Hello"), box, 0, -1);
    TPDAUIEngineStyleFont at = font;
    at.size = fitted;
    int w = 0, h = 0;
    manager.GetTextExtent(w, h, at, CDString("Hello"), 400, 0);
    EXPECT_LE(h, 30);
    // For a 30-pixel-high box, the fitted size must lie between 20 and 29, and its layout must
    // fit.
    EXPECT_GE(fitted, 20);
    EXPECT_LE(fitted, 29);
}

TEST_F(TTFTest, TooSmallSizesNeitherMeasureNorDraw)
{
    // With an increment of 10 from the hook, size 12 measures and draws nothing while 13 does. In
    // right-to-left mode, an incrementRTL of 1 makes 13 draw nothing too.
    g_hook.increment = 10;
    int w = -1, h = -1;
    font.size = 12;
    manager.GetTextExtent(w, h, font, CDString("abc"), -1, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    TRectIG r(0, 0, 100, 20);
    auto image = Draw([&](IDC& dc) {
        // DrawText returns 0 when it draws nothing.
        EXPECT_EQ(manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString("abc"), r, 0, -1), 0);
    }, 100, 20);
    EXPECT_TRUE(InkColumns(*image, 0, 20).empty());
    font.size = 13;
    manager.GetTextExtent(w, h, font, CDString("abc"), -1, 0);
    EXPECT_GT(w, 0);
    g_hook.rtl = true;
    g_hook.incrementRTL = 1;
    manager.GetTextExtent(w, h, font, CDString("abc"), -1, 0);
    EXPECT_EQ(w, 0);
    // The search for a size does not look at the increments.
    EXPECT_EQ(manager.FitFontSize(font, CDString("a"), TRectIG(0, 0, 500, 500), 0, -1), 100);
}

// ---- drawing ----

TEST_F(TTFTest, DrawTextPlacesLinesAsAlignedAndJustified)
{
    // Three lines in the box from x 10 to 210; the first is wrapped, the last ends the text.
    const CDString text("aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa");
    // The bit flags name the expected shape of a line. A line starts left when its ink begins by x
    // 11, ends right when it reaches x 205, and is centred when its two margins differ by at most
    // 3 pixels.
    enum Expect { StartsLeft = 1, EndsRight = 2, Centred = 4 };
    struct Case {
        int flags;
        int first, last;  // what the first and last lines show
    } cases[] = {
        {0x10, StartsLeft, StartsLeft},
        {0x12, EndsRight, EndsRight},
        {0x11, Centred, Centred},
        {0x800010, StartsLeft | EndsRight, StartsLeft},  // the last line is not justified
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TRectIG r(10, 0, 210, 60);
        auto image = Draw([&](IDC& dc) {
            EXPECT_EQ(manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, text, r, c.flags, -1), 1);
        }, 220, 60);
        // Rows 0..13 hold the first line, and rows 26..39 the third, which is the last.
        std::vector<int> lines[2] = {InkColumns(*image, 0, 13), InkColumns(*image, 26, 39)};
        for (int k = 0; k < 2; ++k) {
            const std::vector<int>& ink = lines[k];
            const int expect = k == 0 ? c.first : c.last;
            ASSERT_FALSE(ink.empty());
            EXPECT_GE(ink.front(), 10);
            EXPECT_LT(ink.back(), 210);
            EXPECT_EQ(ink.front() <= 11, (expect & StartsLeft) != 0) << k << " " << ink.front();
            EXPECT_EQ(ink.back() >= 205, (expect & EndsRight) != 0) << k << " " << ink.back();
            if (expect & Centred) {
                EXPECT_NEAR(ink.front() - 10, 210 - ink.back(), 3) << k;
            }
        }
        // Nothing is drawn below the third line.
        EXPECT_TRUE(InkColumns(*image, 39, 60).empty());
    }
}

TEST_F(TTFTest, DrawTextMeasuresOnlyAndFillsItsBackground)
{
    TRectIG r(10, 10, 300, 100);
    auto image = Draw([&](IDC& dc) {
        // With 0x400, DrawText draws nothing and still returns 1. It shrinks r to the text's
        // extent at the box's top-left corner, the same extent GetTextExtent gives for the box's
        // 290-pixel width.
        EXPECT_EQ(manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString("Hello"), r, 0x400, -1), 1);
    }, 320, 120);
    int w = 0, h = 0;
    manager.GetTextExtent(w, h, font, CDString("Hello"), 290, 0x400);
    EXPECT_EQ(r, TRectIG(10, 10, 10 + w, 10 + h));
    EXPECT_TRUE(InkColumns(*image, 0, 120).empty());

    const TColorIG grey(200, 200, 200);
    TRectIG box(0, 0, 50, 20);
    auto filled = Draw([&](IDC& dc) {
        // A background colour fills the box even for a blank text, while pixels outside the box
        // stay white.
        manager.DrawText(&dc, font, TColorIG(0, 0, 0), &grey, CDString(" "), box, 0, -1);
    }, 60, 30);
    EXPECT_NEAR(filled->GetPixel(25, 10).R(), grey.R(), 8);
    EXPECT_EQ(filled->GetPixel(55, 25).R(), 255);

    TRectIG none(0, 0, 50, 20);
    // With no device and an empty text, DrawText returns 0.
    EXPECT_EQ(manager.DrawText(nullptr, font, TColorIG(0, 0, 0), nullptr, CDString(""), none, 0, -1), 0);
}

TEST_F(TTFTest, TurnedTextRunsDownOrUpItsTurnedBox)
{
    int w = 0, h = 0;
    TPDAUIEngineStyleFont turned = font;
    turned.orientation = 90;
    manager.GetTextExtent(w, h, turned, CDString("Hello"), -1, 0);
    // Turned by 90, the extent swaps: the width is the 13-pixel line and the height is the text's
    // width.
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, Width("Hello"));
    for (int orientation : {90, -90}) {
        SCOPED_TRACE(orientation);
        turned.orientation = orientation;
        // A 100 x 20 box about (50, 60) turns into the 20 x 100 box (40..60, 10..110).
        TRectIG r(0, 50, 100, 70);
        auto image = Draw([&](IDC& dc) {
            manager.DrawText(&dc, turned, TColorIG(0, 0, 0), nullptr, CDString("Hello"), r, 0, -1);
        }, 120, 120);
        const std::vector<int> columns = InkColumns(*image, 0, 120);
        ASSERT_FALSE(columns.empty());
        EXPECT_GE(columns.front(), 40);
        EXPECT_LT(columns.back(), 60);
        // first and last are the top and bottom rows with dark ink, and their span must be about
        // the text's width.
        int first = -1, last = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (image->GetPixel(x, y).R() < 128) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        EXPECT_GE(last - first, Width("Hello") - 4);
        // Reading down for 90 the text starts at the top; reading up for -90, at the bottom.
        if (orientation == 90) {
            EXPECT_LT(first, 20);
        } else {
            EXPECT_GT(last, 100);
        }
    }
}

TEST_F(TTFTest, SimplifiedCharactersAreDrawnWithoutTouchingTheCallersText)
{
    // A code page 1252 text that the manager must simplify without altering this DString.
    const DString text("\xC9t\xE9", 3, 1252);
    const std::string before = text.c_str();
    font.simplifyCharacters = true;
    TRectIG r(0, 0, 100, 20);
    auto simplified = Draw([&](IDC& dc) {
        manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, text, r, 0, -1);
    }, 100, 20);
    // The caller's bytes are unchanged after drawing.
    EXPECT_EQ(before, text.c_str());
    font.simplifyCharacters = false;
    auto plain = Draw([&](IDC& dc) {
        manager.DrawText(&dc, font, TColorIG(0, 0, 0), nullptr, CDString("Ete"), r, 0, -1);
    }, 100, 20);
    EXPECT_TRUE(golden::Matches(*simplified, "fonts/ttf_simplified"));
    // Simplified, the text draws like the plain Ete: it matches the same golden and has the same
    // ink columns.
    EXPECT_EQ(InkColumns(*simplified, 0, 20), InkColumns(*plain, 0, 20));
}

// Small renderings of the script and style cases, checked against goldens.
TEST_F(TTFTest, GoldenRenderings)
{
    // One line of a golden: its text, style switches, size, flags, the height of its strip, its
    // line limit and its colour.
    struct Line {
        std::u16string text;
        bool bold, italic, underline, shadowed, bordered, rich;
        int size, flags, height, maxLines;
        TColorIG colour;
    };
    const TColorIG black(0, 0, 0), blue(0, 60, 160);
    // One golden image: its name, whether the hook reports right-to-left mode, its width, and the
    // lines drawn top to bottom.
    struct Golden {
        const char* name;
        bool rtl;
        int width;
        std::vector<Line> lines;
    } goldens[] = {
        {"fonts/ttf_latin", false, 220,
         {{u"The quick brown fox jumps", false, false, false, false, false, false, 14, 0, 18, -1, black},
          {u"Bold text, Ca and vo", true, false, false, false, false, false, 14, 0, 18, -1, black},
          {u"Italic falls back", false, true, true, false, false, false, 14, 0, 18, -1, blue},
          {u"Shadow", false, false, false, true, false, false, 16, 0, 20, -1, TColorIG(240, 240, 240)},
          {u"Border", false, false, false, false, true, false, 16, 0, 20, -1, TColorIG(255, 200, 0)}}},
        {"fonts/ttf_hebrew", false, 220,
         {{u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", false, false, false, false, false, false, 16, 0, 22, -1, black},
          {u"Go \u05E9\u05DC\u05D5\u05DD end", false, false, false, false, false, false, 16, 0, 22, -1, black}}},
        {"fonts/ttf_arabic", true, 220,
         {{u"\u0644\u0627 \u0628\u064A\u062A \u0627\u0644\u0639\u0631\u0628\u064A\u0629", false, false, false, false, false, false, 16, 0x2, 24, -1, black},
          {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u0627\u0644\u0645\u062F\u064A\u0646\u0629", true, false, false, false, false, false, 16, 0x12, 48, -1, black}}},
        {"fonts/ttf_layout", false, 150,
         {{u"Word break over several short lines here", false, false, false, false, false, false, 12, 0x10, 40, -1, black},
          {u"An ellipsis ends this rather long text", false, false, false, false, false, false, 12, 0x40000, 16, -1, black},
          {u"Justified text spreads its blanks out to the edge of the box", false, false, false, false, false, false, 12, 0x800010, 42, -1, black},
          {u"Centred and right", false, false, false, false, false, false, 12, 0x1, 16, -1, black},
          {u"Two lines at most, then the dots cut the rest of this long text off", false, false, false, false, false, false, 12, 0x40010, 28, 2, black}}},
        {"fonts/ttf_rich", false, 220,
         {{u"Plain \\b;bold\\-b; \\color:#C00000;red\\color:reset; \\u;under\\-u;", false, false, false, false, false, true, 12, 0, 16, -1, black},
          {u"\\fontsize:20;Big\\fontsize:reset; small \\bgcolor:#FFFF00;marked\\bgcolor:reset; \\image:img|12|12;!", false, false, false, false, false, true, 12, 0x10, 26, -1, black},
          {u"\\image:float|30|20|left;Text beside a floating image wraps round it and goes on below", false, false, false, false, false, true, 12, 0x10, 70, -1, black},
          {u"\\right;a\\n;right", false, false, false, false, false, true, 12, 0x10, 30, -1, black}}},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.name);
        // Set for every golden, so the Arabic image's right-to-left mode does not carry over to
        // the images after it.
        g_hook.rtl = g.rtl;
        const int width = g.width;
        // The image is as tall as all the lines' strips together.
        int total = 0;
        for (const Line& l : g.lines)
            total += l.height;
        auto image = Draw([&](IDC& dc) {
            int top = 0;
            for (const Line& l : g.lines) {
                TPDAUIEngineStyleFont f = font;
                f.bold = l.bold;
                f.italic = l.italic;
                f.underline = l.underline;
                f.shadowed = l.shadowed;
                f.bordered = l.bordered;
                f.richText = l.rich;
                f.size = l.size;
                // Lines are written in UTF-16 and handed over as UTF-8 (code page 65001).
                const DString text = DUString(l.text.c_str(), (int)l.text.size()).ToDString(65001);
                // Each line gets its own strip, 4 pixels in from both sides.
                TRectIG r(4, top, width - 4, top + l.height);
                // Shadowed and bordered lines are drawn in light colours, so a dark grey rectangle
                // goes under them first.
                if (l.shadowed || l.bordered) {
                    dc.SetBrush(TColorIG(90, 90, 90));
                    dc.SetPen(TColorIG(90, 90, 90));
                    dc.Rectangle(r);
                }
                manager.DrawText(&dc, f, l.colour, nullptr, text, r, l.flags, l.maxLines);
                top += l.height;
            }
        }, width, total);
        // Compares the whole image with the stored golden of that name.
        EXPECT_TRUE(golden::Matches(*image, g.name));
    }
}

} // namespace
