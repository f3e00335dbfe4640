// The save-modified-data page: one check box per changed element, Yes saves
// the checked ones, No saves none, then each mode does its part (nothing, the
// library's command, the quit); a save that fails keeps the page and the program.
#include <filesystem>
#include <fstream>

#include "app/TOrbetaAppCallbacks.h"
#include "dialog_fixture.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace dialogtest;
using Save = TPageInputSaveFiles;

class SaveFilesTest : public DialogTest {
protected:
    TDatos_LumorGPS& Data() { return *app.engine.GetDatos(); }
    // A new waypoint and an edited route, changed and not yet saved: each of
    // another list (a list is written whole).
    void TwoChanged()
    {
        a = Data().NuevaBaliza("Camp", TDemoRoute::Point{10, 10});
        b = Data().CarpetaRutas()->Hijo(0);
        b->Modificado();
    }
    Save* OpenSave(int mode) { return page = Open(new Save(&app, mode, nullptr, nullptr)); }
    TPDAUIEngineElementCheckBox* Box(int i)
    {
        return dynamic_cast<TPDAUIEngineElementCheckBox*>(page->boxOptions->children[i]);
    }
    int Quits() const { return app.ui->quit; }
    TElementoGPS* a = nullptr;
    TElementoGPS* b = nullptr;
    Save* page = nullptr;
};

TEST_F(SaveFilesTest, EachModeSavesTheCheckedElementsThenDoesItsPart)
{
    enum Answer { YesAll, YesFirstUnchecked, YesNoneChecked, No, Cancel };
    struct Case {
        int mode;
        Answer answer;
        bool savedA, savedB;
        const char* command;  // the library command run, or null
        bool quits;
        int result;  // the page's result byte; -1: it stays open
    };
    const Case cases[] = {
        {Save::ModeSave, YesAll, true, true, nullptr, false, 1},
        {Save::ModeSave, YesFirstUnchecked, false, true, nullptr, false, 1},
        {Save::ModeSaveThenCommand, YesAll, true, true, "command 2613", false, 1},
        // Nothing checked saves nothing and still runs the mode's command.
        {Save::ModeSaveThenCommand, YesNoneChecked, false, false, "command 2613", false, 1},
        {Save::ModeSaveThenQuit, YesFirstUnchecked, false, true, nullptr, true, 1},
        {Save::ModeSaveThenQuit, No, false, false, nullptr, true, 1},
        {Save::ModeSave, No, false, false, nullptr, false, 1},
        {Save::ModeSaveThenQuit, Cancel, false, false, nullptr, false, 0},
        // A mode it does not know saves on Yes but never closes.
        {7, YesAll, true, true, nullptr, false, -1},
        {-1, No, false, false, nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.answer));
        app.engine.recorder.calls.clear();
        app.ui->quit = 0;
        TwoChanged();
        OpenSave(c.mode);
        ASSERT_EQ(2, page->boxOptions->children.Count());
        EXPECT_STREQ("Camp", Box(0)->label.c_str());
        EXPECT_TRUE(Box(0)->checked && Box(1)->checked);
        EXPECT_EQ(c.mode == Save::ModeSaveThenQuit, page->btnCancel->visible != 0);
        if (c.answer == YesFirstUnchecked || c.answer == YesNoneChecked)
            Box(0)->checked = false;
        if (c.answer == YesNoneChecked)
            Box(1)->checked = false;
        // Straight to the page: it is read before the engine lets it go.
        TPDAUIEngineCommand answer(nullptr, c.answer == No ? "no" : c.answer == Cancel ? "cancel" : "yes");
        page->OnCommand(answer);
        EXPECT_EQ(c.savedA, !a->EstaModificado());
        EXPECT_EQ(c.savedB, !b->EstaModificado());
        EXPECT_EQ(c.command != nullptr, app.Called("command 2613"));
        EXPECT_EQ(c.quits, Quits() != 0);
        if (c.result < 0) {
            EXPECT_EQ(0, page->closing);
            page->Close(0);
        } else {
            EXPECT_EQ(1, page->closing);
            EXPECT_EQ(c.result, page->result);
        }
        app.ui->Advance(100);
        EXPECT_EQ(1, Pages());
        // The next case starts from two new changed elements only.
        VectorP<TElementoGPS> left(10, 10, false);
        Data().GetElemParaGuardar(left);
        Data().Guarda_Elementos(left, false);
    }
}

TEST_F(SaveFilesTest, WithNothingToSaveItAnswersNoAtOnce)
{
    page = new Save(&app, Save::ModeSaveThenQuit, nullptr, nullptr);
    app.ui->OpenPage(page);  // loaded: it has run its "load"
    EXPECT_EQ(0, page->boxOptions->children.Count());
    EXPECT_EQ(1, page->closing);
    EXPECT_EQ(1, Quits());  // no question asked
    app.ui->Advance(100);
}

TEST_F(SaveFilesTest, ASaveThatFailsKeepsThePageAndDoesNotQuit)
{
    app.engine.SetCallbackMessageBox(FuncMessageBoxCallBack, &app);
    testpaths::TempDir dir;
    // "data" is a file: no list can be written under it.
    std::ofstream(dir.path() + "/data") << "x";
    Data().Carga(dir.path());
    a = Data().NuevaBaliza("Camp", TDemoRoute::Point{10, 10});
    OpenSave(Save::ModeSaveThenQuit);
    Send(page, "yes");
    EXPECT_EQ(0, Quits());
    EXPECT_TRUE(a->EstaModificado());
    // The library said why, above the page, which stays for No or Cancel.
    auto* box = Top<TPageMessageBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::string::npos, std::string(box->message.c_str()).find("waypoints"));
    EXPECT_EQ(0, page->closing);
    box->Close(0);
    app.ui->Advance(100);
    Send(page, "cancel");
    EXPECT_EQ(0, Quits());
}

TEST_F(SaveFilesTest, TheQuitQuestionsYesOffersTheChangedDataFirst)
{
    TwoChanged();
    auto* question = new TPageMessageBox(&app, 0);
    question->type = TPageMessageBox::TypeQuit;
    question->message = "Quit?";
    Open(question);
    Send(question, "yes");
    page = Top<Save>();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(Save::ModeSaveThenQuit, page->mode);
    EXPECT_EQ(0, question->closing);  // it waits beneath
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/save_files", 8, 40));
    Send(page, "yes");
    app.ui->Advance(200);
    EXPECT_FALSE(a->EstaModificado());
    EXPECT_EQ(1, Quits());
    EXPECT_EQ(1, Pages());
}

} // namespace
