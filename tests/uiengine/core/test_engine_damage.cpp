// Painting only what changed: for each kind of change the paint of what was
// marked gives the very pixels of a paint of the whole screen, and covers only
// the place of what changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {

// Stripes over the whole page, so that every place has its own colour.
class Backdrop : public TPDAUIEngineElement {
public:
    void Paint(IDC* dc, int x, int y) override
    {
        for (int row = 0; row < height; row += 8) {
            const TColorIG c(row % 256, (row * 3) % 256, 200);
            dc->SetBrush(c);
            dc->SetPen(c);
            dc->Rectangle(x + left, y + top + row, x + left + width, y + top + row + 8);
        }
    }
};

// A value drawn as bars over a fill; a timer that ticks it on and asks for a
// repaint at every tick when ticking is set.
class Meter : public TPDAUIEngineElement {
public:
    void Paint(IDC* dc, int x, int y) override
    {
        const int l = x + left, t = y + top;
        const TColorIG fill(200, 60 + value * 10 % 150, 40);
        dc->SetBrush(fill);
        dc->SetPen(fill);
        dc->Rectangle(l, t, l + width, t + height);
        dc->SetPen(TColorIG(0, 0, 0));
        for (int i = 0; i < value && i * 4 < width; ++i)
            dc->Line(l + i * 4, t, l + i * 4, t + height);
    }
    void OnTimer(int, int) override
    {
        ++ticks;
        ++value;
        Invalidate();
    }
    int value = 0;
    int ticks = 0;
};

// A translucent band over everything: painted twice over the same place it
// would show darker.
class Veil : public TPDAUIEngineElement {
public:
    void Paint(IDC* dc, int x, int y) override
    {
        dc->SetBrush(TColorIG(255, 255, 255));
        dc->RectangleA(TRectIG(x + left, y + top, x + left + width, y + top + height), alpha);
    }
    int alpha = 90;
};

// A box that paints its children into a bitmap of its own, then lays the
// bitmap at its place.
class Offscreen : public TPDAUIEngineElementBox {
public:
    void Paint(IDC* dc, int x, int y) override
    {
        TDibIG bits;
        if (!dc || !bits.Crea(width, height, 32) || !dc->BeginPaintDib(&bits))
            return;
        TPDAUIEngineElementBox::Paint(dc, -left, -top);
        dc->EndPaintDib();
        dc->StretchDIBits(TRectIG(x + left, y + top, x + left + width, y + top + height), TRectIG(0, 0, width, height),
                          &bits);
    }
};

// A live value that tells what it shows: a fill in its value's colour with
// its children over it, its paints counted.
class LiveValue : public TPDAUIEngineElementBox {
public:
    LiveValue() { showsLiveData = 1; }
    void Paint(IDC* dc, int x, int y) override
    {
        ++paints;
        const TColorIG fill(40 + value * 30 % 200, 90, 160);
        dc->SetBrush(fill);
        dc->RectangleA(TRectIG(x + left, y + top, x + left + width, y + top + height), 160);
        TPDAUIEngineElementBox::Paint(dc, x, y);
    }
    bool ShownValue(std::string& shown) override
    {
        shown += std::to_string(value);
        return tells;
    }
    int value = 0;
    int paints = 0;
    bool tells = true;
};

bool SamePixels(const TDibIG& a, const TDibIG& b)
{
    if (a.Width() != b.Width() || a.AbsHeight() != b.AbsHeight())
        return false;
    for (int y = 0; y < a.AbsHeight(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), (size_t)a.Width() * 4) != 0)
            return false;
    return true;
}

// Pixels of a and b that differ outside the rectangles.
int DifferencesOutside(const TDibIG& a, const TDibIG& b, const TRectListIG& inside)
{
    int n = 0;
    for (int y = 0; y < a.AbsHeight(); ++y) {
        const uint32_t* ra = reinterpret_cast<const uint32_t*>(a.Row(y));
        const uint32_t* rb = reinterpret_cast<const uint32_t*>(b.Row(y));
        for (int x = 0; x < a.Width(); ++x)
            if (ra[x] != rb[x] && !inside.Covers(TRectIG(x, y, x + 1, y + 1)))
                ++n;
    }
    return n;
}

long long AreaOf(const TRectIG& r) { return (long long)r.Width() * r.Height(); }

class DamageTest : public ::testing::Test {
protected:
    DamageTest()
    {
        engine.damageTracking = 1;
        engine.skinsFolder = testpaths::Fixture("skins").c_str();
        DString name("fixture"), error;
        skinLoaded = engine.LoadSkin(name, "", "", "", error) &&
                     engine.AddFont((testpaths::SourceDir() + "/skins/default/DejaVuSans.ttf").c_str());
        page = new TPDAUIEngineElementPage(&engine);
        page->layout = TPDAUIEngineElementBox::LayoutAbsolute;
        owned.reset(page);
        engine.OpenPage(page);
        backdrop = Place(new Backdrop, page, 0, 0, 800, 480);
        meter = Place(new Meter, page, 40, 300, 120, 40);
    }
    ~DamageTest() override { engine.pages.RemoveAll(); }

    template <class T>
    T* Place(T* element, TPDAUIEngineElementBox* parent, int x, int y, int w, int h)
    {
        parent->AddChild(element, nullptr, nullptr);
        element->SetBounds(x, y, w, h);
        return element;
    }

    // The whole screen painted, as every paint did before.
    void PaintAll()
    {
        engine.DamageAll();
        engine.Paint();
        ASSERT_TRUE(engine.painted.all);
    }

    // Paints what was marked: it must be only part of the screen, change
    // nothing outside it, and give the pixels of a whole repaint after it.
    void ExpectDamagedPaintIsWhole(long long expectedPixels)
    {
        TDibIG before;
        ASSERT_TRUE(before.Asigna(engine.Buffer()));
        engine.Paint();
        ASSERT_FALSE(engine.painted.all);
        EXPECT_EQ(expectedPixels, engine.paintedPixels);
        TDibIG damaged;
        ASSERT_TRUE(damaged.Asigna(engine.Buffer()));
        EXPECT_EQ(0, DifferencesOutside(before, damaged, engine.painted.rects));
        PaintAll();
        EXPECT_TRUE(SamePixels(damaged, engine.Buffer())) << "the paint of what changed differs from a whole one";
    }

    TestEngine engine;
    bool skinLoaded = false;
    TPDAUIEngineElementPage* page = nullptr;
    std::unique_ptr<TPDAUIEngineElementPage> owned;
    Backdrop* backdrop = nullptr;
    Meter* meter = nullptr;
};

TEST_F(DamageTest, ALabelsNewTextPaintsItsRectangleAsAWholeRepaintWould)
{
    ASSERT_TRUE(skinLoaded);
    auto* label = Place(new TPDAUIEngineElementLabel, page, 300, 100, 160, 40);
    label->label = "12 km/h";
    Place(new Veil, page, 0, 80, 800, 100);
    PaintAll();
    TDibIG old;
    ASSERT_TRUE(old.Asigna(engine.Buffer()));

    label->label = "130 km/h";
    label->Invalidate();
    ExpectDamagedPaintIsWhole(AreaOf(label->GetScreenRect()));
    EXPECT_FALSE(SamePixels(old, engine.Buffer())) << "the new text shows";
    TRectListIG labelOnly;
    labelOnly.Add(label->GetScreenRect());
    EXPECT_EQ(0, DifferencesOutside(old, engine.Buffer(), labelOnly));

    // Two places far apart: two rectangles, not their bounds.
    label->label = "7 km/h";
    label->Invalidate();
    meter->value = 5;
    meter->Invalidate();
    ExpectDamagedPaintIsWhole(AreaOf(label->GetScreenRect()) + AreaOf(meter->GetScreenRect()));

    // Against the right and bottom edges: to the last column and row.
    const int w = engine.skinSettings.screenWidth, h = engine.skinSettings.screenHeight;
    auto* corner = Place(new Meter, page, w - 50, h - 30, 50, 30);
    PaintAll();
    corner->value = 3;
    corner->Invalidate();
    ASSERT_EQ(1, engine.damage.rects.Count());
    EXPECT_EQ(TRectIG(w - 50, h - 30, w, h), engine.damage.rects[0]);
    EXPECT_EQ(corner->GetScreenRect(), engine.damage.rects[0]);
    ExpectDamagedPaintIsWhole(50 * 30);
}

TEST_F(DamageTest, AHiddenCardsTimerNeitherInvalidatesNorPaints)
{
    auto* slider = Place(new TPDAUIEngineElementSliderBox, page, 500, 200, 200, 100);
    slider->sliderKind = TPDAUIEngineElementSliderBox::None;
    auto* shown = Place(new Meter, slider, 0, 0, 200, 100);
    auto* hidden = Place(new Meter, slider, 0, 0, 200, 100);
    slider->ReapplyBounds();
    slider->SetCurrentIndex(0);
    hidden->timerInterval = 50;
    hidden->StartTimer();
    PaintAll();

    const int invalidations = engine.invalidations;
    engine.Advance(1000);
    EXPECT_GE(hidden->ticks, 9);
    EXPECT_EQ(invalidations, engine.invalidations);
    engine.Paint();
    EXPECT_EQ(0, engine.paintedPixels);

    // The same timer on the card shown repaints that card alone.
    shown->timerInterval = 50;
    shown->StartTimer();
    engine.Advance(120);
    EXPECT_GT(engine.invalidations, invalidations);
    ExpectDamagedPaintIsWhole(AreaOf(shown->GetScreenRect()));
}

TEST_F(DamageTest, APopUpOverAChangingControlIsPaintedAgainOverIt)
{
    auto* popup = Place(new Meter, page, 80, 310, 200, 60);  // half over the meter
    popup->value = 3;
    page->PushPopup(popup);
    PaintAll();

    meter->value = 9;
    meter->Invalidate();
    ExpectDamagedPaintIsWhole(AreaOf(meter->GetScreenRect()));
    // The pop-up still covers its part of the meter.
    EXPECT_EQ(engine.PixelAt(100, 320), engine.PixelAt(250, 320));

    page->ClosePopup(popup);
}

TEST_F(DamageTest, APageSlidingInAndOutPaintsTheWholeScreen)
{
    engine.skinSettings.screenPageTransitionsEnabled = 1;
    PaintAll();
    auto* second = new TPDAUIEngineElementPage(&engine);
    second->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    second->transition = TPDAUIEngineElementPage::TransitionSlide;
    int framesPainted = 0;
    engine.onPaintData = &framesPainted;
    engine.onPaint = [](TestEngine& e, void* data) {
        ++*static_cast<int*>(data);
        if (!e.painted.all)
            ADD_FAILURE() << "a transition frame painted only part of the screen";
    };
    engine.OpenPage(second);
    Place(new Meter, second, 100, 100, 300, 200)->value = 4;
    EXPECT_GT(framesPainted, 2);
    engine.onPaint = nullptr;

    // Once in place its elements repaint their own places again.
    engine.Paint();
    Meter* on = static_cast<Meter*>(second->children[0]);
    on->value = 8;
    on->Invalidate();
    ExpectDamagedPaintIsWhole(AreaOf(on->GetScreenRect()));

    framesPainted = 0;
    engine.onPaint = [](TestEngine& e, void* data) {
        ++*static_cast<int*>(data);
        if (!e.painted.all)
            ADD_FAILURE() << "a frame of the closing page painted only part of the screen";
    };
    second->Close(0);
    engine.CloseFinishedPages();
    engine.onPaint = nullptr;
    EXPECT_EQ(1, engine.GetPageCount());
    EXPECT_GT(framesPainted, 2);
}

TEST_F(DamageTest, AnythingLaidOutAnewOrAStackChangePaintsTheWholeScreen)
{
    PaintAll();
    meter->Invalidate();
    backdrop->SetBounds(0, 0, 800, 470);
    engine.Paint();
    EXPECT_TRUE(engine.painted.all);

    meter->Invalidate();
    engine.Paint();
    EXPECT_FALSE(engine.painted.all);

    // Nothing marked: nothing painted.
    engine.Paint();
    EXPECT_FALSE(engine.painted.all);
    EXPECT_EQ(0, engine.paintedPixels);

    // Without damage tracking every paint covers the screen.
    engine.damageTracking = 0;
    engine.Paint();
    EXPECT_TRUE(engine.painted.all);
}

// A live label over translucent bands, one under it and one over it: painted
// again from a kept picture of what lies under it, nothing under it may be
// drawn a second time (the lower band would darken) and everything over it
// must be (the upper band would vanish). Each case starts from a whole paint
// and a paint of the label alone (which keeps the picture), then changes
// something, paints what was marked and compares with a whole repaint.
TEST_F(DamageTest, AKeptPictureUnderALiveValueIsUsedOnlyWhileWhatItShowsStands)
{
    ASSERT_TRUE(skinLoaded);
    auto* stack = Place(new TPDAUIEngineElementBox, page, 200, 60, 300, 120);
    stack->layout = TPDAUIEngineElementBox::LayoutStack;
    auto* under = Place(new Veil, stack, 0, 0, 300, 120);
    auto* label = Place(new TPDAUIEngineElementLabel, stack, 0, 0, 300, 120);
    label->label = "12 km/h";
    Place(new Veil, stack, 0, 0, 300, 120);
    stack->ReapplyBounds();
    auto* scroll = Place(new TPDAUIEngineElementBox, page, 520, 60, 200, 80);
    scroll->layout = TPDAUIEngineElementBox::LayoutVerticalScroll;
    auto* scrolled = Place(new TPDAUIEngineElementLabel, scroll, 0, 0, 200, 40);
    scrolled->label = "9 km";
    scroll->ReapplyBounds();

    const struct Case {
        const char* what;
        std::function<void()> change;
        TPDAUIEngineElement* marked;  // what the case's element is, painted again
        bool replayed;
    } cases[] = {
        {"the value alone", [&] { label->label = "130 km/h"; }, label, true},
        {"the band under it, marking its place with the value",
         [&] { under->alpha += 20; under->Invalidate(); label->label = "7 km/h"; }, label, false},
        {"the band under it, painted alone before the value",
         [&] { under->alpha += 20; under->Invalidate(); engine.Paint(); label->label = "6 km/h"; }, label, false},
        {"the stripes under everything, painted before the value",
         [&] { backdrop->Invalidate(); engine.Paint(); label->label = "8 km/h"; }, label, false},
        {"a rectangle marked by no element",
         [&] { engine.damage.Add(label->GetScreenRect()); label->label = "9 km/h"; }, label, false},
        {"a value in a box that scrolls", [&] { scrolled->label = "10 km"; }, scrolled, false},
    };
    TPDAUIEngineKeptUnder& kept = engine.keptUnder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaintAll();
        c.marked->Invalidate();
        engine.Paint();
        const int before = kept.replays;
        c.change();
        c.marked->Invalidate();
        engine.Paint();
        ASSERT_FALSE(engine.painted.all);
        EXPECT_EQ(c.replayed ? before + 1 : before, kept.replays);
        TDibIG damaged;
        ASSERT_TRUE(damaged.Asigna(engine.Buffer()));
        PaintAll();
        EXPECT_TRUE(SamePixels(damaged, engine.Buffer())) << "the paint of what changed differs from a whole one";
    }

    // The picture dropped by the stripes' paint is kept anew at the label's
    // next paint and used at the ones after, showing the band as it is now.
    PaintAll();
    label->Invalidate();
    engine.Paint();
    under->alpha = 160;
    backdrop->Invalidate();
    engine.Paint();
    EXPECT_EQ(0, kept.Count());
    const int before = kept.replays;
    for (const char* text : {"1 km/h", "2 km/h", "3 km/h"}) {
        label->label = text;
        label->Invalidate();
        engine.Paint();
    }
    EXPECT_EQ(1, kept.Count());
    EXPECT_EQ(before + 2, kept.replays);
    TDibIG damaged;
    ASSERT_TRUE(damaged.Asigna(engine.Buffer()));
    PaintAll();
    EXPECT_TRUE(SamePixels(damaged, engine.Buffer()));

    // Turned off, nothing is kept.
    TPDAUIEngineKeptUnder::keepPictures = false;
    label->Invalidate();
    engine.Paint();
    EXPECT_EQ(0, kept.Count());
    TPDAUIEngineKeptUnder::keepPictures = true;
}

// Live values marked only for their live data are laid from pictures of
// themselves while what they tell stands, and painted anew when it changes,
// when they or anything in them was marked for itself, or when something
// painted anew before them meets their place. A plate under two values, all
// three live, between translucent bands: what is laid must not be drawn a
// second time and what is over it must be drawn again. Each case starts from
// a whole paint and two live paints (the first keeps what lies under, the
// second each value's picture).
TEST_F(DamageTest, LiveValuesAreLaidFromTheirPicturesOnlyWhileWhatTheyShowStands)
{
    ASSERT_TRUE(skinLoaded);
    auto* box = Place(new TPDAUIEngineElementBox, page, 180, 40, 200, 180);
    box->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    auto* under = Place(new Veil, box, 0, 0, 200, 180);
    auto* plate = Place(new LiveValue, box, 10, 10, 160, 160);
    auto* a = Place(new LiveValue, box, 20, 20, 140, 50);
    auto* b = Place(new LiveValue, box, 20, 100, 140, 50);
    auto* inner = Place(new TPDAUIEngineElementLabel, a, 0, 0, 140, 50);
    inner->label = "12";
    auto* over = Place(new Veil, box, 10, 10, 160, 160);
    box->ReapplyBounds();
    LiveValue* const all[] = {plate, a, b};

    const auto markLive = [&] {
        TRectIG r;
        for (LiveValue* v : all)
            engine.DamageElement(v, r, true);
    };
    const struct Case {
        const char* what;
        std::function<void()> change;
        bool plate, a, b;  // painted anew
    } cases[] = {
        {"nothing", [] {}, false, false, false},
        {"a new value on top", [&] { b->value++; }, false, false, true},
        {"a new value under the others", [&] { plate->value++; }, true, true, true},
        {"one marked for itself", [&] { a->Invalidate(); }, false, true, false},
        {"a child of one marked", [&] { inner->label = "13"; inner->Invalidate(); }, false, true, false},
        {"one that does not tell", [&] { a->tells = false; }, false, true, false},
        {"the band under them marked", [&] { under->alpha += 10; under->Invalidate(); }, true, true, true},
        {"the band over them marked", [&] { over->alpha += 10; over->Invalidate(); }, false, false, false},
    };
    TPDAUIEngineKeptUnder& kept = engine.keptUnder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (LiveValue* v : all)
            v->tells = true;
        PaintAll();
        for (int i = 0; i < 2; ++i) {
            markLive();
            engine.Paint();
        }
        const int paints[] = {plate->paints, a->paints, b->paints};
        const int laidBefore = kept.shownReplays;
        c.change();
        markLive();
        engine.Paint();
        ASSERT_FALSE(engine.painted.all);
        EXPECT_EQ(c.plate, plate->paints != paints[0]);
        EXPECT_EQ(c.a, a->paints != paints[1]);
        EXPECT_EQ(c.b, b->paints != paints[2]);
        EXPECT_EQ(3 - c.plate - c.a - c.b, kept.shownReplays - laidBefore);
        TDibIG damaged;
        ASSERT_TRUE(damaged.Asigna(engine.Buffer()));
        PaintAll();
        EXPECT_TRUE(SamePixels(damaged, engine.Buffer())) << "the paint of what changed differs from a whole one";
    }

    // Marked for itself alone it is always painted.
    PaintAll();
    const int before = a->paints;
    for (int i = 0; i < 3; ++i) {
        a->Invalidate();
        engine.Paint();
        EXPECT_FALSE(engine.painted.all);
    }
    EXPECT_EQ(before + 3, a->paints);
}

// Children painted into an element's own bitmap during a part's paint are all
// painted there, wherever the part lies on the screen.
TEST_F(DamageTest, ChildrenPaintedIntoABitmapOfTheirOwnAreNotCutByThePart)
{
    auto* box = Place(new Offscreen, page, 400, 300, 200, 100);
    box->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    auto* inner = Place(new Meter, box, 0, 0, 200, 100);
    box->ReapplyBounds();
    for (int value : {3, 6, 9}) {
        SCOPED_TRACE(value);
        PaintAll();
        inner->value = value;
        box->Invalidate();
        engine.Paint();
        box->Invalidate();
        ExpectDamagedPaintIsWhole(AreaOf(box->GetScreenRect()));
        // The meter's fill shows right of its bars.
        const TColorIG fill(200, 60 + value * 10 % 150, 40);
        EXPECT_EQ(fill, engine.PixelAt(590, 350));
    }
}

TEST(RectList, KeepsRectanglesApartJoinsWhatMeetsAndStaysShort)
{
    TRectListIG list;
    list.Add(TRectIG(0, 0, 10, 10));
    list.Add(TRectIG(5, 5, 15, 15));  // meets the first: their bounds
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(TRectIG(0, 0, 15, 15), list[0]);
    list.Add(TRectIG(15, 0, 20, 5));  // touches without sharing a pixel: kept apart
    EXPECT_EQ(2, list.Count());
    list.Add(TRectIG(1, 1, 2, 2));  // inside: nothing new
    EXPECT_EQ(2, list.Count());
    list.Add(TRectIG(3, 3, 3, 9));  // empty
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ(225 + 25, list.Area());

    TRectListIG many;
    for (int i = 0; i < 20; ++i)
        many.Add(TRectIG(i * 40, i * 20, i * 40 + 10, i * 20 + 10));
    EXPECT_LE(many.Count(), TRectListIG::MostRects);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(many.Covers(TRectIG(i * 40, i * 20, i * 40 + 10, i * 20 + 10))) << i;
    // No pixel is named twice.
    for (int i = 0; i < many.Count(); ++i)
        for (int j = i + 1; j < many.Count(); ++j)
            EXPECT_FALSE(many[i].Overlaps(many[j]));
    many.ClipTo(TRectIG(0, 0, 100, 100));
    EXPECT_TRUE(many.Covers(TRectIG(40, 20, 50, 30)));
    EXPECT_FALSE(many.Covers(TRectIG(120, 60, 130, 70)));
}

TEST(BaseClip, CutsEveryClipOfTheBackBufferAndNoneOfAnotherBitmap)
{
    IDCdir dc;
    ASSERT_TRUE(dc.SetSize(40, 40));
    dc.SetBaseClip(TRectIG(10, 10, 30, 30));
    EXPECT_EQ(TRectIG(10, 10, 30, 30), dc.GetClipRect());
    dc.SelectClipRect(TRectIG(0, 0, 20, 20));
    EXPECT_EQ(TRectIG(10, 10, 20, 20), dc.GetClipRect());
    dc.Fin_SelectClipRgn();
    EXPECT_EQ(TRectIG(10, 10, 30, 30), dc.GetClipRect());
    dc.SetBrush(TColorIG(255, 0, 0));
    dc.SetPen(TColorIG(255, 0, 0));
    dc.Rectangle(0, 0, 40, 40);
    EXPECT_EQ(TColorIG(0, 0, 0), dc.GetBackBuffer().GetPixel(5, 5));
    EXPECT_EQ(TColorIG(255, 0, 0), dc.GetBackBuffer().GetPixel(15, 15));

    TDibIG other;
    ASSERT_TRUE(other.Crea(40, 40, 32));
    ASSERT_TRUE(dc.BeginPaintDib(&other));
    EXPECT_FALSE(dc.HasClip());
    dc.Rectangle(0, 0, 40, 40);
    EXPECT_EQ(TColorIG(255, 0, 0), other.GetPixel(5, 5));
    dc.EndPaintDib();
    EXPECT_EQ(TRectIG(10, 10, 30, 30), dc.GetClipRect());
    dc.ClearBaseClip();
    EXPECT_FALSE(dc.HasClip());
}

} // namespace
