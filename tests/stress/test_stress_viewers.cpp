// Random input against the key and toolbar assignment pages, the viewers, the
// about page and the engine status page: opened at random over a page, in any
// order and depth, through the executor and the application's requests, while
// taps, drags, wheels, keys, commands and timer passes hit whatever is on top.
#include <cstdlib>

#include "app/TUserControlFactory.h"
#include "app/exec_test_app.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "stress/AppRandomInput.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

TEST(StressViewers, RandomInputOverTheSettingsAndViewerPages)
{
    // Control tags are registered before the skin loads, so the pages opened below can build their
    // elements from it.
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    testpaths::TempDir dir;
    // The key map and the toolbar go to a data folder of the run's own.
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    // The old value is copied because setenv may overwrite the string getenv pointed to.
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    {
        // The application lives in an inner scope so it is destroyed before XDG_DATA_HOME is
        // restored below.
        ExecApp app;
        ASSERT_TRUE(app.skinLoaded);
        app.ui->callbacks.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
        app.ui->keysManager.LoadKeys(DString((testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml").c_str()));
        // The main page is opened first; every step of the loop asserts it stays at index 0.
        RecMain main(&app);
        app.ui->OpenPage(&main);
        const std::string picture = dir / "photo.png", note = dir / "note.txt";
        TDibIG bitmap;
        // The picture is 900 by 500, larger than the 800 by 480 area the random coordinates cover.
        bitmap.Crea(900, 500, 16);
        bitmap.Fill(TColorIG(0x30, 0x80, 0xC0));
        ASSERT_TRUE(TDibIGformat::Guarda(bitmap, picture.c_str()));
        testpaths::Write(note, "# Note\nSome text\n");
        // Five entries, one per value of next(5): a real picture, a text note, two paths never
        // written, and an empty name.
        const std::string files[] = {picture, note, dir / "missing.png", dir / "voice.wav", ""};

        // A fixed seed makes every run take the same sequence of inputs, so a failure can be
        // replayed.
        stresstest::AppRandomInput input(*app.ui, 20261212);
        // next(below) is used as an index into arrays of exactly below entries.
        auto next = [&](int below) { return input.Next(below); };
        const int keys[] = {13, 27, 0x25, 0x26, 0x27, 0x28, 9, 32, 'A'};
        const char* commands[] = {"ok", "cancel", "next", "previous", "play", "zoomIn", "zoomOut", "viewFull",
                                  "viewOriginal", "refreshControls", "showCredits", "showDetail1", "moveUp",
                                  "moveDown", "fieldChecked", "fieldUnchecked", "reset", "comboBoxValueChanged",
                                  "showCancelAdvice", "showCancelAdviceEnd", "yes", "no", "load"};
        int opened = 0;
        for (int i = 0; i < 4000; ++i) {
            const int x = next(800), y = next(480);
            // Cases 0 to 9 each come one time in 13; values 10 to 12 all fall to the default, so
            // waits come three times in 13.
            switch (next(13)) {
            case 0:
                // Opening stops at six pages, which bounds the depth of nested pages.
                if (app.ui->GetPageCount() < 6) {
                    ++opened;
                    TStringNomFitx file(files[next(5)].c_str());
                    // Cases 0 to 4 each come one time in 8; values 5 to 7 queue an attachment,
                    // three times in 8.
                    switch (next(8)) {
                    case 0:
                        app.ExecuteCommand(546, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                        break;
                    case 1:
                        app.ExecuteCommand(508, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                        break;
                    case 2:
                        app.ExecuteCommand(next(2) ? 577 : 1504, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                        break;
                    case 3:
                        app.FotoViews(file, "Photo", next(4));
                        break;
                    case 4:
                        app.TextViews("Some text\nand more", next(2) ? "Title" : "", next(4));
                        break;
                    default: {
                        // The kinds include -1 and 100 besides 1, 2 and 3.
                        const int kinds[] = {-1, 1, 2, 3, 100};
                        app.QueueAttachment(reinterpret_cast<TElementoGPS*>((intptr_t)next(3)), file, "Item",
                                            kinds[next(5)]);
                        break;
                    }
                    }
                }
                break;
            // Two cases share press-or-release, giving it twice the weight of the other single
            // inputs.
            case 1:
            case 2:
                input.PressOrRelease(x, y);
                break;
            case 3:
                app.ui->Move(x, y);
                break;
            case 4:
                input.Key(keys);
                break;
            case 5:
                input.Command(commands);
                break;
            case 6:
                input.Wheel(x, y);
                break;
            case 7:
                app.ui->OnDoubleClick(x, y, 0, 0);
                break;
            case 8:
                app.ui->Frame();
                break;
            case 9:
                // The page count may reach the main page here; the assertions below check that it
                // is never closed.
                app.ui->CloseLastPage();
                break;
            default:
                input.Wait();
                break;
            }
            // Checked after each step: no input or command may close or replace the main page.
            ASSERT_GE(app.ui->GetPageCount(), 1);
            ASSERT_EQ(&main, app.ui->GetPage(0));
        }
        // Input is let go before pages are closed, so the teardown does not begin while a press is
        // still held.
        input.LetGo();
        app.ui->ClosePagesUntilFirst();
        // Two virtual seconds let closing pages and timers finish before the page count is
        // checked.
        app.ui->Advance(2000);
        // About 4000/13, near 307, steps draw the open case; those taken while six pages are open
        // open nothing.
        EXPECT_GT(opened, 100);
        EXPECT_EQ(1, app.ui->GetPageCount());
        // main is destroyed before app, in reverse order of declaration, so it is taken out of the
        // engine's list first.
        app.ui->pages.RemoveAllEqual(&main);
    }
    // The variable is restored when it was set before and removed when it was not.
    if (oldHome)
        setenv("XDG_DATA_HOME", keptHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
