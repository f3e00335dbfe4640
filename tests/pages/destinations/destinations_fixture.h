#pragma once
// The destination pages on the headless engine with the default skin, the
// library stand-in started in memory and the recorded application (PagesApp):
// a page at the bottom of the stack stands for the main page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/menus/menus_fixture.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

namespace desttest {

class DestTest : public menustest::MenusTest {
protected:
    // Sends a command to a page, as its skin's elements raise them.
    static void Cmd(TPDAUIEngineElementPage* page, const char* name, int result = 0,
                    TPDAUIEngineElement* target = nullptr)
    {
        TPDAUIEngineCommand c(target ? target : page, name);
        c.result = (unsigned char)result;
        page->OnCommand(c);
    }
    // A key of the on-screen keyboard: "key" and the character code.
    static void Key(TPDAUIEngineElementPage* page, char c)
    {
        const std::string name = "key" + std::to_string((unsigned char)c);
        Cmd(page, name.c_str());
    }
    static void Type(TPDAUIEngineElementPage* page, const char* text)
    {
        for (const char* p = text; *p; ++p) {
            if (*p == ' ')
                Cmd(page, "space");
            else
                Key(page, *p);
        }
    }
    static std::vector<std::string> Labels(const TPDAUIEngineElementListBox* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->items.Count(); ++i)
            out.push_back(list->items[i].label.c_str());
        return out;
    }
    // The library's calls since the last look, then forgotten.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out = app.engine.recorder.calls;
        app.engine.recorder.calls.clear();
        return out;
    }
    bool Called(const std::string& prefix) const
    {
        for (const std::string& c : app.engine.recorder.calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    std::vector<std::string> Answers()
    {
        std::vector<std::string> out = app.engine.recorder.endAnswers;
        app.engine.recorder.endAnswers.clear();
        return out;
    }
    // Whether the page is still open (not closing) and what it closed with.
    static bool IsOpen(const TPDAUIEngineElementPage* page) { return !page->closing; }
    TPDAUIEngineElementPage* Top() { return ui.GetTopPage(); }
    // Every page above the bottom one goes (deleted), as a test's end would.
    void ClearAbove()
    {
        while (ui.GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = ui.GetTopPage();
            ui.pages.Remove(ui.GetPageCount() - 1);
            top->Detach();
            delete top;
        }
    }
    // The top page, of that class, or null.
    template <class T>
    T* TopAs()
    {
        return dynamic_cast<T*>(ui.GetTopPage());
    }
    // On the data tree a page opened on top: chooses the row of that name with
    // "ok" (null: cancels the tree); answers whether there was such a row.
    bool ChooseInTree(const char* name)
    {
        auto* tree = TopAs<TPageArbolDeDatos>();
        if (!tree || !tree->lstItems)
            return false;
        if (!name) {
            Cmd(tree, "cancel");
            ui.Advance(100);
            return true;
        }
        for (int i = 0; i < tree->lstItems->items.Count(); ++i) {
            TElementoGPS* element = TPageArbolDeDatos::ElementOf(tree->lstItems->items[i]);
            if (element && element->GetNombre() == name) {
                tree->lstItems->selectedIndex = i;
                Cmd(tree, "ok");
                ui.Advance(100);
                return true;
            }
        }
        return false;
    }
};

} // namespace desttest
