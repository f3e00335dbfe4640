// The image, text and attachment viewers, the about page and the UI engine
// status page on the default skin, opened as the application opens them.
#include <algorithm>
#include <regex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pages/dialogs/dialog_fixture.h"

#include "app/TUserControlFactory.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "pages/viewers/TPageAttachmentViewer.h"
#include "pages/viewers/TPageHelpAbout.h"
#include "pages/viewers/TPageImageViewer.h"
#include "pages/viewers/TPageTextViewer.h"
#include "pages/viewers/TPageUIEngineStatus.h"
#include "pages/viewers/TViewerPages.h"
#include "enginelib/nav/TTextoEnriquecido.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/core/TPDAUIEngineImageCache.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace dialogtest;

// ViewerTest adds helpers on top of the dialog fixture. They make striped picture files, call the
// application's FotoViews and QueueAttachment the way the application does, and count the open
// pages of one type.
class ViewerTest : public DialogTest {
protected:
    // The text viewer's signpost is a user control of the application's.
    ViewerTest() { app.ui->callbacks.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack; }
    // A picture file of that size, striped so that a frame shows it.
    std::string Picture(const std::string& name, int width, int height)
    {
        TDibIG bitmap;
        bitmap.Crea(width, height, 16);
        // The yellow rows fall on every 16th line (0, 16, 32, 48 for a height of 64) over a blue
        // fill.
        bitmap.Fill(TColorIG(0x30, 0x80, 0xC0));
        for (int y = 0; y < height; y += 16)
            for (int x = 0; x < width; ++x)
                bitmap.SetPixel(x, y, TColorIG(0xF0, 0xF0, 0x40));
        const std::string path = dir / name;
        EXPECT_TRUE(TDibIGformat::Guarda(bitmap, path.c_str()));
        return path;
    }
    int FotoViews(const std::string& path, const char* title, int kind)
    {
        TStringNomFitx file(path.c_str());
        const int answer = app.FotoViews(file, DString(title), kind);
        // Advancing 100 ms lets the engine lay out and show the page opened by the call before the
        // test reads the top page. The application's answer is returned as it came.
        app.ui->Advance(100);
        return answer;
    }
    void Queue(intptr_t key, const std::string& path, const char* text, int n)
    {
        TStringNomFitx file(path.c_str());
        // The key is an integer turned into a pointer value. The tests use it only to group
        // attachments: kind -1 removes those of one key, and key 0 removes every one.
        app.QueueAttachment(reinterpret_cast<TElementoGPS*>(key), file, DString(text), n);
        app.ui->Advance(100);
    }
    template <class T>
    int Count()
    {
        int n = 0;
        for (int i = 0; i < Pages(); ++i)
            n += dynamic_cast<T*>(app.ui->GetPage(i)) && !app.ui->GetPage(i)->closing ? 1 : 0;
        return n;
    }
    testpaths::TempDir dir;
};

// ---- image viewer ----

// A photo shown in a viewer goes with the viewer: after each is closed, the
// process-wide cache of decoded images holds what it held before (a run that
// shows many photos keeps none of them), in the image viewer and in the
// attachment viewer alike, wide photos (reduced) and small ones.
TEST_F(ViewerTest, APhotoGoesWithItsViewerAndIsNotKeptForTheRun)
{
    struct Case {
        const char* name;
        int width, height;
        bool attachment;
    };
    const Case cases[] = {
        {"photo1.png", 300, 200, false},
        {"photo2.png", 4000, 300, false},  // reduced to the viewer's largest side
        {"photo3.png", 320, 240, true},
    };
    // The shared cache is read by reference, so the counts taken before and after each viewer come
    // from the same process-wide object.
    const TPDAUIEngineImageCache& cache = TPDAUIEngineImageCache::Shared();
    // The first of each viewer loads its skin's pictures, kept for the run: the
    // second, with another photo, is the one compared.
    for (const Case& c : cases)
        for (const std::string& name : {std::string("first_") + c.name, std::string(c.name)}) {
            SCOPED_TRACE(name);
            const bool compared = name == c.name;
            const std::string path = Picture(name, c.width, c.height);
            // The snapshot is taken before the viewer opens, so skin pictures loaded on the first
            // run are already in it on the second.
            const int images = cache.GetCount();
            const size_t bytes = cache.GetMemoryUsed();
            TPDAUIEngineElementPage* viewer = nullptr;
            if (c.attachment) {
                Queue(11, path, "Photo", 2);
                TPageAttachmentViewer* page = Top<TPageAttachmentViewer>();
                ASSERT_NE(nullptr, page);
                ASSERT_NE(nullptr, page->imgImage->image);
                EXPECT_EQ(c.width, page->imgImage->image->Width());
                viewer = page;
            } else {
                FotoViews(path, "", 3);
                TPageImageViewer* page = Top<TPageImageViewer>();
                ASSERT_NE(nullptr, page);
                ASSERT_NE(nullptr, page->imgImage->image);
                // The image viewer caps the width at MaxSide: a 4000-wide photo is reduced and a
                // 300-wide one is kept. The attachment viewer above keeps the width, 320.
                EXPECT_EQ(std::min(c.width, (int)TPageImageViewer::MaxSide), page->imgImage->image->Width());
                viewer = page;
            }
            if (compared)
                EXPECT_EQ(images, cache.GetCount()) << "the photo went into the shared cache";
            Send(viewer, "cancel");
            app.ui->Advance(100);
            // One page left means only the base page remains under the closed viewer.
            EXPECT_EQ(1, Pages());
            if (compared) {
                // After closing, both the count of images and the bytes must equal the snapshot,
                // so the photo left no memory behind in the cache.
                EXPECT_EQ(images, cache.GetCount());
                EXPECT_EQ(bytes, cache.GetMemoryUsed());
            }
        }
}

TEST_F(ViewerTest, FotoViewsOpensTheViewerForBigPicturesAndKindZeroClosesThemAll)
{
    // 65x64 and 64x64 differ by one pixel of width. With kind 1 the first opens the viewer and the
    // second does not.
    const std::string big = Picture("big.png", 65, 64);
    const std::string small = Picture("small.png", 64, 64);
    FotoViews(big, "", 1);
    TPageImageViewer* viewer = Top<TPageImageViewer>();
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ("big.png", std::string(viewer->lblTitle->label.c_str()));  // no title: the file's name
    ASSERT_NE(nullptr, viewer->imgImage->image);
    EXPECT_EQ(65, viewer->imgImage->image->Width());
    FotoViews(small, "Small", 3);  // kind 3 always takes the viewer
    EXPECT_EQ("Small", std::string(Top<TPageImageViewer>()->lblTitle->label.c_str()));
    FotoViews(small, "Small", 1);  // a small one goes to the map's photo view
    // Two viewers: those from the first two calls. The kind-1 call with the small picture opened
    // none.
    EXPECT_EQ(2, Count<TPageImageViewer>());
    // Kind 0 with an empty path closes every image viewer, and after one more pass only the base
    // page is left.
    FotoViews("", "", 0);
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

TEST_F(ViewerTest, AWidePictureIsReducedAndTheZoomShowsInItsLabel)
{
    FotoViews(Picture("wide.png", 4000, 300), "Wide", 1);
    TPageImageViewer* viewer = Top<TPageImageViewer>();
    ASSERT_NE(nullptr, viewer);
    ASSERT_NE(nullptr, viewer->imgImage->image);
    // The height is scaled by the same factor as the width. Height is taken as an absolute value
    // because a picture's height can be negative when its rows run bottom-up.
    EXPECT_EQ(TPageImageViewer::MaxSide, viewer->imgImage->image->Width());
    EXPECT_NEAR(153.6, std::abs(viewer->imgImage->image->Height()), 0.5);
    // Fitted at load: the label tells the zoom the picture has.
    EXPECT_EQ(std::string(TViewerPages::ZoomText(viewer->imgImage->zoom).c_str()), viewer->lblZoom->label.c_str());
    const double fitted = viewer->imgImage->zoom;
    Send(viewer, "zoomIn");
    EXPECT_GT(viewer->imgImage->zoom, fitted);
    EXPECT_EQ(std::string(TViewerPages::ZoomText(viewer->imgImage->zoom).c_str()), viewer->lblZoom->label.c_str());
    Send(viewer, "viewFull");
    // viewFull returns exactly to the zoom fitted at load, however far zoomIn moved it.
    EXPECT_DOUBLE_EQ(fitted, viewer->imgImage->zoom);
    // A double click on the picture zooms; on the zoom buttons it does not.
    const TRectIG in = viewer->btnZoomIn->GetScreenRect();
    // The click falls 2 px inside the zoom-in button's corner. The button takes the double click,
    // so the zoom is unchanged.
    viewer->OnMouseDoubleClick(in.left + 2, in.top + 2, 0, 0);
    EXPECT_DOUBLE_EQ(fitted, viewer->imgImage->zoom);
    const TRectIG pic = viewer->imgImage->GetScreenRect();
    viewer->OnMouseDoubleClick((pic.left + pic.right) / 2, (pic.top + pic.bottom) / 2, 0, 0);
    EXPECT_NE(fitted, viewer->imgImage->zoom);
    Send(viewer, "cancel");
    EXPECT_EQ(1, Pages());
}

TEST_F(ViewerTest, ZoomButtonsShowOnlyWithAPointerAndWhileTheSettingAllows)
{
    const std::string path = Picture("p.png", 200, 100);
    for (bool hide : {false, true}) {
        // The viewer reads hideZoomButtons as it opens, so each pass sets the setting first and
        // opens a new viewer.
        app.engine.config->hideZoomButtons = hide;
        FotoViews(path, "", 3);
        TPageImageViewer* viewer = Top<TPageImageViewer>();
        ASSERT_NE(nullptr, viewer);
        // The buttons are visible exactly when the setting does not hide them.
        EXPECT_EQ(!hide, viewer->btnZoomIn->visible != 0);
        EXPECT_EQ(!hide, viewer->btnZoomOut->visible != 0);
        Send(viewer, "cancel");
    }
}

// ---- text viewer ----

TEST_F(ViewerTest, TextViewsOpensPlainTextAndKindZeroClosesTheViewers)
{
    app.TextViews("First line\nSecond line", "Notes", 1);
    // Kinds 1 and 2 each open a viewer of their own, which is why two text viewers are counted
    // below.
    app.TextViews("Other", "", 2);
    app.ui->Advance(100);
    TPageTextViewer* viewer = Top<TPageTextViewer>();
    ASSERT_NE(nullptr, viewer);
    // An empty title keeps the skin's.
    EXPECT_EQ(std::string(app.ui->TranslateText("{E124}").c_str()), viewer->lblTitle->label.c_str());
    // Plain text goes to lblText, and the signpost user control stays hidden.
    EXPECT_TRUE(viewer->lblText->visible);
    EXPECT_FALSE(viewer->usercontrolSignpost->visible);
    EXPECT_EQ("Other", std::string(viewer->lblText->label.c_str()));
    EXPECT_EQ(2, Count<TPageTextViewer>());
    // Kind 0 closes the text viewers, leaving only the base page.
    app.TextViews("", "", 0);
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

TEST_F(ViewerTest, TheSignpostFormShowsTheTextInTheSignpost)
{
    // The true argument selects the signpost form. The user control is only made because the
    // fixture installs the application's user-control factory.
    TPDAUIEngineElementPage* page = app.NewTextViewerPage("text", "A-6 Madrid", true);
    TPageTextViewer* viewer = Open(dynamic_cast<TPageTextViewer*>(page));
    ASSERT_NE(nullptr, viewer);
    EXPECT_FALSE(viewer->lblText->visible);
    EXPECT_TRUE(viewer->usercontrolSignpost->visible);
    EXPECT_EQ("A-6 Madrid", std::string(viewer->usercontrolSignpost->label.c_str()));
    EXPECT_EQ("text", std::string(viewer->lblTitle->label.c_str()));
}

// ---- notes ----

TEST(NoteBlocks, HeadingsApartAndPathsByTheirNames)
{
    using Blocks = std::vector<std::pair<bool, std::string>>;  // (heading, text)
    struct Case {
        const char* note;
        Blocks blocks;
    };
    // These cases show the rules. A heading is a line starting with "# ". "#tag" and a "# " in
    // mid-line stay text. Blank lines only separate blocks. C:\maps\a.map, \Walks\summit.gpx and
    // /home/me/trips/ become a.map, summit.gpx and trips, while x\y and a lone backslash are kept.
    // An empty note gives no blocks.
    const Case cases[] = {
        {"# Summit\nThe top.\n\n# Parking\nA car park.\nWalks: \\Walks\\summit.gpx",
         {{true, "Summit"}, {false, "The top."}, {true, "Parking"}, {false, "A car park.\nWalks: summit.gpx"}}},
        {"Before\n# A\nafter", {{false, "Before"}, {true, "A"}, {false, "after"}}},
        {"# One\n# Two", {{true, "One"}, {true, "Two"}}},
        {"#tag and # not at the start", {{false, "#tag and # not at the start"}}},
        {"Maps: C:\\maps\\a.map /home/me/trips/ x\\y \\ done", {{false, "Maps: a.map trips x\\y \\ done"}}},
        {"\n\nText\n\n", {{false, "Text"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The note is first turned into rich text by Convierte, the same way the application hands
        // notes to the viewer.
        const DString rich = TTextoEnriquecido::Convierte(c.note, std::strlen(c.note));
        Blocks got;
        for (const TViewerPages::NoteBlock& b : TViewerPages::NoteBlocks(rich))
            got.emplace_back(b.heading, b.text.c_str());
        EXPECT_EQ(c.blocks, got);
    }
    // Text that is not a note is left to the label as it is.
    EXPECT_TRUE(TViewerPages::NoteBlocks("# Plain\ntext").empty());
}

TEST_F(ViewerTest, ANoteShowsItsHeadingsAsHeadings)
{
    const char* note = "# Summit\nThe top.\n# Parking\nWalks: \\Walks\\summit.gpx";
    // The note is converted before TextViews, so the viewer builds heading and text labels instead
    // of filling only lblText.
    app.TextViews(TTextoEnriquecido::Convierte(note, std::strlen(note)), "Summit", 1);
    app.ui->Advance(100);
    TPageTextViewer* viewer = Top<TPageTextViewer>();
    ASSERT_NE(nullptr, viewer);
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(viewer->boxContainer);
    ASSERT_NE(nullptr, box);
    std::vector<std::string> shown;
    // Only visible children are collected, so the hidden heading template does not show up in the
    // list.
    for (int i = 0; i < box->children.Count(); ++i) {
        TPDAUIEngineElement* e = box->children[i];
        if (e->visible)
            shown.push_back(std::string(e->id.c_str()) + ": " + e->label.c_str());
    }
    // The order of the visible children follows the note: heading, text, heading, text. Paths are
    // shortened to their names here too.
    EXPECT_EQ((std::vector<std::string>{"lblNoteHeading: Summit", "lblNoteText: The top.",
                                        "lblNoteHeading: Parking", "lblNoteText: Walks: summit.gpx"}),
              shown);
    EXPECT_FALSE(viewer->lblHeadingTemplate->visible);
    // lblText still holds the text even though the blocks show it.
    EXPECT_NE(std::string::npos, std::string(viewer->lblText->label.c_str()).find("summit.gpx"));
    // 500 ms lets the page finish drawing before the frame is compared with its golden picture.
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/text_viewer_note", 8, 40));
}

// ---- attachment viewer ----

TEST_F(ViewerTest, AttachmentsPageWithWrapAroundAndOneHidesTheArrows)
{
    const std::string note = dir / "note.txt";
    // A single text attachment: both arrows are hidden, and the title reads "1/1", the skin's
    // title, then the attachment's text.
    testpaths::Write(note, "# Opening hours\nEvery day 9 to 18\n");
    Queue(7, note, "Hours", 1);
    TPageAttachmentViewer* viewer = Top<TPageAttachmentViewer>();
    ASSERT_NE(nullptr, viewer);
    EXPECT_FALSE(viewer->btnNext->visible);
    EXPECT_FALSE(viewer->btnPrevious->visible);
    EXPECT_TRUE(viewer->boxText->visible);
    EXPECT_NE(std::string::npos, std::string(viewer->lblText->label.c_str()).find("Every day"));
    EXPECT_EQ("1/1 " + std::string(app.ui->TranslateText("{E124}").c_str()) + ": Hours",
              viewer->lblTitle->label.c_str());
    Send(viewer, "next");
    // With one attachment, next has nowhere to go and current stays 0.
    EXPECT_EQ(0, viewer->current);

    // Later attachments join the open viewer whatever their key, giving four: text, the missing
    // picture, a sound and a clip of kind 100.
    Queue(7, dir / "missing.png", "Photo", 2);  // the same viewer takes it
    Queue(8, dir / "sound.wav", "Voice", 3);
    Queue(8, dir / "clip.mp4", "Clip", 100);
    EXPECT_EQ(1, Count<TPageAttachmentViewer>());
    ASSERT_EQ(4, viewer->attachments.Count());
    EXPECT_TRUE(viewer->btnNext->visible);
    struct Step {
        const char* command;
        int current;
        // A pointer to member names which of the four boxes should be the visible one, and the
        // loop below checks that it is the only one visible.
        TPDAUIEngineElement* TPageAttachmentViewer::*box;
        bool play, views;
    };
    // previous from 0 wraps to 3 and next from 3 wraps to 0. showPageInitialStepsEnd jumps to the
    // last attachment. Play shows for the sound and the clip. The full and original buttons show
    // only for the picture.
    const Step steps[] = {
        {"previous", 3, &TPageAttachmentViewer::boxAttachment, true, false},
        {"next", 0, &TPageAttachmentViewer::boxText, false, false},
        {"next", 1, &TPageAttachmentViewer::boxImage, false, true},
        {"next", 2, &TPageAttachmentViewer::boxAudio, true, false},
        {"showPageInitialStepsEnd", 3, &TPageAttachmentViewer::boxAttachment, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        Send(viewer, s.command);
        EXPECT_EQ(s.current, viewer->current);
        for (auto box : {&TPageAttachmentViewer::boxText, &TPageAttachmentViewer::boxImage,
                         &TPageAttachmentViewer::boxAudio, &TPageAttachmentViewer::boxAttachment})
            EXPECT_EQ(box == s.box, (viewer->*box)->visible != 0);
        EXPECT_EQ(s.play, viewer->btnPlay->visible != 0);
        EXPECT_EQ(s.views, viewer->btnFull->visible != 0);
        EXPECT_EQ(s.views, viewer->btnOriginal->visible != 0);
    }
    // The note was shown twice: its heading once.
    int headings = 0;
    auto* text = dynamic_cast<TPDAUIEngineElementBox*>(viewer->boxText);
    for (int i = 0; text && i < text->children.Count(); ++i)
        headings += text->children[i]->id == "lblNoteHeading";
    EXPECT_EQ(1, headings);
    // The unreadable picture shows the error picture.
    Send(viewer, "previous");
    Send(viewer, "previous");
    ASSERT_EQ(1, viewer->current);
    // An unreadable file shows the engine's commonError image.
    EXPECT_EQ(app.ui->resources.GetImage("commonError"), viewer->imgImage->image);
}

TEST_F(ViewerTest, PlayOpensSoundsAndOtherFilesAndRemovalByKeyClosesTheLast)
{
    Queue(5, dir / "voice.wav", "Voice", 3);
    TPageAttachmentViewer* viewer = Top<TPageAttachmentViewer>();
    ASSERT_NE(nullptr, viewer);
    Queue(6, dir / "clip.mp4", "Clip", 100);
    // Both records are cleared so the checks below see only what the play commands did.
    app.ui->sounds.clear();
    app.engine.recorder.calls.clear();
    Send(viewer, "play");
    // Play on a sound adds its path to the engine's sound list.
    ASSERT_EQ(1u, app.ui->sounds.size());
    EXPECT_EQ(dir / "voice.wav", app.ui->sounds[0]);
    Send(viewer, "next");
    Send(viewer, "play");
    // Play on another kind of file is recorded as an "attachment" call with its path, and no sound
    // is added.
    EXPECT_TRUE(app.Called("attachment " + (dir / "clip.mp4")));
    EXPECT_EQ(1u, app.ui->sounds.size());

    // Kind -1 removes by key. The sound of key 5 is left and becomes current 0, and the page stays
    // open.
    Queue(6, "", "", -1);  // those of key 6 go
    ASSERT_EQ(1, viewer->attachments.Count());
    EXPECT_EQ(0, viewer->current);
    EXPECT_FALSE(viewer->closing);
    Queue(0, "", "", -1);  // key 0: every one, and the page goes
    EXPECT_EQ(1, Pages());
    // A removal does not create a viewer when none is open.
    Queue(5, "", "", -1);  // nothing open: no viewer is made for a removal
    EXPECT_EQ(1, Pages());
}

// ---- about ----

class AboutTest : public ViewerTest {
protected:
    // Puts back the source tree's skins folder and the default skin name, which SkinWithoutPicture
    // changes on app.ui.
    ~AboutTest() override
    {
        app.ui->skinsFolder = (testpaths::SourceDir() + "/skins").c_str();
        app.ui->skinSettings.skinName = "default";
    }
    // A skin over the default skin whose about page gives boxImage no picture,
    // so that the program's own start-up picture goes there.
    void SkinWithoutPicture()
    {
        const std::filesystem::path skins = dir / "skins";
        std::filesystem::create_directories(skins / "plain");
        // The default skin is linked beside "plain", which overrides only pageHelpAbout with an
        // empty boxImage, so everything else comes from default.
        std::filesystem::create_directory_symlink(testpaths::SourceDir() + "/skins/default", skins / "default");
        std::ofstream(skins / "plain/pageHelpAbout.xml")
            << "<page id=\"pageHelpAbout\" layout=\"Vertical\"><box id=\"boxImage\" flex=\"1\"/>"
               "<label id=\"lblVersion\"/></page>\n";
        app.ui->skinsFolder = skins.c_str();
        app.ui->skinSettings.skinName = "plain";
        app.ui->skinSettings.defaultSkinName = "default";
    }
    // The application's start-up picture, of that size.
    void SplashPicture(int width, int height)
    {
        std::filesystem::create_directories(dir / "symbols/internal");
        TDibIG bitmap;
        bitmap.Crea(width, height, 16);
        bitmap.Fill(TColorIG(0x20, 0x60, 0xA0));
        // The same bitmap is written under all three names, so the page finds a picture whichever
        // shape it asks for. programFolder points at dir so the page looks there.
        for (const char* shape : {"", "Landscape", "Square"}) {
            const std::string path = dir / (std::string("symbols/internal/pageSplashMoravel") + shape + ".cbmp");
            ASSERT_TRUE(TDibIGformat::Guarda(bitmap, path.c_str()));
        }
        app.programFolder = dir.path().c_str();
    }
};

TEST_F(AboutTest, ThePictureTakesTheLargestSizeOfItsShape)
{
    SkinWithoutPicture();
    SplashPicture(400, 200);
    TPageHelpAbout* about = Open(new TPageHelpAbout(&app));
    ASSERT_NE(nullptr, about->boxImage->backgrounds[TPDAUIEngineElement::StateNormal].image);
    struct Case {
        int w, h;
        int boxW, boxH;
    };
    // For a 2:1 picture: at 800x480, full height 480 would need width 960 > 800, so 800x400. At
    // 480x800 the width comes first: 480x240. At 1000x300 the height rules: 600x300. A square
    // 300x300 page is treated as portrait: 300x150.
    const Case cases[] = {
        {800, 480, 800, 400},  // landscape: the height first, then the width limits it
        {480, 800, 480, 240},  // portrait: the width first
        {1000, 300, 600, 300}, // landscape with room: the height rules
        {300, 300, 300, 150},  // square counts as portrait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        about->SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(c.boxW, about->boxImage->minimumWidth);
        EXPECT_EQ(c.boxW, about->boxImage->maximumWidth);
        EXPECT_EQ(c.boxH, about->boxImage->minimumHeight);
        EXPECT_EQ(c.boxH, about->boxImage->maximumHeight);
    }
    // No height: the box keeps its size.
    about->SetBounds(0, 0, 800, 0);
    // A zero height leaves the box at the 300 width set by the last case.
    EXPECT_EQ(300, about->boxImage->minimumWidth);
}

TEST_F(AboutTest, BackgroundKindByPictureSizeAndScale)
{
    struct Case {
        int width, height;
        float scale;
        int kind;
    };
    const Case cases[] = {
        {400, 200, 1.0f, TPDAUIEngineStyleBackground::KindCentredScaled},
        {400, 200, 1.5f, TPDAUIEngineStyleBackground::KindCentredScaled},
        {400, 200, 1.6f, TPDAUIEngineStyleBackground::KindImage},
        {800, 200, 1.0f, TPDAUIEngineStyleBackground::KindImage},  // as wide as the screen
    };
    const float scale = app.ui->skinSettings.uiScale;
    SkinWithoutPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.scale));
        SplashPicture(c.width, c.height);
        // The scale is set before OpenPage and restored right after, so the kind is chosen when
        // the page opens. A 400-wide picture is centred up to 1.5 and stretched at 1.6. One 800
        // wide is stretched at scale 1.
        app.ui->skinSettings.uiScale = c.scale;
        TPageHelpAbout* about = new TPageHelpAbout(&app);
        app.ui->OpenPage(about);
        app.ui->skinSettings.uiScale = scale;
        for (int state : {TPDAUIEngineElement::StateNormal, TPDAUIEngineElement::StatePressed})
            EXPECT_EQ(c.kind, about->boxImage->backgrounds[state].kind);
        Send(about, "cancel");
        app.ui->Advance(100);
    }
}

TEST_F(AboutTest, TheDefaultSkinGivesItsPictureAndItsDetails)
{
    // The program's picture is there, yet the skin's own is kept.
    SplashPicture(400, 200);
    TPageHelpAbout* about = Open(new TPageHelpAbout(&app));
    const TPDAUIEngineStyleBackground& normal = about->boxImage->backgrounds[TPDAUIEngineElement::StateNormal];
    ASSERT_NE(nullptr, normal.image);
    // The default skin's own pageHelpAbout picture is kept even though the program's start-up
    // picture exists.
    EXPECT_STREQ("pageHelpAbout", normal.imageName.c_str());
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindCentredScaled, normal.kind);
    const int width = normal.image->Width();
    // Each detail button shows its picture in both states, drawn the same way.
    for (const char* button : {"btnDetail1", "btnDetail2"}) {
        SCOPED_TRACE(button);
        TPDAUIEngineElement* b = about->FindElement(button, true);
        ASSERT_NE(nullptr, b);
        Send(about, b->onCommand.c_str());
        // Index 9 of "btnDetail1" is its digit, so the wanted name is "pageHelpAboutDetail1", and
        // likewise for 2.
        const std::string wanted = std::string("pageHelpAboutDetail") + button[9];
        for (int state : {TPDAUIEngineElement::StateNormal, TPDAUIEngineElement::StatePressed}) {
            const TPDAUIEngineStyleBackground& back = about->boxImage->backgrounds[state];
            EXPECT_EQ(wanted, back.imageName.c_str());
            ASSERT_NE(nullptr, back.image);
            EXPECT_EQ(width, back.image->Width());  // the same size: the page does not jump
            EXPECT_EQ(TPDAUIEngineStyleBackground::KindCentredScaled, back.kind);
        }
    }
    EXPECT_EQ("showCredits", std::string(about->FindElement("btnCredits", true)->onCommand.c_str()));
}

TEST_F(AboutTest, VersionCreditsAndKeys)
{
    EXPECT_EQ("v. 1.2", std::string(TPageHelpAbout::VersionText("1.2", "").c_str()));
    // With extra text, VersionText puts six spaces between the version and that text.
    EXPECT_EQ("v. 1.2      demo", std::string(TPageHelpAbout::VersionText("1.2", "demo").c_str()));
    // Set before the page opens, so lblVersion is built with it.
    app.engine.extraVersionInfo = "Demo data";
    TPageHelpAbout* about = Open(new TPageHelpAbout(&app));
    EXPECT_EQ(std::string(TPageHelpAbout::VersionText(app.version, "Demo data").c_str()),
              about->lblVersion->label.c_str());
    Send(about, "showCredits");
    TPageTextViewer* credits = Top<TPageTextViewer>();
    ASSERT_NE(nullptr, credits);
    EXPECT_EQ(std::string(app.ui->TranslateText("{H595}").c_str()), credits->lblTitle->label.c_str());
    EXPECT_NE(std::string::npos, std::string(credits->text.c_str()).find("DejaVu"));
    // Three pages: the base page, the about page and the credits viewer on top.
    EXPECT_EQ(3, Pages());  // the about page stays under it
    Send(credits, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(about, Top<TPageHelpAbout>());
    unsigned char handled = 0;
    // The key up is marked handled, and after the next pass the about page has gone, leaving only
    // the base page.
    about->OnKeyUp('A', &handled, 10);
    EXPECT_TRUE(handled);
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

// ---- engine status ----

TEST_F(ViewerTest, TheStatusReportOfAFixedEngineMatchesItsGoldenText)
{
    // A fixed state: a fresh engine with the default skin and two known pages.
    ExecEngine engine;
    // Every path and skin setting is fixed so that the report depends only on this engine, not on
    // the host.
    engine.skinsFolder = "/skins";
    engine.soundsFolder = "/sounds";
    engine.tempFolder = "/tmp/orbeta";
    engine.skinSettings.skinName = "default";
    engine.skinSettings.theme1Name = "day";
    engine.skinSettings.skinVersion = 440;
    engine.skinSettings.title = "Default";
    engine.skinSettings.bitmapExtension = "png";
    // Both pages live on this test's stack, so they are removed from engine.pages once the report
    // has been built.
    RecPage first(&engine, "pageMain"), second(&engine, "pageUIEngineStatus");
    engine.pages.Add(&first);
    engine.pages.Add(&second);
    // One picture held by the engine, two by the first page.
    ASSERT_NE(nullptr, engine.resources.GetImage(testpaths::Fixture("images/pattern_rgb8.png").c_str()));
    // The first page's resources are tied to the engine before they load the two pictures that the
    // report lists under that page.
    first.resources.SetOwner(&engine);
    ASSERT_NE(nullptr, first.resources.GetImage(testpaths::Fixture("images/pattern_rgba8.png").c_str()));
    ASSERT_NE(nullptr, first.resources.GetImage(testpaths::Fixture("images/pattern_24.bmp").c_str()));
    std::string report = TPageUIEngineStatus::Report(engine).c_str();
    engine.pages.RemoveAll();
    // The memory figures and the debug flag vary by build: the golden text
    // holds them as "#".
    for (const char* label : {"GetDebugMemoryUsed: ", "debug: ", "fontManager Memory used: "}) {
        const size_t at = report.find(label);
        ASSERT_NE(std::string::npos, at) << label;
        // If a label's line had no newline, end would be npos, and replace would clamp the count
        // to the end of the string.
        const size_t start = at + strlen(label), end = report.find('\n', start);
        report.replace(start, end - start, "#");
    }
    // A resource's bytes count its path, which depends on where the tree is.
    report = std::regex_replace(report, std::regex(" res \\([0-9]+ bytes\\)"), " res (# bytes)");
    const std::string golden = testpaths::Fixture("golden/pages/ui_engine_status.txt");
    // With ORBETA_UPDATE_GOLDEN set, the golden file is rewritten from this report first, so the
    // comparison that follows only confirms the write.
    if (std::getenv("ORBETA_UPDATE_GOLDEN"))
        testpaths::Write(golden, report);
    EXPECT_EQ(testpaths::ReadAll(golden), report);
}

TEST_F(ViewerTest, TheStatusPageShowsTheReport)
{
    // This command id opens the engine status page, as the check on the top page below shows.
    app.ExecuteCommand(577, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    app.ui->Advance(100);
    TPageUIEngineStatus* page = Top<TPageUIEngineStatus>();
    ASSERT_NE(nullptr, page);
    const std::string text = page->lblMessage->label.c_str();
    // The report has its sections in this order of headings, and each must be found in the page's
    // label.
    for (const char* heading : {"PDAUIEngine\n", "\nPAGES\n", "\nSKIN\n", "\nCAPABILITIES\n", "\nPATHS\n"})
        EXPECT_NE(std::string::npos, text.find(heading)) << heading;
    // The report lists the open status page by its id in lower case.
    EXPECT_NE(std::string::npos, text.find("* pageuienginestatus: "));
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
}

// ---- pictures ----

TEST_F(AboutTest, GoldenPictures)
{
    SplashPicture(400, 240);
    TPageHelpAbout* about = Open(new TPageHelpAbout(&app));
    app.ui->Advance(500);
    // Each screen is given 500 ms to draw before its frame is compared with the golden picture.
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/help_about", 8, 40));
    Send(about, "showDetail1");
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/help_about_detail1", 8, 40));
    Send(about, "cancel");

    FotoViews(Picture("photo.png", 600, 400), "Photo", 3);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/image_viewer", 8, 40));
    Send(Top<TPageImageViewer>(), "cancel");

    app.TextViews("The road goes on.\nTurn left after the bridge.", "Notes", 1);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/text_viewer", 8, 40));
    Send(Top<TPageTextViewer>(), "cancel");

    const std::string note = dir / "note.txt";
    testpaths::Write(note, "# Opening hours\nEvery day 9 to 18\n");
    Queue(1, note, "Hours", 1);
    Queue(1, Picture("a.png", 300, 200), "Front", 2);
    // next moves from the note to the picture attachment, so the frame shows the image box.
    Send(Top<TPageAttachmentViewer>(), "next");
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/attachment_viewer", 8, 40));
    Send(Top<TPageAttachmentViewer>(), "cancel");

    app.ExecuteCommand(577, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    app.ui->Advance(100);
    // The figures that change with every build (memory, the debug flag) and
    // with where the tree is (the resources' bytes, the paths), fixed.
    TPageUIEngineStatus* status = Top<TPageUIEngineStatus>();
    ASSERT_NE(nullptr, status);
    std::string report = status->lblMessage->label.c_str();
    report = std::regex_replace(report, std::regex("(GetDebugMemoryUsed|fontManager Memory used): [0-9]+"),
                                "$1: 1048576");
    report = std::regex_replace(report, std::regex("debug: (true|false)"), "debug: false");
    report = std::regex_replace(report, std::regex(" res \\([0-9]+ bytes\\)"), " res (65536 bytes)");
    report = std::regex_replace(report, std::regex("(skinsPath|soundsPath|tempPath): [^\\n]*"), "$1: /orbeta/$1");
    // After the label is replaced, ReapplyBounds lays out the new text and Invalidate makes the
    // next pass draw it, before the 400 ms advance and the frame comparison.
    status->lblMessage->label = report.c_str();
    status->ReapplyBounds();
    status->Invalidate();
    app.ui->Advance(400);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/ui_engine_status", 8, 40));
    Send(Top<TPageUIEngineStatus>(), "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

} // namespace
