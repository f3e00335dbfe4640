#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;

// The skin chooser ("pageMenuSkinManager"): the skins of the skins folder at the
// version the UI engine needs, with their title, description and picture; the
// current one checked. Choosing one loads it and builds the page again in it.
class TPageMenuSkinManager : public TPDAUIEngineElementPage {
public:
    explicit TPageMenuSkinManager(TOrbetaAppServices* app);
    ~TPageMenuSkinManager() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // The rows, from the skins folder.
    void ScanSkins();

    // What a skin says of itself in its "skin.xml".
    struct SkinInfo {
        DString title, description, image, bitmapExtension;
        int version = 0;
    };
    // Reads the text of a "skin.xml" into info; false (info untouched) when the
    // text is no XML the UI engine reads. currentExtension stands for a missing
    // bitmap extension.
    static bool ReadSkinInfo(const DString& text, const DString& currentExtension, SkinInfo& info);

    TOrbetaAppServices* app;
    VectorP<DString> names{10, 10, true};  // the skin of each row
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
};
