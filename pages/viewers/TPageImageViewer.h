#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/TStringNomFitx.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementImageZoomeableBox;
class TPDAUIEngineElementLabel;

// One picture file ("pageImageViewer") with zoom, opened at the library's
// request for a photo too big for the map's photo view.
class TPageImageViewer : public TPDAUIEngineElementPage {
public:
    // Pictures are reduced to this side before they are shown.
    enum { MaxSide = 2048 };

    TPageImageViewer(TOrbetaAppServices* app, const TStringNomFitx& file, const DString& title);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // The wheel and double clicks outside the zoom buttons zoom the picture.
    void OnMouseWheel(int x, int y, int delta) override;
    void OnMouseDoubleClick(int x, int y, int a, int b) override;
    // The zoom commands; "cancel" closes with 0.
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TStringNomFitx file;
    DString title;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementImageZoomeableBox* imgImage = nullptr;
    TPDAUIEngineElementLabel* lblZoom = nullptr;
    TPDAUIEngineElement* btnZoomIn = nullptr;
    TPDAUIEngineElement* btnZoomOut = nullptr;
};
