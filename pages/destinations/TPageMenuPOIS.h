#pragma once
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;

// The points of interest of one category around a reference place, nearest
// first ("pageMenuPOIS"). Opened without a category list, it walks the user
// through choosing the reference and then the category.
class TPageMenuPOIS : public TPDAUIEngineElementPage {
public:
    enum { PurposeGoTo = 0, PurposeAnswerLibrary = 1, PurposeReturnPlace = 2, PurposeSelectOnMap = 3,
           PurposeCategoryList = 4 };

    TPageMenuPOIS(TOrbetaAppServices* app, const DString& title, int purpose, const DString& sourceName,
                  const DString& categoryIds);
    ~TPageMenuPOIS() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void Search();
    // The text a place is shown by on the reference button.
    static void GetPOIDisplayName(TOrbetaAppServices* app, const TGeoCode& place, DString& text);

    TOrbetaAppServices* app;
    DString title;
    int purpose;
    DString sourceName;
    DString categoryIds;
    TElementoGPS* categoryRoot = nullptr;  // the library's
    TElementoGPS* category = nullptr;      // the library's
    TGeoCode reference;
    Vector<TGeoCode> results{10, 10};
    VectorP<TElementoGPS> elements{10, 10, false};
    bool pickingFlow = false;
    bool answered = false;
    bool shownOnMap = false;  // purpose 3: a place was shown
    TGeoCode place;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElement* boxBodyHeader = nullptr;
    TPDAUIEngineElement* btnReference = nullptr;
    TPDAUIEngineElement* btnCategory = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblFooter = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnDetails = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    void ChangeCategory();
    void CategoryChosen(TElementoGPS* chosen);
    void ShowReference();
    bool loadedOnce_ = false;
    bool loadRan_ = false;
};
