#pragma once
// The data-field pages on the headless engine with the default skin, the
// started library stand-in and the real command executor, over a recording
// main page; the drive on manual time.
#include <string>
#include <vector>

#include "display/display_test_app.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/core/TPDAUIEngineCommand.h"

namespace datafieldstest {

class DataFieldsTest : public ::testing::Test {
protected:
    DataFieldsTest() : main(&app) { app.ui->OpenPage(&main); }
    // The pages the program opened go with it; the main page is the test's.
    ~DataFieldsTest() override
    {
        while (app.ui->GetPageCount() > 0) {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            app.ui->pages.RemoveAllEqual(top);
            if (top != &main)
                delete top;
        }
    }

    template <class P>
    P* Open(P* page)
    {
        app.ui->OpenPage(page);
        return page;
    }
    template <class P>
    P* Top() const
    {
        return dynamic_cast<P*>(app.ui->GetTopPage());
    }
    static void Send(TPDAUIEngineElementPage* page, const char* name, TPDAUIEngineElement* source = nullptr,
                     int result = 0)
    {
        TPDAUIEngineCommand c(source ? source : page, name);
        c.result = (unsigned char)result;
        page->OnCommand(c);
    }
    TConfig& Config() { return *app.engine.config; }
    void SetLayout(const char* text)
    {
        Config().PolivalentDataLayoutUseAlternate = false;
        Config().PolivalentDataLayoutPrimary = text;
    }
    std::string Layout() const { return app.engine.config->PolivalentDataLayoutPrimary.c_str(); }

    displaytest::DisplayApp app;
    exectest::RecMain main;
};

} // namespace datafieldstest
