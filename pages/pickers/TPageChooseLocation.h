#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;

// The ways of choosing a place ("pageChooseLocation"): each row opens the page
// of one way, and the place that page gives back is this page's answer. In
// answer mode 1 the library's pending request is answered once, before closing.
class TPageChooseLocation : public TPDAUIEngineElementPage {
public:
    // Each way's value in its row.
    enum Way {
        WayCurrentPosition = 0,
        WayLibraryPlace = 1,
        WayAddress = 2,
        WayMap = 3,
        WayCoordinates = 4,
        WayWaypoint = 5,
        WayBearing = 6,
        WayPOI = 7,
        WayFavourite = 8,
    };

    TPageChooseLocation(TOrbetaAppServices* app, const DString& title, int answerMode, int shortList);
    // A waypoint still being entered goes with the page; a request never
    // answered (the page closed from outside) is answered as refused.
    ~TPageChooseLocation() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    DString title;
    int answerMode;
    int shortList;
    TGeoCode place;
    TElementoGPS* newWaypoint = nullptr;  // owned while set
    bool answered = false;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    void Open(TPDAUIEngineElementPage* page, const char* step);
    void Finish();
    void RunWay(int way);
    void DropWaypoint();
};
