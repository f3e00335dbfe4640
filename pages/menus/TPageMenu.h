#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TItemComanda;
class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementLabel;
class TVectorComandas;

// The main command menu ("pageMenu"): one level of one of the library's command
// trees as a grid of icon cells, K cells a screen (columns x rows of the grid),
// paged by a next-page cell in the K-th place; sub-menus open as new levels, in
// list mode as a plain list. A leaf runs its command; the menu then closes or
// builds its level again.
class TPageMenu : public TPDAUIEngineElementPage {
public:
    // start: the number of the top-level item whose sub-menu the page opens in;
    // -1 opens the root.
    TPageMenu(TOrbetaAppServices* app, int start);
    ~TPageMenu() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void Detach() override;

    // Shows one level; the cell of focusItem (when enabled) takes the focus.
    void BuildMenu(TVectorComandas* level, TItemComanda* focusItem);
    // Fills one cloned cell.
    void SetupMenuItem(const DString& name, const DString& icon, const DString& checkedIcon, const char* command,
                       TItemComanda* item, TPDAUIEngineElement* cell);
    // The command item a cell stands for (null for the next-page cell and the fillers).
    TItemComanda* ItemOfCell(const TPDAUIEngineElement* cell) const;
    // The tree the menus show in the current mode.
    static TVectorComandas* MenuTree(TOrbetaAppServices* app);

    TOrbetaAppServices* app;
    int startCommand;
    bool listMode = false;
    VectorP<TVectorComandas> levels{5, 5, false};
    VectorP<DString> titles{5, 5, true};
    Vector<TItemComanda*> pressedItems{5, 5};
    int itemsPerScreen = 6;
    int screenCount = 1;
    int currentScreen = -1;
    bool commandRan = false;
    TVectorComandas* stackTree = nullptr;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementBox* boxCaption = nullptr;
    TPDAUIEngineElementBox* boxHeader = nullptr;
    TPDAUIEngineElement* boxHeaderBackgroundOn = nullptr;
    TPDAUIEngineElement* boxHeaderBackgroundOff = nullptr;
    TPDAUIEngineElement* boxHeaderBackground = nullptr;
    TPDAUIEngineElementButton* btnOnRoad = nullptr;
    TPDAUIEngineElementButton* btnOffRoad = nullptr;
    TPDAUIEngineElementButton* btnQuit = nullptr;
    TPDAUIEngineElementBox* boxMenuItems = nullptr;
    TPDAUIEngineElementBox* boxMenuItemTemplate = nullptr;
    TPDAUIEngineElementBox* boxMenuItemMainTemplate = nullptr;
    TPDAUIEngineElementBox* boxSubMenuItems = nullptr;
    TPDAUIEngineElementBox* boxSubMenuItemTemplate = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    TPDAUIEngineElementButton* btnMap = nullptr;
    TPDAUIEngineElementBox* boxButtons = nullptr;

private:
    struct Cell {
        const TPDAUIEngineElement* cell;
        TItemComanda* item;
    };
    bool OnRoad() const;
    void SendSelf(const char* name);
    void MenuItemClicked(TPDAUIEngineCommand& command);
    void MenuItemClickedEnd(TPDAUIEngineCommand& command);
    void Cancel(bool toMap);
    void RunCommand(int id, const char* text = nullptr);
    // The stacks still point into the tree they were built from (the library
    // may have read its trees again meanwhile); else they start at its root.
    void CheckStacks();
    void ClearStacks();
    int BuildGrid(TVectorComandas* level, TItemComanda* focusItem, TPDAUIEngineElement*& focus,
                  TPDAUIEngineElement*& nextPage);
    void ShowTitle(bool paged);
    void ShowHeader(bool atRoot);
    Vector<Cell> cells_{16, 16};
};
