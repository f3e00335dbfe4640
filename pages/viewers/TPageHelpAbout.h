#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// The about page ("pageHelpAbout"): the product picture, the version, two
// detail pictures and the licence texts. Any key closes it.
class TPageHelpAbout : public TPDAUIEngineElementPage {
public:
    explicit TPageHelpAbout(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // The picture box takes the largest size of the picture's shape that fits.
    void SetBounds(int left, int top, int width, int height) override;
    void OnKeyUp(int key, unsigned char* handled, int heldTime) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // "v. <version>", then six spaces and the library's extra text when it has one.
    static DString VersionText(const DString& version, const DString& extra);

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblVersion = nullptr;
    TPDAUIEngineElement* boxImage = nullptr;

private:
    void ShowDetail(const char* name);
};
