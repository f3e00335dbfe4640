// What the library and the user ask of the running main screen: quitting from a
// tool bar ends the main page's loop, changed command states refresh the map's
// buttons at once, and pictures and attachments reach the map's photo view.
#include <functional>

#include "app/TOrbetaAppCallbacks.h"
#include "display/display_test_app.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TVectorComandas.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageMapToolbar.h"
#include "pages/start/TPageMain.h"
#include "pages/viewers/TPageAttachmentViewer.h"
#include "pages/viewers/TPageImageViewer.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"

namespace {

// The main page with its map page, as the program runs it.
class MainScreenTest : public ::testing::Test {
public:
    MainScreenTest()
    {
        app.engine.config->sliderState = "0|0";
        main = new TPageMain(&app);
        main->keepAfterClose = 1;
        app.mainPage = main;
    }
    ~MainScreenTest() override
    {
        app.ui->pages.RemoveAllEqual(main);
        delete main;
        app.mainPage = nullptr;
    }
    void Open()
    {
        app.ui->OpenPage(main);
        app.ui->Advance(100);
        map = main->mapPage;
    }
    static void TapCentre(TestEngine& e, TPDAUIEngineElement* element, int after)
    {
        const TRectIG r = element->GetScreenRect();
        e.ScriptTap(e.Now() + after, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    displaytest::DisplayApp app;
    TPageMain* main = nullptr;
    TPageMap* map = nullptr;
    TVectorComandas tree;
};

// The quit item of a tool bar, a Yes to the question: the main page's loop ends
// at once, the library having agreed to quit.
TEST_F(MainScreenTest, QuitFromAToolBarAndYesEndsTheMainLoop)
{
    tree.Anyade_Comanda(101);
    tree.Anyade_Comanda(506);
    app.ui->modalIdleLimitMs = 20000;
    // The tool bar opens over the main page; its quit item is tapped.
    app.ui->ScriptCall(app.ui->Now() + 300, [](TestEngine& e, void* data) {
        auto* self = static_cast<MainScreenTest*>(data);
        auto* toolbar = new TPageMapToolbar(&self->app, &self->tree);
        e.OpenPage(toolbar);
        for (int i = 0; i < toolbar->mnuMenu->children.Count(); ++i) {
            auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(toolbar->mnuMenu->children[i]);
            if (item && reinterpret_cast<TItemComanda*>(item->userData)->Comanda() == 506)
                TapCentre(e, item, 200);
        }
    }, this);
    // The quit question is on top: Yes.
    app.ui->ScriptCall(app.ui->Now() + 1500, [](TestEngine& e, void* data) {
        TPageMessageBox* box = static_cast<MainScreenTest*>(data)->app.TopBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(TPageMessageBox::TypeQuit, box->type);
        TapCentre(e, box->btnYes, 200);
    }, this);
    const int start = app.ui->Now();
    app.ui->ShowPageModal(main);
    EXPECT_EQ(1, app.ui->quit);
    EXPECT_TRUE(app.Called("may quit 3"));
    EXPECT_LT(app.ui->Now() - start, 5000);
    EXPECT_FALSE(app.ui->IsOnStack(main));
}

// The library says command states changed: the map's controls follow now, not
// at the map page's next two-second tick.
TEST_F(MainScreenTest, ChangedCommandStatesRefreshTheMapControlsAtOnce)
{
    Open();
    ASSERT_NE(nullptr, map);
    RegisterEngineCallbacks(app);
    ASSERT_TRUE(map->tlbMainToolBar->visible);
    app.engine.config->hideMainToolbar = true;
    app.engine.InvokeActuChecks();
    EXPECT_FALSE(map->tlbMainToolBar->visible);
    app.engine.config->hideMainToolbar = false;
    app.engine.InvokeActuChecks();
    EXPECT_TRUE(map->tlbMainToolBar->visible);
}

// Each photo the map's photo view shows from its own file is read into the
// map page's store alone and goes when another photo or a cleared view
// replaces it: a long drive past many photos keeps only the one shown.
TEST_F(MainScreenTest, APhotoOfThePhotoViewGoesWhenAnotherReplacesIt)
{
    Open();
    ASSERT_NE(nullptr, map);
    testpaths::TempDir dir;
    std::vector<std::string> photos;
    for (int i = 0; i < 3; ++i) {
        photos.push_back(dir / ("photo" + std::to_string(i) + ".png"));
        TDibIG dib;
        ASSERT_TRUE(dib.Crea(40 + i, 40, 16));
        ASSERT_TRUE(TDibIGformat::Guarda(dib, photos.back().c_str()));
    }
    const auto shown = [&]() -> TDibIG* {
        for (int i = 0; i < map->boxMainFotoView->children.Count(); ++i)
            if (auto* p = dynamic_cast<TPDAUIEngineElementImageBox*>(map->boxMainFotoView->children[i]))
                return p->image;
        return nullptr;
    };
    // The speed sign's skin image is kept by the store once read.
    map->ShowMainPhotoView("pageMainMaxVelocity2", "90", 2, true);
    map->ShowMainPhotoView("", "", 0, false);
    const int before = map->resources.GetCount();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(photos[i]);
            map->ShowMainPhotoView(photos[i].c_str(), "Photo", 5, false);
            ASSERT_NE(nullptr, shown());
            EXPECT_EQ(40 + i, shown()->Width());
            EXPECT_EQ(before + 1, map->resources.GetCount());
        }
    // The same photo again is the picture already read.
    TDibIG* last = shown();
    map->ShowMainPhotoView(photos[2].c_str(), "Photo", 5, false);
    EXPECT_EQ(last, shown());
    // A skin image in its place, then a cleared view: the photo is gone.
    map->ShowMainPhotoView("pageMainMaxVelocity2", "90", 2, true);
    EXPECT_EQ(before, map->resources.GetCount());
    map->ShowMainPhotoView(photos[0].c_str(), "Photo", 5, false);
    map->ShowMainPhotoView("", "", 0, false);
    EXPECT_EQ(before, map->resources.GetCount());
}

// Pictures (FotoViews) and attachments (QueueAttachment) the library asks to
// show: small ones in the map's photo view, a clearing request empties it,
// the rest go to the viewers.
TEST_F(MainScreenTest, PicturesAndAttachmentsReachTheMapPhotoView)
{
    Open();
    ASSERT_NE(nullptr, map);
    testpaths::TempDir dir;
    const auto image = [&](int width, int height) {
        const std::string path = dir / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        TDibIG dib;
        EXPECT_TRUE(dib.Crea(width, height, 16));
        EXPECT_TRUE(TDibIGformat::Guarda(dib, path.c_str()));
        return path;
    };
    const std::string small = image(64, 64), large = image(65, 64);
    struct Row {
        const char* name;
        bool shownBefore;
        std::function<void(TOrbetaApp&)> request;
        bool shown;              // the photo view afterwards
        const char* label;       // its text, null: not checked
        bool speedSign;          // its text on the speed-sign picture
        const char* viewer;      // the viewer page opened on top, null: none
    };
    const Row rows[] = {
        {"small picture", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(small.c_str());
             a.FotoViews(f, "Photo", 1);
         },
         true, "Photo", false, nullptr},
        {"small picture as a speed sign", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(small.c_str());
             a.FotoViews(f, "90", 2);
         },
         true, "90", true, nullptr},
        {"small picture for the viewer", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(small.c_str());
             a.FotoViews(f, "Photo", 3);
         },
         false, nullptr, false, "pageImageViewer"},
        {"picture one pixel too wide", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(large.c_str());
             a.FotoViews(f, "Photo", 1);
         },
         false, nullptr, false, "pageImageViewer"},
        {"pictures closed", true,
         [&](TOrbetaApp& a) {
             TStringNomFitx f;
             a.FotoViews(f, "", 0);
         },
         false, nullptr, false, nullptr},
        {"small attachment", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(small.c_str());
             a.QueueAttachment(nullptr, f, "Attached", 2);
         },
         true, "Attached", false, nullptr},
        {"attachments withdrawn", true,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(small.c_str());
             a.QueueAttachment(nullptr, f, "", -1);
         },
         false, nullptr, false, nullptr},
        {"attachment zero", true,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(large.c_str());
             a.QueueAttachment(nullptr, f, "", 0);
         },
         false, nullptr, false, "pageAttachmentViewer"},
        {"large attachment", false,
         [&](TOrbetaApp& a) {
             TStringNomFitx f(large.c_str());
             a.QueueAttachment(nullptr, f, "Attached", 1);
         },
         false, nullptr, false, "pageAttachmentViewer"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        map->ShowMainPhotoView("", "", 0, false);
        if (r.shownBefore)
            map->ShowMainPhotoView("pageMainMaxVelocity2", "before", 6, false);
        app.engine.recorder.log.clear();
        r.request(app);
        EXPECT_EQ(r.shown, map->boxMainFotoView->visible != 0);
        EXPECT_FALSE(app.Logged("TPageMap is not available"));
        EXPECT_FALSE(app.Logged("is not available"));
        TPDAUIEngineElementPage* top = app.ui->GetTopPage();
        if (r.viewer) {
            ASSERT_NE(nullptr, top);
            const bool image = dynamic_cast<TPageImageViewer*>(top) != nullptr;
            const bool attachments = dynamic_cast<TPageAttachmentViewer*>(top) != nullptr;
            EXPECT_TRUE(std::string(r.viewer) == "pageImageViewer" ? image : attachments);
            top->Close(0);
            app.ui->Advance(100);
        } else {
            EXPECT_EQ(nullptr, dynamic_cast<TPageImageViewer*>(top));
        }
        if (!r.shown) {
            if (r.shownBefore)
                EXPECT_EQ(0, map->boxMainFotoView->children.Count());
            continue;
        }
        TPDAUIEngineElementImageBox* picture = nullptr;
        TPDAUIEngineElement* text = nullptr;
        for (int i = 0; i < map->boxMainFotoView->children.Count(); ++i) {
            TPDAUIEngineElement* child = map->boxMainFotoView->children[i];
            if (auto* p = dynamic_cast<TPDAUIEngineElementImageBox*>(child))
                picture = p;
            else if (!child->label.IsEmpty())
                text = child;
        }
        ASSERT_NE(nullptr, picture);
        EXPECT_NE(nullptr, picture->image);  // the library's file, read
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(r.label, text->label.c_str());
        EXPECT_EQ(r.speedSign,
                  text->backgrounds[TPDAUIEngineElement::StateNormal].imageName == "pageMainMaxVelocity2");
    }
}

} // namespace
