#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TPDAUIEngineElementSliderBox;

// A menu element shown as a list ("pageContextMenu"), with a second list that
// slides in for an item's sub-menu. Choosing a row releases the menu item it
// stands for, so its command runs as from the menu itself, and the page closes.
class TPageContextMenu : public TPDAUIEngineElementPage {
public:
    // menu: a menu element of another page whose children are menu items; not owned.
    TPageContextMenu(TOrbetaAppServices* app, TPDAUIEngineElement* menu);
    ~TPageContextMenu() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // One list from one menu element.
    void FillItems(TPDAUIEngineElementListBox* list, TPDAUIEngineElement* menu);

    // The menu while the page that holds it still does (it may be built again
    // or closed while this page is open), else null.
    TPDAUIEngineElement* LiveMenu() const;

    TOrbetaAppServices* app;
    TPDAUIEngineElement* menu;
    int menuId;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementSliderBox* slbSliderBox = nullptr;
    TPDAUIEngineElementBox* boxItems = nullptr;
    TPDAUIEngineElementBox* boxSubItems = nullptr;
    TPDAUIEngineElementBox* boxSubItemsTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementListBox* lstSubItems = nullptr;
    TPDAUIEngineElementLabel* lblSubItemsTitle = nullptr;
    TPDAUIEngineElement* imgSubItemsTitle = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    // Releases the menu item of a row (its command runs) and closes the page.
    void Choose(TPDAUIEngineElement* item);
    // Whether a reply record carries the command item of one of the menu's items.
    bool CarriesMenuCommand(const TPDAUIEngineCommand& command) const;
    // Whether item is still one of the live menu's items.
    bool InMenu(const TPDAUIEngineElement* item) const;
    void Reply(TPDAUIEngineCommand& command);
};
