/*
 * Declares two pages that host the map gadget: TPageShowInMap for one given object and
 * TPageWhereIAm for the current position. Each keeps pointers to elements found by name in its
 * loaded layout; these are null before OnLoad and again after Detach. TPageShowInMap also holds
 * the command list that its context menu's items point into, and a flag for the one extra
 * show-object run on the first paint.
 */
#pragma once
#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TElementoGPS;
class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementMenu;

// The map centred on one library object ("pageShowInMap", commands 123, 157
// and 185): zoom, the map's context menu, and confirm or leave.
class TPageShowInMap : public TPDAUIEngineElementPage {
public:
    // object is passed to the viewer on load and on the first paint, and to the properties end on
    // "gotoMap" or cancel.
    TPageShowInMap(TOrbetaAppServices* app, TElementoGPS* object);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void Paint(IDC* dc, int x, int y) override;
    void OnMouseWheel(int x, int y, int delta) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TElementoGPS* object;
    TPDAUIEngineElementBox* boxGadgetVisor2D = nullptr;
    TPDAUIEngineElementButton* btnZoomIn = nullptr;
    TPDAUIEngineElementButton* btnZoomOut = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    TPDAUIEngineElementMenu* ctmContextMenu = nullptr;
    TPDAUIEngineElement* gadget = nullptr;  // the page's tree owns it
    // The entries the context menu's items point at through userData; it is cleared and refilled
    // only after those items are removed.
    TVectorComandas contextMenuCommands;
    // Cleared by the first Paint once it has shown the object again.
    bool firstPaint = true;

private:
    void RunOnViewer(int command, TElementoGPS* on);
    void PointerMode(int mode, int value);
};

// The current address beside the map ("pageWhereIAm", command 188).
class TPageWhereIAm : public TPDAUIEngineElementPage {
public:
    explicit TPageWhereIAm(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TPDAUIEngineElementBox* boxVisor2D = nullptr;
    TPDAUIEngineElement* lblCurrentAddress = nullptr;
    TPDAUIEngineElement* lblCoordinates = nullptr;
    TPDAUIEngineElement* gadget = nullptr;
};
