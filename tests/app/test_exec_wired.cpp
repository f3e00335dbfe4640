// Every executor row and dialog request that opens a page: run once with a
// reply record from a page on top, it opens its page, and closing that page
// answers the caller once. Rows whose page the program has opens are checked;
// the rest are listed as what still answers "not available".
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/TUserControlFactory.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "exec_test_app.h"
#include "pages/settings/TPageKeysSelector.h"
#include "pages/settings/TPageToolbarButtonsSelector.h"
#include "pages/viewers/TPageAttachmentViewer.h"
#include "pages/viewers/TPageHelpAbout.h"
#include "pages/viewers/TPageImageViewer.h"
#include "pages/viewers/TPageTextViewer.h"
#include "pages/viewers/TPageUIEngineStatus.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

struct Wired {
    const char* name;
    // Runs the row with the reply record (null where the request takes none).
    std::function<void(ExecApp&, TPDAUIEngineCommand*)> run;
    // Whether the page on top is the row's page; null: a row of a page the
    // program does not have yet.
    std::function<bool(TPDAUIEngineElementPage*)> opened;
};

template <class T>
std::function<bool(TPDAUIEngineElementPage*)> Is()
{
    return [](TPDAUIEngineElementPage* p) { return dynamic_cast<T*>(p) != nullptr; };
}

std::function<void(ExecApp&, TPDAUIEngineCommand*)> Command(int id, const char* text = nullptr)
{
    return [id, text](ExecApp& a, TPDAUIEngineCommand* reply) {
        a.ExecuteCommand(id, reply, -1, text, nullptr, 0, nullptr, nullptr);
    };
}

TEST(ExecWired, EveryRowOpensItsPageAndAnswersOnce)
{
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    testpaths::TempDir dir;
    const std::string picture = dir / "photo.png";
    {
        TDibIG bitmap;
        bitmap.Crea(300, 200, 16);
        bitmap.Fill(TColorIG(0x30, 0x80, 0xC0));
        ASSERT_TRUE(TDibIGformat::Guarda(bitmap, picture.c_str()));
    }
    const Wired rows[] = {
        {"508 toolbar buttons", Command(508), Is<TPageToolbarButtonsSelector>()},
        {"546 keys", Command(546), Is<TPageKeysSelector>()},
        {"577 engine status", Command(577), Is<TPageUIEngineStatus>()},
        {"1504 about", Command(1504), Is<TPageHelpAbout>()},
        {"FotoViews",
         [&](ExecApp& a, TPDAUIEngineCommand*) {
             TStringNomFitx f(picture.c_str());
             a.FotoViews(f, "Photo", 1);
         },
         Is<TPageImageViewer>()},
        {"TextViews", [](ExecApp& a, TPDAUIEngineCommand*) { a.TextViews("Text", "Title", 1); },
         Is<TPageTextViewer>()},
        {"QueueAttachment",
         [&](ExecApp& a, TPDAUIEngineCommand*) {
             TStringNomFitx f(picture.c_str());
             a.QueueAttachment(nullptr, f, "Photo", 2);
         },
         Is<TPageAttachmentViewer>()},
    };
    for (const Wired& r : rows) {
        SCOPED_TRACE(r.name);
        ExecApp app;
        ASSERT_TRUE(app.skinLoaded);
        app.ui->callbacks.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
        RecMain main(&app);
        app.ui->OpenPage(&main);
        RecPage source(app.ui, "pageSource");
        app.ui->OpenPage(&source);
        app.ui->Advance(100);
        TPDAUIEngineCommand reply(&source, "rowEnd");
        r.run(app, &reply);
        app.ui->Advance(100);
        const bool notAvailable = app.Logged("is not available");
        EXPECT_FALSE(notAvailable);
        TPDAUIEngineElementPage* top = app.ui->GetTopPage();
        ASSERT_TRUE(r.opened(top)) << (top ? top->pageName.c_str() : "none");
        TPDAUIEngineCommand cancel(nullptr, "cancel");
        top->OnCommand(cancel);
        app.ui->Advance(200);
        EXPECT_EQ(2, app.ui->GetPageCount());
        // A page opened for a command answers its caller once, when it closes.
        const std::vector<std::string> got = source.Names();
        const int answers = (int)std::count(got.begin(), got.end(), "rowEnd");
        const std::string n = r.name;
        const bool command = n[0] >= '0' && n[0] <= '9';
        EXPECT_EQ(command ? 1 : 0, answers);
        app.ui->pages.RemoveAllEqual(&source);
        app.ui->pages.RemoveAllEqual(&main);
    }
}

} // namespace
