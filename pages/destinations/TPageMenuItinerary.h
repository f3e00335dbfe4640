#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TElementoGPS;
class TListaGeoCodes;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementRepeater;

// The itinerary ("pageMenuItinerary"): the library's favourites in stop order,
// each with the distance and time of its leg, refreshed every 2 s. Stops are
// added, removed and moved; "go" drives along them.
class TPageMenuItinerary : public TPDAUIEngineElementPage {
public:
    static constexpr int kRefreshMs = 2000;

    explicit TPageMenuItinerary(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void FillRows(int selectIndex);
    int SelectedIndex() const;
    int RowCount() const;

    TOrbetaAppServices* app;
    int favouritesType = 0;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;  // the stops' count; optional
    TPDAUIEngineElement* btnAdd = nullptr;
    TPDAUIEngineElement* btnRemove = nullptr;
    TPDAUIEngineElement* btnZoom = nullptr;
    TPDAUIEngineElement* btnGo = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElementRepeater* rptRepeater = nullptr;
    TPDAUIEngineElement* rpiRepeaterItem = nullptr;

private:
    TListaGeoCodes* Stops();
    // Saves after an edit: an error is shown, else the rows are filled again.
    void SaveAndFill(int selectIndex);
    void ShowError(const DString& error);
    void RefreshButtons();
    void Move(int from, int to);
    int deleting_ = -1;  // the stop asked about
};
