#pragma once
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TElementoGPS;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TPDAUIEngineElementMenu;

// The children of one of the library's elements as a list ("pageListas"): each
// row its icon, its first display field as label and the others as description;
// the library's context menu for the list or a row. A choosing list (kinds 1 to
// 3) answers the library with the chosen row; every list answers it once.
class TPageListas : public TPDAUIEngineElementPage {
public:
    // listKind 0: choosing a row opens its context menu; 1 to 3: choosing a row
    // answers the library; others: rows are only shown. Kinds 0 to 3 show Cancel;
    // others keep it as the skin has it.
    TPageListas(TOrbetaAppServices* app, TElementoGPS* parent, int contextMenuKind, int listKind);
    // A list closed from outside (every page above the first closed, say) still
    // gives the library its one answer: cancelled.
    ~TPageListas() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // The title and the rows, built again.
    void FillList();
    // Fills a menu from a command tree: separators tidied, the tool-bar icon of
    // each command, sub-menus hidden; iconsOnly clears the labels of top-level
    // items that have an icon.
    void BuildMenuItems(TPDAUIEngineElementMenu* menu, TVectorComandas* tree, int depth, bool flagA, bool iconsOnly,
                        const char* command);

    TOrbetaAppServices* app;
    TElementoGPS* parentElement;
    VectorP<TElementoGPS> children{10, 10, false};
    int listKind;
    int contextMenuKind;
    TVectorComandas contextMenuCommands;
    bool answered = false;  // the library had its answer
    // Whether the library asked for this list and so waits for its answer
    // (not when the command executor opens it).
    bool answersLibrary = true;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;  // the rows' count; optional
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementMenu* ctmContextMenu = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    void Answer(int ok, TElementoGPS* chosen);
    void ShowContextMenu(int x, int y);
};
