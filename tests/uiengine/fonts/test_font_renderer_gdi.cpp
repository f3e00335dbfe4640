/*
 * Tests the GDI font renderer by installing a recording system font service in place of the global
 * one and pointing the skin settings at a local object. Every font registration and system text
 * call the renderer makes can then be inspected. The fixture creates skin, base and temp folders
 * in a temporary directory. Each test writes a font file into skin or base, builds a renderer from
 * it, and checks copying, registration, measuring, drawing or the renderer's fixed answers. The
 * fixture's destructor restores the previous service and settings, and tests that set the service
 * to null put the recording one back themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "enginelib/base/DUString.h"
#include "enginelib/base/TFicheroITV.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TSystemFonts.h"
#include "support/TestPaths.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/fonts/TPDAUIEngineFontRendererGDI.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"

namespace {

// Converts UTF-16 through DUString and DString, so recorded paths and texts compare directly with
// narrow literals.
std::string Narrow(const char16_t* text)
{
    return DUString(text).ToDString().c_str();
}

// A system font service that records what it is asked.
class RecordingSystemFonts : public TSystemFonts {
public:
    // One snapshot per DrawText call. The rectangle is copied before the service writes its
    // result, so it holds the rectangle as the renderer sent it.
    struct Call {
        IDC* dc = nullptr;
        TFontIG* selected = nullptr;  // the context's font during the call
        FontSpec font;
        std::string text;
        TRectIG rect;
        unsigned flags = 0;
        TColorIG colour;
    };

    int AddFontResource(const char16_t* path) override
    {
        added.push_back(Narrow(path));
        // Returning 0 acts as a refused registration, which leaves the renderer invalid.
        return acceptFonts ? 1 : 0;
    }
    bool RemoveFontResource(const char16_t* path) override
    {
        removed.push_back(Narrow(path));
        return true;
    }
    // Measures 7 pixels per unit and 9 per line.
    int DrawText(IDC* dc, const FontSpec& font, const char16_t* text, int length, TRectIG& rect,
                 unsigned flags, TColorIG colour) override
    {
        Call c;
        c.dc = dc;
        // Capturing the context's current font shows whether the renderer selected its stock font
        // before asking the system.
        c.selected = dc ? dc->GetFont() : nullptr;
        c.font = font;
        // The length is passed explicitly, so only the first length characters are recorded.
        c.text = Narrow(std::u16string(text, (size_t)length).c_str());
        c.rect = rect;
        c.flags = flags;
        c.colour = colour;
        calls.push_back(c);
        // With answer false the call reports 0 and leaves the rectangle untouched, exercising the
        // renderer's fallback height.
        if (!answer)
            return 0;
        // Only measuring requests get a width, for example "abc" gives 7 * 3 = 21. The height of 9
        // is below every font size used, so raising it to the font size is visible.
        if (flags & FmtCalcRect) {
            rect.right = rect.left + 7 * length;
            rect.bottom = rect.top + 9;
        }
        return 9;
    }

    bool acceptFonts = true;
    bool answer = true;
    std::vector<std::string> added, removed;
    std::vector<Call> calls;
};

class GdiRendererTest : public ::testing::Test {
protected:
    // previous_ is declared after system, so system is already built when its address is
    // installed.
    GdiRendererTest() : previous_(TSystemFonts::SetInstance(&system))
    {
        // With no increment a font's size is used as it stands, so Font(14) measures 14 high.
        settings_.fontSizeIncrement = 0;
        previousSettings_ = TPDAUIEngineSkinSettings::Current();
        TPDAUIEngineSkinSettings::SetCurrent(&settings_);
        // skin and base are siblings, and the renderer also looks for fonts in base. temp receives
        // the copies.
        mkdir((dir / "skin").c_str(), 0755);
        mkdir((dir / "base").c_str(), 0755);
        mkdir((dir / "temp").c_str(), 0755);
    }
    ~GdiRendererTest() override
    {
        TSystemFonts::SetInstance(previous_);
        TPDAUIEngineSkinSettings::SetCurrent(previousSettings_);
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        TFicheroITV f;
        // ASSERT_TRUE inside a helper only returns from Write, not from the test.
        ASSERT_TRUE(f.Abre(path.c_str(), ITV_MODO_CREACION));
        f.Escribe(bytes.data(), (uint32_t)bytes.size());
        f.Cierra();
    }
    static std::string Read(const std::string& path)
    {
        DString text;
        TFicheroITV f;
        if (!f.Abre(path.c_str(), ITV_MODO_LECTURA) || !f.Lee_Todo_Str(text))
            return "<none>";
        return std::string(text.c_str(), (size_t)text.Length());
    }

    TPDAUIEngineStyleFont Font(int size, bool bold = false)
    {
        TPDAUIEngineStyleFont f;
        f.name = "Mine";
        f.size = size;
        f.bold = bold;
        // Fonts built with the same name, size and bold share one stock font, as the underline
        // check relies on.
        f.CreateStockFont(nullptr);
        return f;
    }

    RecordingSystemFonts system;
    testpaths::TempDir dir;
    TPDAUIEngineSkinSettings settings_;

private:
    TSystemFonts* previous_;
    TPDAUIEngineSkinSettings* previousSettings_;
};

TEST_F(GdiRendererTest, CopiesRegistersAndUnregistersTheFont)
{
    // The NUL and 0xff bytes, with the explicit length 7, make the copy check byte-exact.
    const std::string bytes("\0\1font\xff", 7);
    Write(dir / "skin/Mine.ttf", bytes);
    const std::string copy = dir / "temp/Mine.ttf";
    {
        TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.family, "Mine");
        EXPECT_EQ(r.path, (dir / "skin/Mine.ttf").c_str());
        EXPECT_EQ(r.copyPath, copy.c_str());
        ASSERT_EQ(r.fileNames.Count(), 1);
        EXPECT_EQ(r.fileNames[0], "Mine.ttf");
        EXPECT_EQ(Read(copy), bytes);
        EXPECT_EQ(system.added, std::vector<std::string>{copy});
        EXPECT_TRUE(system.removed.empty());
    }
    // Destruction unregisters exactly the copy it registered and leaves the file on disk.
    EXPECT_EQ(system.removed, std::vector<std::string>{copy});
    EXPECT_EQ(Read(copy), bytes);  // the copy stays
}

TEST_F(GdiRendererTest, LooksInTheBaseFolderBesideTheSkin)
{
    // The font exists only in base, so the source path resolves there while the copy still lands
    // in temp under its own name.
    Write(dir / "base/Shared.ttf", "shared");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Shared.ttf").c_str(), (dir / "temp").c_str());
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo(r.path.c_str()));
    EXPECT_NE(r.path.strstr("base"), -1);
    EXPECT_EQ(Read(dir / "temp/Shared.ttf"), "shared");
}

TEST_F(GdiRendererTest, FailuresLeaveTheRendererInvalid)
{
    Write(dir / "skin/Mine.ttf", "data");
    struct Case {
        const char* name;
        std::string file, folder;
        bool accept;
        bool installed;
        bool triedToRegister, opened;
    };
    // opened means the source was found, which fills path and fileNames even when the renderer
    // stays invalid. triedToRegister means the copy succeeded and a service was present. The copy
    // fails because the target folder does not exist.
    const Case cases[] = {
        {"missing everywhere", dir / "skin/None.ttf", dir / "temp", true, true, false, false},
        {"copy fails", dir / "skin/Mine.ttf", dir / "no/such/folder", true, true, false, true},
        {"registration refused", dir / "skin/Mine.ttf", dir / "temp", false, true, true, true},
        {"no system service", dir / "skin/Mine.ttf", dir / "temp", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.added.clear();
        system.removed.clear();
        system.acceptFonts = c.accept;
        if (!c.installed)
            TSystemFonts::SetInstance(nullptr);
        {
            TPDAUIEngineFontRendererGDI r(c.file.c_str(), c.folder.c_str());
            EXPECT_FALSE(r.valid);
            EXPECT_EQ(r.fileNames.Count(), c.opened ? 1 : 0);
            EXPECT_EQ(r.path.IsEmpty(), !c.opened);
        }
        // Restored before the checks and before the next case, which would otherwise run with no
        // service.
        TSystemFonts::SetInstance(&system);
        EXPECT_EQ(system.added.size(), c.triedToRegister ? 1u : 0u);
        // Nothing was registered successfully, so destruction unregisters nothing.
        EXPECT_TRUE(system.removed.empty());
    }
}

TEST_F(GdiRendererTest, MeasuresThroughTheSystemInACalculatedRectangle)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    const TPDAUIEngineStyleFont font = Font(14, true);
    struct Case {
        const char* text;
        int maxWidth, flags;
        TRectIG rect;
        unsigned flagsSent;
        int width, height;
    };
    // Measuring ORs 0x400 into the caller's flags, and this value carries a FmtCalcRect bit, since
    // widths come back. A maxWidth of zero or less gives a 99999-wide box, while 120 bounds it. In
    // the third case 0x401 | 0x400 stays 0x401.
    const Case cases[] = {
        {"abc", 0, 0x10, TRectIG(0, 0, 99999, 99999), 0x410, 21, 14},
        {"abc", -5, 0, TRectIG(0, 0, 99999, 99999), 0x400, 21, 14},
        {"abcd", 120, 0x401, TRectIG(0, 0, 120, 99999), 0x401, 28, 14},  // OR, not plus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        system.calls.clear();
        int w = -1, h = -1;
        r.GetTextExtent(w, h, font, c.text, c.maxWidth, c.flags);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);  // 9 measured, raised to the size
        ASSERT_EQ(system.calls.size(), 1u);
        const auto& call = system.calls[0];
        EXPECT_EQ(call.text, c.text);
        EXPECT_EQ(call.rect, c.rect);
        EXPECT_EQ(call.flags, c.flagsSent);
        EXPECT_EQ(call.dc, r.measureDC);
        EXPECT_EQ(call.selected, font.stockFont);
        EXPECT_EQ(call.font.face, "Mine");
        EXPECT_EQ(call.font.pixelHeight, 14);
        EXPECT_TRUE(call.font.bold);
        EXPECT_FALSE(call.font.italic || call.font.underline);
    }
    ASSERT_NE(r.measureDC, nullptr);
    // The measuring context holds the style's stock font only during the call.
    EXPECT_EQ(r.measureDC->GetFont(), nullptr);  // the previous font is back
}

// Measuring hands the system the text drawing hands it, read in the text's
// own code page.
TEST_F(GdiRendererTest, MeasuresTheTextItDraws)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    // Five UTF-8 bytes make three characters. The width 21 = 7 * 3 shows the text is measured by
    // character and not by byte.
    const DString text("\xc3\xa9t\xc3\xa9", 5, 65001);  // three characters in UTF-8
    int w = 0, h = 0;
    r.GetTextExtent(w, h, Font(14), text, 0, 0);
    IDC dc;
    TRectIG rect(0, 0, 100, 20);
    r.DrawText(&dc, Font(14), TColorIG(), nullptr, text, rect, 0, -1);
    ASSERT_EQ(system.calls.size(), 2u);
    EXPECT_EQ(system.calls[0].text, system.calls[1].text);
    EXPECT_EQ(w, 7 * 3);
}

// The system draws no rich-text escapes: it is given the plain text, for
// measuring and drawing alike.
TEST_F(GdiRendererTest, RichTextGoesToTheSystemAsItsPlainText)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    const struct {
        const char* text;
        bool richFlag;
        const char* sent;
    } cases[] = {
        {"\\lumorrichtext;\\i;None", false, "None"},
        {"\\b;Go\\-b; on", true, "Go on"},
        {"a\\i;b", false, "a\\i;b"},  // not rich: as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        system.calls.clear();
        TPDAUIEngineStyleFont font = Font(14);
        font.richText = c.richFlag;
        int w = 0, h = 0;
        r.GetTextExtent(w, h, font, c.text, 0, 0);
        IDC dc;
        TRectIG rect(0, 0, 100, 20);
        r.DrawText(&dc, font, TColorIG(), nullptr, c.text, rect, 0, -1);
        ASSERT_EQ(system.calls.size(), 2u);
        EXPECT_EQ(c.sent, system.calls[0].text);
        EXPECT_EQ(c.sent, system.calls[1].text);
        // The width follows the stripped text, for example "Go on" gives 7 * 5 = 35.
        EXPECT_EQ(7 * (int)std::string(c.sent).size(), w);
    }
}

TEST_F(GdiRendererTest, EmptyOrUnmeasurableTextIsAsHighAsTheFont)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    int w = -1, h = -1;
    // Empty text makes no system call and creates no measuring context. Its height is still the
    // font size, 16.
    r.GetTextExtent(w, h, Font(16), "", 100, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_EQ(r.measureDC, nullptr);

    // A failed system answer and a missing service both fall back to zero width and the font's
    // height.
    system.answer = false;
    r.GetTextExtent(w, h, Font(16), "text", 100, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);

    TSystemFonts::SetInstance(nullptr);
    r.GetTextExtent(w, h, Font(16), "text", 100, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
    TSystemFonts::SetInstance(&system);
}

TEST_F(GdiRendererTest, TooSmallTextIsNotDrawn)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    struct Case {
        int increment, incrementRTL;
        bool rtl;
        int size;
        int result;
    };
    // A size counts as drawable when the size, less the increment and less the RTL increment under
    // an RTL language, is at least 3. For example 13 - 10 = 3 is drawn and 12 - 10 = 2 is not.
    // With RTL, 18 - 10 - 5 = 3 is drawn and 17 - 15 = 2 is not.
    const Case cases[] = {
        {10, 0, false, 12, 0}, {10, 0, false, 13, 1}, {0, 0, false, 2, 0},
        {0, 0, false, 3, 1},   {10, 5, false, 13, 1},  // the RTL increment needs an RTL language
        {10, 5, true, 17, 0},  {10, 5, true, 18, 1},
    };
    IDC dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.increment << "/" << c.incrementRTL << " rtl "
                                        << c.rtl << " size " << c.size);
        settings_.fontSizeIncrement = c.increment;
        settings_.fontSizeIncrementRTL = c.incrementRTL;
        settings_.rightToLeft = c.rtl;
        system.calls.clear();
        TRectIG rect(0, 0, 100, 40);
        // The result is 1 when the system was called and 0 when the text was skipped.
        EXPECT_EQ(r.DrawText(&dc, Font(c.size), 0, nullptr, "Hi", rect, 0, -1), c.result);
        EXPECT_EQ(system.calls.size(), (size_t)c.result);
    }
}

TEST_F(GdiRendererTest, DrawsInTheContextWithFlagsAndColour)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    IDC dc;
    TFontIG before;
    dc.SelectFont(&before);
    dc.SetBkMode(IDC::BkOpaque);
    const TColorIG background(1, 2, 3);
    TRectIG rect(5, 6, 105, 46);
    const TPDAUIEngineStyleFont font = Font(20);
    // Drawing passes flags 0x25 and the rectangle unchanged, with no measuring bit added.
    EXPECT_EQ(r.DrawText(&dc, font, TColorIG(10, 20, 30), &background, "Go", rect, 0x25, 3), 1);
    ASSERT_EQ(system.calls.size(), 1u);
    const auto& call = system.calls[0];
    EXPECT_EQ(call.dc, &dc);
    EXPECT_EQ(call.selected, font.stockFont);
    EXPECT_EQ(call.text, "Go");
    EXPECT_EQ(call.rect, TRectIG(5, 6, 105, 46));
    EXPECT_EQ(call.flags, 0x25u);
    EXPECT_EQ(call.colour, TColorIG(10, 20, 30));
    EXPECT_EQ(call.font.pixelHeight, 20);
    // After drawing, the caller's font is selected again and the background mode is left
    // transparent, although it was opaque before.
    EXPECT_EQ(dc.GetFont(), &before);
    EXPECT_EQ(dc.GetBkMode(), IDC::BkTransparent);
    // A null context draws nothing and returns 0.
    EXPECT_EQ(r.DrawText(nullptr, font, 0, nullptr, "Go", rect, 0, 3), 0);

    // Underlining is the descriptor's, whatever the shared stock font says.
    TPDAUIEngineStyleFont underlined = Font(20);
    underlined.underline = true;
    EXPECT_EQ(underlined.stockFont, font.stockFont);
    r.DrawText(&dc, underlined, TColorIG(), nullptr, "Go", rect, 0, 3);
    ASSERT_EQ(system.calls.size(), 2u);
    EXPECT_TRUE(system.calls[1].font.underline);
    EXPECT_FALSE(system.calls[0].font.underline);
}

TEST_F(GdiRendererTest, FixedAnswers)
{
    Write(dir / "skin/Mine.ttf", "data");
    TPDAUIEngineFontRendererGDI r((dir / "skin/Mine.ttf").c_str(), (dir / "temp").c_str());
    TPDAUIEngineStyleFont font = Font(15);
    // These answers do not depend on the text or the box. The size stays 15, fitting returns the
    // size, and line height is lines times size, 3 * 15 = 45, or 0 for no lines. Memory usage is
    // 56 and no glyph is given.
    r.AdjustFont(font);
    EXPECT_EQ(font.size, 15);
    EXPECT_EQ(r.FitFontSize(font, "a long text", TRectIG(0, 0, 5, 5), 0x10, 2), 15);
    EXPECT_EQ(r.GetLinesHeight(font, "x", 3, 100), 45);
    EXPECT_EQ(r.GetLinesHeight(font, "x", 0, 100), 0);
    EXPECT_EQ(r.GetMemoryUsage(), 56);
    TRectIG source;
    int advance = 0, top = 0;
    EXPECT_EQ(r.GetGlyph('A', 15, source, advance, top), nullptr);
}

} // namespace
