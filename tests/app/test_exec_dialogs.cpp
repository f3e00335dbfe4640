// The library's dialog requests: message-box flags to type and modality, the
// answers each request gives the library, the option question's long form, the
// small-image rule, the place pickers by flags and the progress modes.
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/TOrbetaAppDialogs.h"
#include "app/TOrbetaAppCallbacks.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "exec_test_app.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/properties/TPageProperties.h"
#include "pages/viewers/TPageImageViewer.h"
#include "support/TestEngine.h"

namespace {
using namespace exectest;

// The library's callbacks of the requests, as the start-up registers them.
void RegisterRequests(ExecApp& app)
{
    // Each request callback receives the ExecApp passed as its last argument as user pointer `u`
    // and forwards the request's arguments to the matching TOrbetaApp method; the properties
    // request adds a null third argument.
    app.engine.SetCallbackMessageBox(FuncMessageBoxCallBack, &app);
    app.engine.SetCallbackInputText(
        [](void* u, const DString& t, const DString& m, const DString& i, int mode, bool flag) {
            return static_cast<TOrbetaApp*>(u)->InputText(t, m, i, mode, flag);
        },
        &app);
    app.engine.SetCallbackAskRadio(
        [](void* u, const DString& t, const DString& m, Vector<DString>& o, int d, bool flag) {
            return static_cast<TOrbetaApp*>(u)->AskRadio(t, m, o, d, flag);
        },
        &app);
    app.engine.SetCallbackAskGeoCode(
        [](void* u, const DString& t, int flags, const DString& text) {
            return static_cast<TOrbetaApp*>(u)->AskGeoCode(t, flags, text);
        },
        &app);
    app.engine.SetCallbackFileOpen(
        [](void* u, TOpenFileNameLumor& r) { return static_cast<TOrbetaApp*>(u)->ShowFileOpen(r); }, &app);
    app.engine.SetCallbackListas(
        [](void* u, TElementoGPS* e, int flags, const TTipoObjetoGPS* types, EFlagsContextMenuElemGPS m,
           const DString& title) { return static_cast<TOrbetaApp*>(u)->ShowLists(e, flags, types, m, title); },
        &app);
    app.engine.SetCallbackProperties(
        [](void* u, TElementoGPS* e, int mode) { return static_cast<TOrbetaApp*>(u)->ShowProperties(e, mode, nullptr); },
        &app);
    // Starts the record of End calls empty, so the counts and lists checked later cover only the
    // requests the test itself makes.
    app.engine.recorder.endAnswers.clear();
}

// Sends a command to the top page, from inside the modal loop.
void Answer(TestEngine& engine, void* name)
{
    // The command has no sender and is named by `name`, and it goes to whatever page is on top
    // when it runs. The void* parameter fits the ScriptCall callback form, so the same function
    // serves both scheduled and direct presses.
    TPDAUIEngineCommand c(nullptr, static_cast<const char*>(name));
    engine.GetTopPage()->OnCommand(c);
}

TEST(ExecDialogs, MessageBoxFlagsGiveTypeModalityAndOneAnswer)
{
    struct Case {
        int flags;
        const char* press;  // the button pressed (null: none)
        int type;
        int returned;
        const char* endAnswer;  // the End call the library sees (null: none)
    };
    // Modal rows return the pressed button's code directly (yes 6, no 7, cancel 2). Flag bit
    // 0x1000 makes the box modeless: for 0x1004 the call returns 0 at once, and pressing yes later
    // yields a single "EndMessageBox 6: answer". Flags 6 and 15 still show an information box.
    const Case cases[] = {
        {0, "yes", TPageMessageBox::TypeInformation, 6, nullptr},
        {1, "no", TPageMessageBox::TypeYesNo, 7, nullptr},
        {2, "yes", TPageMessageBox::TypeYesNo, 6, nullptr},
        {3, "cancel", TPageMessageBox::TypeYesNoCancel, 2, nullptr},
        {4, "no", TPageMessageBox::TypeYesNo, 7, nullptr},
        {4, "yes", TPageMessageBox::TypeYesNo, 6, nullptr},
        {5, "yes", TPageMessageBox::TypeYesNo, 6, nullptr},
        {6, "yes", TPageMessageBox::TypeInformation, 6, nullptr},
        {15, "yes", TPageMessageBox::TypeInformation, 6, nullptr},
        {0x1004, "yes", TPageMessageBox::TypeYesNo, 0, "EndMessageBox 6: answer"},
        {0x1003, "cancel", TPageMessageBox::TypeYesNoCancel, 0, "EndMessageBox 2: answer"},
        {0x1000, "yes", TPageMessageBox::TypeInformation, 0, "EndMessageBox 6: answer"},
        // Closed from outside: the box still gives the library its answer, once.
        {0x1004, nullptr, TPageMessageBox::TypeYesNo, 0, "EndMessageBox 2: answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ExecApp app;
        RegisterRequests(app);
        RecMain main(&app);
        app.ui->OpenPage(&main);
        int seenType = -1;
        // The scheduled callback is a lambda without captures, so it reaches this iteration's
        // seenType through a static pointer that is reset on every pass.
        static int* typeOut;
        typeOut = &seenType;
        const bool modeless = c.flags & 0x1000;
        if (!modeless) {
            // Both calls run inside InvokeMessageBox's modal loop. The type is read at +200 while
            // the box is still on top, and the press at +300 then closes it.
            app.ui->ScriptCall(app.ui->Now() + 200, [](TestEngine& e, void*) {
                *typeOut = static_cast<TPageMessageBox*>(e.GetTopPage())->type;
            });
            // The const_cast only fits Answer's void* parameter; Answer reads the string and never
            // writes it.
            app.ui->ScriptCall(app.ui->Now() + 300, &Answer, const_cast<char*>(c.press));
        }
        const int returned = app.engine.InvokeMessageBox("Text", "Title", c.flags, 0, nullptr);
        EXPECT_EQ(c.returned, returned);
        if (modeless) {
            TPageMessageBox* box = app.TopBox();
            ASSERT_NE(nullptr, box);
            seenType = box->type;
            // A modeless box must not answer the library before a button is pressed or the box is
            // closed.
            EXPECT_TRUE(app.engine.recorder.endAnswers.empty());
            if (c.press) {
                Answer(*app.ui, const_cast<char*>(c.press));
                // The second press lands while the box is closing. The check that exactly one End
                // answer exists proves it is not reported twice.
                Answer(*app.ui, const_cast<char*>(c.press));  // a second press while closing
            } else {
                // With no press, closing the pages from outside still produces one answer, a
                // cancel (2), as the last row expects.
                app.ui->ClosePagesUntilFirst();
            }
            // The time advance lets the close finish. A page count of 1 means only the main page
            // remains.
            app.ui->Advance(200);
            EXPECT_EQ(1, app.ui->GetPageCount());
        }
        EXPECT_EQ(c.type, seenType);
        if (c.endAnswer) {
            ASSERT_EQ(1u, app.engine.recorder.endAnswers.size());
            EXPECT_EQ(c.endAnswer, app.engine.recorder.endAnswers[0]);
        } else {
            EXPECT_TRUE(app.engine.recorder.endAnswers.empty());
        }
        // Every request the library made must have received its End call or a direct return.
        EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
        // `main` is local to the loop body, so it is taken off the page list before it is
        // destroyed.
        app.ui->pages.RemoveAllEqual(&main);
    }
}

TEST(ExecDialogs, MessageBoxCarriesItsTextsAndCallbackRecord)
{
    ExecApp app;
    RecPage page(app.ui);
    page.takes = {"onYes"};
    app.ui->OpenPage(&page);
    static TCallbackLumor* notified;
    static intptr_t code;
    notified = nullptr;
    TCallbackLumor record;
    record.w2 = 11, record.w3 = 22;
    // The lambda has no captures, so it stores the record it is handed and that record's code in
    // statics for the checks below.
    record.fn = [](TCallbackLumor* r) { notified = r, code = r->code; };
    // Flags 0x1004 open a modeless yes/no box, so the call returns 0 right away. The arguments
    // after the record are the reply command, then the yes command and its argument, then the
    // cancel command and its argument.
    EXPECT_EQ(0, app.ShowMessageBox("Message", "Title", 0x1004, 0, &record, "boxEnd", "onYes", "yesArg", "onCancel",
                                    "cancelArg"));
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Message", box->message.c_str());
    EXPECT_STREQ("Title", box->title.c_str());
    EXPECT_STREQ("boxEnd", box->replyCommand.name.c_str());
    EXPECT_STREQ("yesArg", box->yesArgument.c_str());
    EXPECT_STREQ("cancelArg", box->cancelArgument.c_str());
    // The box keeps its own copy of the callback record; w3 = 22 shows the caller's fields were
    // carried over.
    EXPECT_EQ(22, box->callback.w3);

    Answer(*app.ui, const_cast<char*>("yes"));
    EXPECT_EQ(&box->callback, notified);
    // Pressing yes reports code 6 through the callback.
    EXPECT_EQ(6, code);
    EXPECT_EQ(0, record.code);  // the page answers through its own copy
    app.ui->Advance(200);
    // The page receives the yes command first; the reply command arrives only after the close has
    // run.
    EXPECT_EQ((std::vector<std::string>{"onYes", "boxEnd"}), page.Names());
    EXPECT_EQ(1, page.got.back().result);
    app.Forget();
}

TEST(ExecDialogs, RequestsWithoutTheirPageAnswerTheLibraryOnceAsCancelled)
{
    ExecApp app;
    RegisterRequests(app);
    TLumorGPSEngineInterface& lib = app.engine;
    // These three requests find no page to open, so each must still answer the library, with 0,
    // exactly once and in the order made.
    lib.InvokeAskGeoCode("Title", 0, "");  // flags that select no picker
    TElementoGPS folder("folder");
    lib.InvokeListas(nullptr, 0x80, nullptr, 0, "Tree");  // no element: no page
    lib.InvokeProperties(nullptr, 0);  // no object to show
    const std::vector<std::string> expected = {
        "EndAskGeoCode 0: answer", "EndLists 0: answer", "EndProperties 0: answer",
    };
    EXPECT_EQ(expected, lib.recorder.endAnswers);
    EXPECT_TRUE(lib.recorder.Unanswered().empty());

    // A waiting file request is answered in the record itself.
    TOpenFileNameLumor waiting;
    waiting.modal = 1;
    waiting.result = 1;
    app.ShowFileOpen(waiting);
    EXPECT_EQ(0, waiting.result);
    // No End call is added: a modal file request gets its answer only through the record's result,
    // here set from 1 to 0.
    EXPECT_EQ(expected.size(), lib.recorder.endAnswers.size());
}

// A page opened with replaceSame takes the place of one of its own class that
// was opened for the same object: properties and show-in-map pages only.
TEST(ExecDialogs, ReplaceSameMatchesPropertiesAndMapPagesOfOneObject)
{
    TElementoGPS one("one"), other("other");
    TPageShowInMap mapOne(nullptr, &one), mapOneAgain(nullptr, &one), mapOther(nullptr, &other);
    // propsOneAgain is opened with mode 2 against propsOne's 0, yet the row for it still counts as
    // the same subject, so the mode plays no part in the match.
    TPageProperties propsOne(nullptr, &one, 0), propsOneAgain(nullptr, &one, 2), propsOther(nullptr, &other, 0);
    TPDAUIEngineElementPage plain(nullptr), plainAgain(nullptr);
    struct Case {
        const char* name;
        TPDAUIEngineElementPage* older;
        TPDAUIEngineElementPage* newer;
        bool same;
    };
    const Case cases[] = {
        {"map, same object", &mapOne, &mapOneAgain, true},
        {"map, other object", &mapOne, &mapOther, false},
        {"properties, same object", &propsOne, &propsOneAgain, true},
        {"properties, other object", &propsOne, &propsOther, false},
        {"map and properties of one object", &mapOne, &propsOne, false},
        {"plain pages", &plain, &plainAgain, false},
        {"no page", nullptr, &mapOne, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.same, TOrbetaApp::PagesShowSameSubject(c.older, c.newer));
    }
    // The properties page's object is the one it was opened for, not where it walked.
    propsOne.current = &other;
    EXPECT_TRUE(TOrbetaApp::PagesShowSameSubject(&propsOne, &propsOneAgain));
}

TEST(ExecDialogs, OptionQuestionLongForm)
{
    struct Case {
        int messageLength;
        int options;
        bool longForm;
    };
    // The boundary rows show the rule: the long form is used when the message is longer than 50
    // characters or there are more than 4 options. For example, 50 characters with 4 options stays
    // short, while 51 with 4, or 50 with 5, goes long.
    const Case cases[] = {{50, 4, false}, {51, 4, true}, {50, 5, true}, {0, 0, false}, {200, 1, true}};
    for (const Case& c : cases) {
        // The message is exactly messageLength characters long.
        const DString message(std::string(c.messageLength, 'x').c_str());
        EXPECT_EQ(c.longForm, TOrbetaAppDialogs::AskRadioLongForm(message, c.options))
            << c.messageLength << " " << c.options;
    }
}

TEST(ExecDialogs, SmallImagesGoToTheMapAndOthersToTheViewer)
{
    testpaths::TempDir dir;
    struct Case {
        int width, height;
        int kind;
        const char* page;
    };
    // An image is small when both sides are at most 64 and the kind is 1 or 2. So 65x64 or 64x65
    // goes to the viewer, and kind 3 goes to the viewer even at 64x64.
    const Case cases[] = {
        {64, 64, 1, "TPageMap"}, {65, 64, 1, "TPageImageViewer"}, {64, 65, 2, "TPageImageViewer"},
        {64, 64, 3, "TPageImageViewer"}, {10, 10, 2, "TPageMap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " kind " + std::to_string(c.kind));
        const std::string path = dir / ("i" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        TDibIG image;
        ASSERT_TRUE(image.Crea(c.width, c.height, 16));
        ASSERT_TRUE(TDibIGformat::Guarda(image, path.c_str()));
        ExecApp app;
        TStringNomFitx file(path.c_str());
        app.FotoViews(file, "Photo", c.kind);
        if (std::string(c.page) == "TPageMap")  // the test's main page holds no map page
            EXPECT_TRUE(app.Logged("FotoViews: TPageMap is not available"));
        else
            EXPECT_NE(nullptr, dynamic_cast<TPageImageViewer*>(app.ui->GetTopPage()));
    }
    // A file that does not read counts as large.
    EXPECT_FALSE(TOrbetaAppDialogs::IsSmallImage((dir / "missing.png").c_str()));
    // A null path also counts as not small.
    EXPECT_FALSE(TOrbetaAppDialogs::IsSmallImage(nullptr));
}

TEST(ExecDialogs, PlacePickerByFlags)
{
    struct Case {
        int flags;
        const char* text;
        const char* page;
        int purpose;
    };
    // 0x1 picks the address menu with purpose 2 even when 0x2 is also set. 0x10 turns the POI
    // purpose from 1 into 3, and alone gives the address menu with purpose 5. With 0x8 the text
    // decides: the place-names file picks the place-names page, and any other file picks the
    // by-name page.
    const Case cases[] = {
        {0x1, "", "TPageMenuAddress", 2},
        {0x1 | 0x2, "", "TPageMenuAddress", 2},
        {0x2, "", "TPageMenuPOIS", 1},
        {0x2 | 0x10, "", "TPageMenuPOIS", 3},
        {0x4, "", "TPageChooseLocation", 1},
        {0x10, "", "TPageMenuAddress", 5},
        {0, "", nullptr, 0},
        {0x8, "demo.poi", "TPageMenuPOISByName", 1},
        {0x18, "Noms de lieux NMX.vmap", "TPageMenuPOISPlaceNames", 3},
        {0x18, "demo.poi", "TPageMenuPOISByName", 3},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the picker writes a purpose even when it returns no page
        // (flags 0 give 0).
        int purpose = -1;
        const char* page = TOrbetaAppDialogs::GeoCodePicker(c.flags, c.text, &purpose);
        EXPECT_STREQ(c.page, page) << c.flags;
        EXPECT_EQ(c.purpose, purpose) << c.flags;
    }
}

// A monitor that finishes after a number of polls.
class CountingMonitor : public TMonitorProc {
public:
    explicit CountingMonitor(int polls) : left(polls) {}
    // Each poll decrements the counter first. With 3 the counter goes 2, 1, 0, so the first three
    // polls report not finished, and the fourth reaches -1 and reports finished. The counter is
    // mutable because the poll is const.
    bool Terminado() const override { return --left < 0; }
    mutable int left;
};

class SplashPage : public RecPage {
public:
    explicit SplashPage(TPDAUIEngine* e) : RecPage(e, "pagesplash") {}
    // The load adds the lblStatus child, which is the element whose label the progress call on the
    // splash writes.
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par, TPDAUIEngineXml* x,
                TFicheroITV* s) override
    {
        status = new TPDAUIEngineElementPage(e);  // any element with an id
        status->id = "lblStatus";
        AddChild(status, nullptr, nullptr);
    }
    TPDAUIEngineElement* status = nullptr;
};

TEST(ExecDialogs, ProgressOnTheSplashWaitsForTheLibraryAndRepaints)
{
    ExecApp app;
    SplashPage splash(app.ui);
    app.ui->OpenPage(&splash);
    CountingMonitor monitor(3);
    bool cancel = false;
    const int paintsBefore = app.ui->invalidations;
    // In open mode over the splash page, the call returns 0 once the monitor finishes. It writes
    // the title into the status label and opens no loading page.
    EXPECT_EQ(0, app.ShowProgress(monitor, "Loading map", "", cancel, ModoProcesoOpen, 0));
    EXPECT_STREQ("Loading map", splash.status->label.c_str());
    // Repainted once to show the new status, not at every poll.
    EXPECT_EQ(1, app.ui->invalidations - paintsBefore);
    EXPECT_FALSE(app.Logged("TPageLoading"));

    // Finished by the library's own thread.
    TMonitorProc worker;
    // The worker ends the monitor from another thread after 150 ms. The modal progress call keeps
    // polling until then, and the join happens before the finished state is checked.
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        worker.Termina();
    });
    app.ShowProgress(worker, "Indexing", "", cancel, ModoProcesoModal, 0);
    t.join();
    EXPECT_TRUE(worker.Terminado());
    app.Forget();
}

} // namespace
