#pragma once
// The dialog pages on the headless engine with the default skin, over a
// recording main page, with the library's requests wired to the application as
// the start-up wires them. Pages left on the stack go with the fixture.
#include <string>
#include <vector>

#include "app/exec_test_app.h"
#include "enginelib/nav/TMonitorProc.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

namespace dialogtest {
using namespace exectest;

class DialogTest : public ::testing::Test {
protected:
    DialogTest()
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.ui->OpenPage(&main);
        app.ui->Advance(100);
        Wire();
        app.engine.recorder.endAnswers.clear();
        app.engine.recorder.log.clear();
    }
    ~DialogTest() override
    {
        // Pages above the main page are the engine's: deleted here, newest first.
        while (app.ui->GetPageCount() > 0) {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            // As the engine closes a page: unhooked first, then deleted.
            top->Detach();
            app.ui->pages.RemoveAllEqual(top);
            if (top != &main)
                delete top;
        }
    }

    // The library's callbacks for the requests the dialog pages serve.
    void Wire()
    {
        TLumorGPSEngineInterface& e = app.engine;
        e.SetCallbackInputText(
            [](void* u, const DString& t, const DString& m, const DString& i, int mode, bool flag) {
                return static_cast<TOrbetaApp*>(u)->InputText(t, m, i, mode, flag);
            },
            &app);
        e.SetCallbackAskRadio(
            [](void* u, const DString& t, const DString& m, Vector<DString>& o, int d, bool flag) {
                return static_cast<TOrbetaApp*>(u)->AskRadio(t, m, o, d, flag);
            },
            &app);
        e.SetCallbackProcesosLentos(
            [](void* u, TMonitorProc& monitor, const DString& m, const DString& v, bool& cancel,
               EModoProcesosLentos mode, bool flag) {
                static_cast<TOrbetaApp*>(u)->ShowProgress(monitor, m, v, cancel, mode, flag);
            },
            nullptr, &app);
    }

    template <class T>
    T* Top() const
    {
        return dynamic_cast<T*>(app.ui->GetTopPage());
    }
    template <class T>
    T* Open(T* page)
    {
        app.ui->OpenPage(page);
        app.ui->Advance(100);
        return page;
    }
    void Send(TPDAUIEngineElementPage* page, const char* name)
    {
        TPDAUIEngineCommand c(nullptr, name);
        page->OnCommand(c);
        app.ui->Advance(60);
    }
    void Tap(TPDAUIEngineElement* e)
    {
        ASSERT_NE(nullptr, e);
        const TRectIG r = e->GetScreenRect();
        app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        app.ui->Advance(100);
    }
    // Answers the library saw, "<End name> <code>[ <text>]: answer|late|unsolicited".
    std::vector<std::string> Answers() const { return app.engine.recorder.endAnswers; }
    int Pages() const { return app.ui->GetPageCount(); }
    bool Logged(const std::string& part) const { return app.Logged(part); }

    ExecApp app;
    RecMain main{&app};
};

} // namespace dialogtest
