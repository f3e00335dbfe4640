#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TGadgetVisor2D;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// A place picked by tapping the map ("pageMenuChooseWithMap"), shown by its
// street under the map; "ok" acts by the purpose. Purpose 3 takes a bearing
// from the map instead of a place.
class TPageMenuChooseWithMap : public TPDAUIEngineElementPage {
public:
    enum { PurposeGoTo = 0, PurposeSetHome = 1, PurposeReturnPlace = 2, PurposeBearing = 3 };
    static const int kCursorCommand = 130;

    TPageMenuChooseWithMap(TOrbetaAppServices* app, const DString& title, int purpose);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void Paint(IDC* dc, int x, int y) override;
    void OnMouseWheel(int x, int y, int delta) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Whether the map cursor (command 130) is on, as the viewer reports it.
    static bool IsMapCursorActive(TOrbetaAppServices* app);

    TOrbetaAppServices* app;
    DString title;
    int purpose;
    TGeoCode place;
    int bearing = 0;
    TPDAUIEngineElement* boxGadgetVisor2D = nullptr;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblPosition = nullptr;
    TPDAUIEngineElement* btnZoomIn = nullptr;
    TPDAUIEngineElement* btnZoomOut = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TGadgetVisor2D* gadget = nullptr;  // the page's tree owns it

private:
    void CoordSelected();
    void Finish(int result);
    void ToggleCursor();
};
