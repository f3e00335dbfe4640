#pragma once
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TLumorGPSTypes.h"
#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class BMString;
class IDC;
class TElementoGPS;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementMenu;
class TPDAUIEngineElementMenuItem;

// The library's data as a tree ("pageArbolDeDatos"): the elements under one root
// drawn as an indented list whose rows open and close in place, with check marks,
// the library's context menu for the selected element as a pop-up and as a row
// of command buttons, and a text filter that keeps the matches and the folders
// that lead to them. In its choosing views it answers the library's list
// request, once, however the page goes.
class TPageArbolDeDatos : public TPDAUIEngineElementPage {
public:
    // Views: browse, choose one element, choose a checked element.
    enum { ViewBrowse = 0, ViewChoose = 1, ViewChooseChecked = 2 };

    // types: the element types "ok" accepts, ended by -1 (none: any), copied
    // (the library's request may not keep its list). rootRow lists the root
    // itself first.
    TPageArbolDeDatos(TOrbetaAppServices* app, TElementoGPS* root, int view, const TTipoObjetoGPS* types,
                      bool okButton, const DString& title, bool rootRow);
    // A page closed from outside gives the library its one final answer.
    ~TPageArbolDeDatos() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void OnContextMenu(int x, int y, unsigned char* handled) override;
    void Detach() override;

    // Opens an element's row (the root has none: the tree is built under it);
    // answers the rows inserted and, in visible, the visible ones.
    int ExpandElement(TElementoGPS* element, int* visible = nullptr);
    // Closes an element's row: the rows under it go; answers how many.
    int CollapseElement(TElementoGPS* element);
    // The selected row's element while the library still has it, else null.
    TElementoGPS* GetSelectedElement();
    // The list's owner-draw hook: the row's element draws it, or the list does.
    static int DrawItemCallback(void* page, IDC* dc, int left, int top, int right, int bottom, int part,
                                int index, int selected, int showLabel);

    // Row flags kept in a row's caller value.
    enum { RowExpanded = 1, RowFolder = 2 };
    // The row of an element, -1 when it has none.
    int RowOf(const TElementoGPS* element) const;
    static TElementoGPS* ElementOf(const TPDAUIEngineElementListBox::ListBoxItem& row)
    {
        return static_cast<TElementoGPS*>(row.data);
    }

    TOrbetaAppServices* app;
    TElementoGPS* root;
    TElementoGPS* chosen = nullptr;  // set by "ok"
    int view;
    std::vector<TTipoObjetoGPS> types;
    bool typed = false;  // "ok" accepts only the listed types
    EFlagsContextMenuElemGPS contextMenuFlags = 2;
    DString title;
    DString path;    // "/" before each name, from the root's child to the selected element
    DString filter;  // as the user typed it (upper-cased where it is used)
    TVectorComandas menuCommands;
    TVectorComandas buttonCommands;
    // Options.
    bool okButton;
    bool rootRow;
    bool buttonsShown = true;
    bool listImages = true;
    bool scanningNote = false;
    bool contextMenuButtons = false;
    bool childrenOption = false;
    bool keepScroll = false;
    // Working flags.
    bool busy = false;
    bool unchecked = false;
    bool menuOpen = false;
    bool keepSelection = false;
    bool answered = false;  // the library had its final answer
    // Whether the library asked for this tree and so waits for its answer
    // (not when the command executor or a page opens it).
    bool answersLibrary = true;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;
    TPDAUIEngineElementMenu* ctmContextMenu = nullptr;
    TPDAUIEngineElementBox* boxButtons = nullptr;
    TPDAUIEngineElement* btnItemButtonTemplate = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;

private:
    using Row = TPDAUIEngineElementListBox::ListBoxItem;
    // Builds the rows of element's children at depth (and of the children that
    // open) in order into out; answers whether one of them is visible.
    bool BuildRows(TElementoGPS* element, int depth, bool shown, const BMString* search, Vector<Row>& out);
    void ApplyPath();
    void UpdateInfo();
    void ShowTitle();
    // Whether the library still has the element (one made outside its data, a
    // track's point, counts while not deleted).
    bool Known(const TElementoGPS* element) const;
    bool Accepts(TElementoGPS* element) const;
    void Send(const char* name, int x = 0, int y = 0);
    void Answer(int ok, TElementoGPS* element, bool& keepOpen);
    void SelectRow(int index);
    void Rebuild();
    void ShowButtons();
    // A clone of the button template for a command, its image and (withPressed)
    // that image's pressed form; placed at an index of the button row.
    TPDAUIEngineElementMenuItem* NewButton(const char* command, const char* image, bool withPressed);
    void PlaceButton(TPDAUIEngineElementMenuItem* button, int at, const char* image);
    void ShowContextMenu(int x, int y);
    void ToggleCheck();
    void ElementSelected();
    void Notice(const char* id);
    TDibIG* IconOf(TElementoGPS* element, bool expanded, bool* folder);
    int depth_ = 0;  // nested ExpandElement calls
};
