// Painting: WM_PAINT presents the whole double buffer; the busy indicator;
// InvalidateElement; a fixture page shown, tapped by script and painted.
#include "host_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/draw/TSystemFonts.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "uiengine/controls/RegisterMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "wincore/fonts/TSystemFontsFreeType.h"

namespace host {
namespace {

// A page painted in one colour.
class FilledPage : public LogPage {
public:
    FilledPage(TPDAUIEngine* e, const char* name, std::vector<std::string>* log, TColorIG fill)
        : LogPage(e, name, log), colour(fill)
    {
    }
    // Fills the whole screen in the page's colour whatever the offset passed in, with pen and
    // brush the same so the outline matches the fill.
    void Paint(IDC* dc, int x, int y) override
    {
        dc->SetBrush(colour);
        dc->SetPen(colour);
        dc->Rectangle(0, 0, engine->ScreenWidth(), engine->ScreenHeight());
    }
    TColorIG colour;
};

// Packs a colour as 0xRRGGBB, the layout of frame pixels once masked with 0xFFFFFF; for example
// Rgb(0, 128, 255) is 0x0080FF.
uint32_t Rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// A frame as an opaque 32-bit bitmap.
bool ToBitmap(const THeadlessBackend::Frame& frame, TDibIG& dib)
{
    // Fails only if the 32-bit bitmap cannot be made; pixels are copied row by row from the
    // frame's row-major buffer, indexed y * width + x in size_t, with the top byte forced to 0xFF
    // so every pixel is opaque.
    if (!dib.Crea(frame.width, frame.height, 32))
        return false;
    for (int y = 0; y < frame.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dib.Row(y));
        for (int x = 0; x < frame.width; ++x)
            out[x] = frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] | 0xFF000000u;
    }
    dib.Touch();
    return true;
}

class PaintTest : public HostTest {
protected:
    // Sends WM_PAINT now, as the window system does for an invalid window.
    void PaintNow()
    {
        // Marks the whole window invalid, then UpdateWindow sends WM_PAINT directly, so any frame
        // is presented before this returns.
        InvalidateRect(host->Window(), nullptr, FALSE);
        UpdateWindow(host->Window());
    }
    // Whether a paint is due, and how many were posted; clears both.
    void Pending(bool& due, int& posted)
    {
        MSG msg;
        // A WM_PAINT peek without removal reports whether a paint is due; validating the window
        // then clears that due paint, so the removal loop counts only the WM_PAINT messages that
        // were posted, stopping at five.
        due = PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0;
        ValidateRect(host->Window(), nullptr);
        posted = 0;
        while (posted < 5 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            ++posted;
    }
    std::vector<std::string> log;
};

// With no page open, WM_PAINT presents nothing; with one page it presents one full 800 x 480 frame
// in the page's colour and paints the pages once.
TEST_F(PaintTest, APaintPresentsTheWholeScreenOnlyWithPagesOpen)
{
    RecordingHost& h = Start();
    const size_t before = backend->FrameCount();
    PaintNow();
    EXPECT_EQ(before, backend->FrameCount());
    EXPECT_EQ(0, h.paints);

    FilledPage page(&h, "page", &log, TColorIG(0, 128, 255));
    h.OpenPage(&page);
    const size_t opened = backend->FrameCount();
    const int paints = h.paints;
    PaintNow();
    ASSERT_EQ(opened + 1, backend->FrameCount());
    const THeadlessBackend::Frame* f = backend->LastFrame();
    EXPECT_EQ(800, f->width);
    EXPECT_EQ(480, f->height);
    EXPECT_EQ((std::vector<LONG>{0, 0, 800, 480}),
              (std::vector<LONG>{f->area.left, f->area.top, f->area.right, f->area.bottom}));
    EXPECT_EQ(Rgb(0, 128, 255), f->Pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(Rgb(0, 128, 255), f->Pixel(799, 479) & 0xFFFFFF);
    EXPECT_EQ(paints + 1, h.paints);
    h.paints = 0;

    // Invalidate: kinds 1 and 2 paint at once, others wait for the message;
    // nothing while painting is suspended.
    h.Invalidate(1);
    EXPECT_EQ(1, h.paints);
    h.Invalidate(2);
    EXPECT_EQ(2, h.paints);
    // Kind 0 does not paint at once; the paint it asks for shows as due in Pending below.
    h.Invalidate(0);
    EXPECT_EQ(2, h.paints);
    bool due;
    int posted;
    Pending(due, posted);
    EXPECT_TRUE(due);
    // While painting is suspended, Invalidate(1) neither paints nor leaves a paint due.
    h.paintSuppressed = 1;
    h.Invalidate(1);
    Pending(due, posted);
    EXPECT_FALSE(due);
    EXPECT_EQ(2, h.paints);
    h.paintSuppressed = 0;
    h.pages.RemoveAll();
}

TEST_F(PaintTest, InvalidateElementOnlyForTheTopPage)
{
    RecordingHost& h = Start();
    FilledPage bottom(&h, "bottom", &log, TColorIG(0, 0, 0));
    FilledPage top(&h, "top", &log, TColorIG(0, 0, 0));
    h.OpenPage(&bottom);
    h.OpenPage(&top);
    auto* inTop = new TPDAUIEngineElementBox;
    top.AddChild(inTop, nullptr, nullptr);
    inTop->SetBounds(10, 20, 40, 30);
    auto* inBottom = new TPDAUIEngineElementBox;
    bottom.AddChild(inBottom, nullptr, nullptr);
    inBottom->SetBounds(10, 20, 40, 30);
    bool due;
    int posted;

    // Clears what opening the pages left due, so each later check sees only what InvalidateElement
    // caused.
    Pending(due, posted);
    // InvalidateElement clears the top page's paint reference, checked below.
    top.paintReference = inTop;
    h.InvalidateElement(inTop);
    Pending(due, posted);
    EXPECT_TRUE(due);
    // A paint is due but none was posted: the element's area is made invalid rather than a
    // WM_PAINT being posted.
    EXPECT_EQ(0, posted);
    EXPECT_EQ(nullptr, top.paintReference);

    // Hidden, or of no size, it shows nothing: no paint is due.
    inTop->visible = 0;
    h.InvalidateElement(inTop);
    Pending(due, posted);
    EXPECT_FALSE(due);
    inTop->visible = 1;
    inTop->SetBounds(10, 20, 0, 0);
    h.InvalidateElement(inTop);
    Pending(due, posted);
    EXPECT_FALSE(due);

    // An element of a page below the top, and a null element, leave no paint due.
    for (TPDAUIEngineElement* e : {(TPDAUIEngineElement*)inBottom, (TPDAUIEngineElement*)nullptr}) {
        h.InvalidateElement(e);
        Pending(due, posted);
        EXPECT_FALSE(due);
    }

    // A closing top page also gets a paint posted.
    top.closing = 1;
    // Posting a paint for a closing top page is counted by Pending as exactly one posted WM_PAINT.
    h.InvalidateElement(&top);
    Pending(due, posted);
    EXPECT_EQ(1, posted);
    top.closing = 0;

    // Nothing while painting is suspended.
    h.paintSuppressed = 1;
    h.InvalidateElement(inTop);
    Pending(due, posted);
    EXPECT_FALSE(due);
    h.paintSuppressed = 0;
    h.pages.RemoveAll();
}

TEST_F(PaintTest, ClockTickAndContinuousRedrawInvalidate)
{
    RecordingHost& h = Start();
    FilledPage page(&h, "page", &log, TColorIG(0, 0, 0));
    h.OpenPage(&page);
    bool due;
    int posted;
    Pending(due, posted);
    // A clock tick makes a paint due, except while a paint is under way.
    h.OnClockTick();
    Pending(due, posted);
    EXPECT_TRUE(due);
    h.painting = 1;
    h.OnClockTick();
    Pending(due, posted);
    EXPECT_FALSE(due);
    h.painting = 0;
    // SetCPU100Mode returns 1 both when turning continuous redraw on and off; turning it on leaves
    // a paint due, turning it off does not.
    EXPECT_EQ(1, h.SetCPU100Mode(1));
    EXPECT_EQ(1, h.continuousRedraw);
    Pending(due, posted);
    EXPECT_TRUE(due);
    EXPECT_EQ(1, h.SetCPU100Mode(0));
    EXPECT_EQ(0, h.continuousRedraw);
    Pending(due, posted);
    EXPECT_FALSE(due);
    h.pages.RemoveAll();
}

TEST_F(PaintTest, TheBusyIndicatorIsTheSandClockInTheMiddle)
{
    RecordingHost& h = Start();
    FilledPage page(&h, "page", &log, TColorIG(0, 0, 0));
    h.OpenPage(&page);
    PaintNow();

    // No sand clock in the skin: a busy paint draws nothing.
    size_t frames = backend->FrameCount();
    const int paints = h.paints;
    h.OnClockTick(true);
    EXPECT_EQ(frames, backend->FrameCount());
    EXPECT_EQ(paints, h.paints);
    EXPECT_EQ(0, h.busyPainting);

    // A skin with one: the 48 x 48 square in the middle of the last frame.
    testpaths::TempDir skins;
    // A skin folder that names itself as its own default, holding only the sand clock image.
    std::filesystem::create_directories(skins / "sand");
    {
        std::ofstream xml(skins / "sand/skin.xml");
        xml << "<skin version=\"440\"><defaultSkinName value=\"sand\"/></skin>";
    }
    TDibIG clock;
    ASSERT_TRUE(clock.Crea(8, 8, 24));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = clock.Row(y) + 3 * x;
            // Bytes in a 24-bit row are blue, green, red, so the clock is red 250, green 200, blue
            // 0.
            p[0] = 0, p[1] = 200, p[2] = 250;  // blue, green, red
        }
    clock.Touch();
    ASSERT_TRUE(TDibIGformat::Guarda(clock, (skins / "sand/commonSandClock.png").c_str()));
    h.skinsFolder = skins.path().c_str();
    DString name("sand"), error;
    ASSERT_TRUE(h.LoadSkin(name, "", "", "", error)) << error.c_str();

    frames = backend->FrameCount();
    h.OnClockTick(true);
    ASSERT_EQ(frames + 1, backend->FrameCount());
    EXPECT_EQ(paints, h.paints);  // the pages were not painted
    EXPECT_EQ(0, h.busyPainting);
    const THeadlessBackend::Frame* f = backend->LastFrame();
    // The mask keeps the top 5, 6 and 5 bits of red, green and blue, so the check holds through a
    // 16-bit colour path: 250 & 0xF8 is 248 and 200 & 0xFC is 200, giving 0xF8C800.
    const uint32_t sand = Rgb(250, 200, 0) & 0xF8FCF8;
    EXPECT_EQ(sand, f->Pixel(400, 240) & 0xF8FCF8);
    // A 48 x 48 square centred on (400, 240) covers x 376 to 423 and y 216 to 263; these two
    // pixels lie just inside its corners and the four below just outside its edges, where the
    // black page shows.
    EXPECT_EQ(sand, f->Pixel(376 + 1, 216 + 1) & 0xF8FCF8);
    EXPECT_EQ(sand, f->Pixel(423 - 1, 263 - 1) & 0xF8FCF8);
    EXPECT_EQ(0u, f->Pixel(375, 240) & 0xFFFFFF);
    EXPECT_EQ(0u, f->Pixel(424, 240) & 0xFFFFFF);
    EXPECT_EQ(0u, f->Pixel(400, 215) & 0xFFFFFF);
    EXPECT_EQ(0u, f->Pixel(400, 264) & 0xFFFFFF);
    h.pages.RemoveAll();
}

// The fixture skin's menu page as an application page drives it; next() is
// told every command, after the page acted on it.
class MenusPage : public TPDAUIEngineElementPage {
public:
    explicit MenusPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        // Loads the fixture skin's "pageMenus" layout into this page.
        LoadPage(e, nullptr, par, "pageMenus");
    }
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        // Empty and "load" commands are dropped, so next sees only the commands raised by the
        // script's taps.
        if (c.name.IsEmpty() || c.name == "load")
            return;
        if (c.name == "menu") {
            // Pops the main menu at (600, 300); the expected sequence below shows "menuHidden"
            // raised after each time the menu closes.
            dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("mnuMain", false))->Popup(600, 300, DString("menuHidden"));
        } else if (c.name == "nightColours") {
            auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(FindElement("mniNight", false));
            item->checked = !item->checked;
        } else if (c.name == "zoomIn") {
            // Closing the only page is what ends RunModalLoop(0) in the test.
            Close(1);
        }
        next(c.name.c_str());
    }
    std::function<void(const std::string&)> next;
};

TEST_F(PaintTest, AFixturePageTappedByScriptIsPaintedAsItsGoldenImage)
{
    // Menu tags must be registered before the skin's page is loaded, or its menu elements would
    // not be built.
    RegisterMenuElements(&TPDAUIEngineElementFactory::RegisterTag);
    TSystemFontsFreeType fonts;
    // The FreeType fonts replace the global instance for this test; the previous one is put back
    // at the end.
    TSystemFonts* previousFonts = TSystemFonts::SetInstance(&fonts);
    testpaths::TempDir temp;

    RecordingHost& h = Start();
    h.passThrough = true;
    h.tempFolder = temp.path().c_str();
    h.skinsFolder = testpaths::Fixture("skins").c_str();
    DString name("fixture"), error;
    ASSERT_TRUE(h.LoadSkin(name, "", "", "", error)) << error.c_str();
    // Fonts after the skin: loading a skin starts its fonts afresh.
    const std::string skin = testpaths::SourceDir() + "/skins/default/";
    ASSERT_TRUE(h.AddFont((skin + "DejaVuSans.ttf").c_str()));

    auto* page = new MenusPage(&h);
    // Taps go where the element lies when the tap is scripted (the menu's
    // items are placed once it has opened).
    auto tap = [&](const char* id) {
        // Paints at once so the element's screen rect is current before it is read.
        h.Invalidate(1);
        TPDAUIEngineElement* e = page->FindElement(id, false);
        ASSERT_NE(nullptr, e) << id;
        const TRectIG r = e->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        // Queues a 50 ms press at the element's centre, 300 ms after the last queued event.
        backend->After(300).PointerDown(x, y).After(50).PointerUp(x, y);
    };
    std::vector<std::string> raised;
    THeadlessBackend::Frame shot;
    int menus = 0;
    page->next = [&](const std::string& command) {
        raised.push_back(command);
        // The script: first menu, tap Night; "nightColours", open the menu again; second menu,
        // keep that frame and tap Quit; "quit", tap Zoom in, which closes the page.
        if (command == "menu" && ++menus == 1) {
            tap("mniNight");
        } else if (command == "nightColours") {
            tap("tbMenu");
        } else if (command == "menu") {
            h.Invalidate(1);
            // Keeps a copy of the frame showing the second menu with Night checked, since later
            // frames follow it.
            shot = *backend->LastFrame();
            tap("mniQuit");
        } else if (command == "quit") {
            tap("tbZoomIn");
        }
    };
    h.OpenPage(page);
    tap("tbMenu");
    h.RunModalLoop(0);

    EXPECT_EQ(0, h.GetPageCount());
    // The menu's "quit" is only a command to the page; it does not make the engine quit.
    EXPECT_EQ(0, h.quit);
    const std::vector<std::string> expected = {"menu", "menuHidden", "nightColours", "menu",
                                               "menuHidden", "quit", "zoomIn"};
    EXPECT_EQ(expected, raised);
    // The menu open the second time, "Night colours" checked, as presented.
    TDibIG image;
    ASSERT_TRUE(ToBitmap(shot, image));
    // Compares the kept frame with the stored golden image under the tolerances given.
    EXPECT_TRUE(golden::Matches(image, "platform/host_menus_page", 8, 40));

    TSystemFonts::SetInstance(previousFonts);
}

} // namespace
} // namespace host
