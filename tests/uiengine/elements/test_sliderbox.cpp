// The slider box: slides on the virtual clock, their direction, the search for the
// next child, velocity 0, and indexes outside the children.
#include <memory>

#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
using Slider = TPDAUIEngineElementSliderBox;

class SliderBoxTest : public ::testing::Test {
protected:
    SliderBoxTest() : page(&engine)
    {
        engine.OpenPage(&page);
        page.layout = TPDAUIEngineElementBox::LayoutAbsolute;
    }
    ~SliderBoxTest() override
    {
        engine.pages.RemoveAll();
        page.RemoveAllChildren();
    }
    Slider* Make(int children)
    {
        auto* s = new Slider();
        s->left = 0, s->top = 0, s->width = 240, s->height = 100;
        page.AddChild(s, nullptr, nullptr);
        for (int i = 0; i < children; ++i) {
            auto* c = new TPDAUIEngineElementBox();
            c->backgrounds.Edit(TPDAUIEngineElement::StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
            c->backgrounds.Edit(TPDAUIEngineElement::StateNormal).colour = TColorIG(40 * i, 100, 200);
            s->AddChild(c, nullptr, nullptr);
        }
        page.Layout();
        s->SetBounds(0, 0, 240, 100);
        return s;
    }
    TestEngine engine{800, 480};
    TPDAUIEngineElementPage page;
};

// Choosing the card again while it slides in lets the slide end as it would.
TEST_F(SliderBoxTest, ASlideOf240PixelsAt500PerSecondLastsAbout480ms)
{
    for (bool chosenAgain : {false, true}) {
        SCOPED_TRACE(chosenAgain);
        page.RemoveAllChildren();
        Slider* s = Make(3);
        engine.Frame();
        s->SetCurrentIndex(1);
        ASSERT_TRUE(s->InTransition());
        EXPECT_EQ(1, s->timerRunning);
        int elapsed = 0;
        while (s->InTransition() && elapsed < 2000) {
            engine.Advance(50);
            engine.Frame();
            elapsed += 50;
            if (chosenAgain && elapsed == 200)
                s->SetCurrentIndex(1);
        }
        EXPECT_GE(elapsed, 450);
        EXPECT_LE(elapsed, 550);
        EXPECT_EQ(0, s->timerRunning);
        EXPECT_EQ(1, s->layoutCardIndex);
    }
}

TEST_F(SliderBoxTest, DirectionAndTheSearchForTheNextChild)
{
    Slider* two = Make(2);
    two->SetCurrentIndex(1);
    two->EndTransition();
    two->ShowNext();  // from the second of two to the first: backwards
    EXPECT_EQ(0, two->layoutCardIndex);
    EXPECT_EQ(1, two->reverse);
    page.RemoveAllChildren();
    Slider* three = Make(3);
    three->SetCurrentIndex(2);
    three->EndTransition();
    three->ShowNext();  // from the last of three to the first: forwards
    EXPECT_EQ(0, three->layoutCardIndex);
    EXPECT_EQ(0, three->reverse);
    three->EndTransition();
    // Every other child hidden: it stops at the one just before and shows it.
    three->children[1]->visible = 0;
    three->children[2]->visible = 0;
    three->ShowNext();
    EXPECT_EQ(2, three->layoutCardIndex);
    three->EndTransition();
    three->ShowPrevious();
    EXPECT_EQ(1, three->reverse);
    three->EndTransition();
    // With no card shown the next is the first.
    three->children[1]->visible = 1;
    three->SetCurrentIndex(-1);
    three->EndTransition();
    three->ShowNext();
    EXPECT_EQ(0, three->layoutCardIndex);
}

// A slide that shows nowhere (a box holding it hidden) lets its ticks go by,
// and the loop sleeps, until it shows again; hidden itself, its next tick
// ends the slide.
TEST_F(SliderBoxTest, ASlideShownNowhereWaitsUntilItShows)
{
    auto* holder = new TPDAUIEngineElementBox();
    holder->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    page.AddChild(holder, nullptr, nullptr);
    holder->SetBounds(0, 0, 240, 100);
    Slider* s = new Slider();
    holder->AddChild(s, nullptr, nullptr);
    for (int i = 0; i < 2; ++i)
        s->AddChild(new TPDAUIEngineElementBox(), nullptr, nullptr);
    s->SetBounds(0, 0, 240, 100);
    engine.Frame();
    holder->visible = 0;
    s->SetCurrentIndex(1);
    ASSERT_TRUE(s->InTransition());
    EXPECT_TRUE(s->TimerIdle(0));
    EXPECT_EQ(-1, engine.NextTimerPassIn());
    const int invalidations = engine.invalidations;
    engine.Advance(1000);
    EXPECT_TRUE(s->InTransition());
    EXPECT_EQ(invalidations, engine.invalidations);
    // Shown again: the slide goes on to its end.
    holder->visible = 1;
    EXPECT_FALSE(s->TimerIdle(0));
    EXPECT_GE(engine.NextTimerPassIn(), 0);
    for (int i = 0; i < 40 && s->InTransition(); ++i) {
        engine.Advance(50);
        engine.Frame();
    }
    EXPECT_FALSE(s->InTransition());
    // Hidden itself, the next tick ends the slide.
    s->visible = 0;
    s->SetCurrentIndex(0);
    ASSERT_TRUE(s->InTransition());
    EXPECT_FALSE(s->TimerIdle(0));
    engine.Advance(100);
    EXPECT_FALSE(s->InTransition());
    page.RemoveAllChildren();
}

TEST_F(SliderBoxTest, KindsVelocityZeroAndIndexesOutside)
{
    Slider* s = Make(3);
    s->SetAttribute("sliderKind", "Fade");
    EXPECT_EQ(Slider::Fade, s->sliderKind);
    EXPECT_EQ(TPDAUIEngineElementBox::LayoutCardVertical, s->layout);
    EXPECT_STREQ("", s->GetAttribute("sliderKind").c_str());
    EXPECT_EQ(Slider::Fade, s->sliderKind);  // reading it back changes nothing
    s->SetAttribute("sliderKind", "Sideways");
    EXPECT_EQ(Slider::Fade, s->sliderKind);
    s->SetAttribute("sliderVelocity", "0");
    s->SetCurrentIndex(2);  // shown at once
    EXPECT_EQ(0, s->timerRunning);
    engine.Frame();
    EXPECT_FALSE(s->InTransition());
    s->SetCurrentIndex(99);  // names no child: nothing shown, nothing read past the list
    EXPECT_EQ(-1, s->layoutCardIndex);
    engine.Frame();
    EXPECT_EQ(nullptr, s->HitTest(10, 10));
    page.RemoveAllChildren();
    Slider* empty = Make(0);
    empty->ShowNext();
    empty->ShowPrevious();
    engine.Frame();
}

} // namespace
