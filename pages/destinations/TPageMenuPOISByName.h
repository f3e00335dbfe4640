#pragma once
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TPDAUIEngineElementTextBox;

// What the two name searches share: typing the name on the keyboard limited to
// the letters that can follow, the rows, choosing (through the details page
// when several places share the name) and acting by the purpose.
class TPageMenuPOISNameSearch : public TPDAUIEngineElementPage {
public:
    enum { PurposeGoTo = 0, PurposeAnswerLibrary = 1, PurposeReturnPlace = 2, PurposeSelectOnMap = 3 };

    TPageMenuPOISNameSearch(TOrbetaAppServices* app, const DString& title, int purpose, const DString& sourceName);
    ~TPageMenuPOISNameSearch() override;

    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void Search();
    // The full record of a place found by name.
    static void ResolveGeoCode(TOrbetaAppServices* app, TGeoCode& place);

    TOrbetaAppServices* app;
    DString title;
    int purpose;
    DString sourceName;
    TGeoCode place;
    Vector<TGeoCode> results{10, 10};
    VectorP<TElementoGPS> elements{10, 10, false};
    bool answered = false;
    bool shownOnMap = false;  // purpose 3: a place was shown

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementTextBox* txtName = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblFooter = nullptr;
    TPDAUIEngineElementKeyboardBox* kbbKeyboardBox = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnDetails = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

protected:
    void FindCommon();
    void DisableMovingKeys();
    // The category id a query carries (0: every one).
    virtual int CategoryId() const { return 0; }
    // The place-names page names its places this way on "ok".
    virtual bool PlaceNames() const { return false; }
    void OkEnd(TPDAUIEngineCommand& command);
};

// Points of interest by name within a chosen category, in a chosen country
// ("pageMenuPOISByName").
class TPageMenuPOISByName : public TPageMenuPOISNameSearch {
public:
    TPageMenuPOISByName(TOrbetaAppServices* app, const DString& title, int purpose, const DString& sourceName);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnKeyPress(int character, unsigned char* handled, unsigned char* consumed, int extra) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TElementoGPS* categoryRoot = nullptr;  // the library's
    TElementoGPS* category = nullptr;      // the library's
    bool categoryChosen = false;
    TPDAUIEngineElement* btnCountry = nullptr;
    TPDAUIEngineElement* boxCountry = nullptr;
    TPDAUIEngineElement* btnCategory = nullptr;

protected:
    int CategoryId() const override;

private:
    void CategoryEnd(TElementoGPS* chosen);
};

// The same search in a database of place names, without category or country
// ("pageMenuPOISPlaceNames").
class TPageMenuPOISPlaceNames : public TPageMenuPOISNameSearch {
public:
    using TPageMenuPOISNameSearch::TPageMenuPOISNameSearch;
    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;

protected:
    bool PlaceNames() const override { return true; }
};

// Every place that shares a chosen name, to pick one ("pageMenuPOISByNameDetails").
class TPageMenuPOISByNameDetails : public TPDAUIEngineElementPage {
public:
    TPageMenuPOISByNameDetails(TOrbetaAppServices* app, const TGeoCode& record);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void Search();

    TOrbetaAppServices* app;
    TGeoCode query;
    TGeoCode chosen;
    Vector<TGeoCode> results{10, 10};
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblFooter = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnDetails = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
};
