#pragma once
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TItemComanda;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TVectorComandas;

// The command menu of skins whose name holds "zeduva" ("pageMenuZeduva"): the
// top-level items of the tree stand as a row of bottom buttons, and the chosen
// button's sub-menu shows as a paged grid of K cells a screen.
class TPageMenuZeduva : public TPDAUIEngineElementPage {
public:
    TPageMenuZeduva(TOrbetaAppServices* app, int start);
    ~TPageMenuZeduva() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void Detach() override;

    void BuildMenu(TVectorComandas* level, TItemComanda* focusItem);
    void SetupMenuItem(const DString& name, const DString& icon, const DString& checkedIcon, const char* command,
                       TItemComanda* item, TPDAUIEngineElement* cell);
    // The command item of a grid cell or a bottom button (null for others).
    TItemComanda* ItemOf(const TPDAUIEngineElement* element) const;

    TOrbetaAppServices* app;
    int startCommand;
    VectorP<TVectorComandas> levels{5, 5, false};
    VectorP<DString> titles{5, 5, true};
    Vector<TItemComanda*> pressedItems{5, 5};
    int itemsPerScreen = 6;
    int screenCount = 1;
    int currentScreen = -1;
    bool commandRan = false;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementBox* boxMenuItems = nullptr;
    TPDAUIEngineElementBox* boxMenuItemTemplate = nullptr;
    TPDAUIEngineElement* btnMenuItemNextTemplate = nullptr;
    TPDAUIEngineElement* btnMenuItemBottomTemplate = nullptr;
    TPDAUIEngineElementBox* boxButtons = nullptr;
    TPDAUIEngineElement* boxBack = nullptr;

private:
    struct Link {
        const TPDAUIEngineElement* element;
        TItemComanda* item;
    };
    bool OnRoad() const;
    TVectorComandas* ModeTree() const;
    void AddBottomButtons(TVectorComandas* tree);
    void MenuItemClicked(TPDAUIEngineCommand& command);
    void MenuItemClickedEnd(TPDAUIEngineCommand& command);
    void RunCommand(int id);
    void FindTest();
    // Levels and items the library's trees no longer hold are dropped.
    void CheckStacks();
    std::vector<Link> cells_, buttons_;
    bool opened_ = false;
};
