#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TListaGeoCodes;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementRadioButton;
class TPDAUIEngineElementTextBox;

// What the favourites pages share: the library's list (type 0, which also
// holds the itinerary's stops), the filter, the count and saving.
class TMyDestinations {
public:
    // The name a new favourite is given to become Home.
    static constexpr const char* kHomeName = "###HOME";
    static TListaGeoCodes* List(TOrbetaAppServices* app);
    // Whether an entry shows under the filter, given upper-cased (empty shows all).
    static bool Matches(const TGeoCode& entry, const DString& upperFilter);
    // Adds a copy of place named name: as Home for kHomeName (named with the
    // Home text), else at the end. Gives the entry as it was added.
    static TGeoCode Add(TOrbetaAppServices* app, const TGeoCode& place, const DString& name);
    // Saves the list; false with the error shown in the system box.
    static bool Save(TOrbetaAppServices* app);
};

// The favourites chooser ("pageMenuMyDestinations"): pick one, filtered by
// typed text, and go there (purpose 0) or hand it back (1).
class TPageMenuMyDestinations : public TPDAUIEngineElementPage {
public:
    TPageMenuMyDestinations(TOrbetaAppServices* app, int purpose);
    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void FillList(const DString& filter);

    TOrbetaAppServices* app;
    int purpose;
    TGeoCode place;
    TPDAUIEngineElementTextBox* txtFilter = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    Vector<TPDAUIEngineElementListBox::ListBoxItem> spareRows_;  // what a longer fill had
};

// The favourites manager ("pageMenuMyDestinationsManager"): add, rename,
// delete and go to favourites. Purpose 1 adds Home at once.
class TPageMenuMyDestinationsManager : public TPDAUIEngineElementPage {
public:
    TPageMenuMyDestinationsManager(TOrbetaAppServices* app, int purpose);
    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // Rows under the filter; the row of selectPlace (or else of the entry at
    // selectIndex) selected.
    void FillList(const DString& filter, const TGeoCode* selectPlace, int selectIndex);

    TOrbetaAppServices* app;
    int purpose;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementTextBox* txtFilter = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;
    TPDAUIEngineElement* btnAdd = nullptr;
    TPDAUIEngineElement* btnGo = nullptr;
    TPDAUIEngineElement* btnDelete = nullptr;
    TPDAUIEngineElement* btnRename = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    DString FilterText() const;
    int SelectedEntry() const;
    void RefreshButtons();
    void Add();
    TGeoCode renaming_;       // the entry being renamed, as it was
    int deleting_ = -1;       // the row position asked about
    Vector<TPDAUIEngineElementListBox::ListBoxItem> spareRows_;  // what a longer fill had
};

// Naming a new favourite, or making the place Home
// ("pageMenuMyDestinationsManagerNew").
class TPageMenuMyDestinationsManagerNew : public TPDAUIEngineElementPage {
public:
    TPageMenuMyDestinationsManagerNew(TOrbetaAppServices* app, const TGeoCode* place, int purpose);
    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // The name offered for a place: street and number, city; else the city;
    // else its label.
    static DString SuggestedName(const TGeoCode& place);

    TOrbetaAppServices* app;
    int purpose;
    TGeoCode place;
    DString favouriteName;
    TPDAUIEngineElementRadioButton* rdbIsHome = nullptr;
    TPDAUIEngineElementRadioButton* rdbIsOther = nullptr;
    TPDAUIEngineElement* boxName = nullptr;
    TPDAUIEngineElementTextBox* txtName = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    void RefreshButtons();
};
