#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// A title and a text ("pageTextViewer"): plain, or drawn as a signpost.
class TPageTextViewer : public TPDAUIEngineElementPage {
public:
    TPageTextViewer(TOrbetaAppServices* app, const DString& title, const DString& text, bool signpost);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // The wheel scrolls the text.
    void OnMouseWheel(int x, int y, int delta) override;
    // "load": nothing; "cancel": closes with 0; anything else is not handled.
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    DString title;
    DString text;
    unsigned char signpost;
    TPDAUIEngineElement* boxContainer = nullptr;
    TPDAUIEngineElement* lblHeadingTemplate = nullptr;  // optional: a note's headings
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblText = nullptr;
    TPDAUIEngineElement* usercontrolSignpost = nullptr;
};
