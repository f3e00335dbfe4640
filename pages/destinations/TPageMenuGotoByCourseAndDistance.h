#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementTextBox;

// A destination from a bearing in whole degrees and a distance in metres, from
// the current position or from the end of the route on the map
// ("pageMenuGotoByCourseAndDistance"). Purpose 0 goes there, 1 hands it back.
class TPageMenuGotoByCourseAndDistance : public TPDAUIEngineElementPage {
public:
    TPageMenuGotoByCourseAndDistance(TOrbetaAppServices* app, int purpose);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Whether a bearing and a distance as typed make a destination.
    static bool Valid(int bearing, int distance) { return distance >= 1 && bearing >= 0 && bearing <= 359; }
    // Where the destination is measured from: the end of the route on the map,
    // else the current position; false when there is neither.
    bool Start(TGeoCode& start) const;

    TOrbetaAppServices* app;
    int purpose;
    TGeoCode place;
    TPDAUIEngineElementTextBox* txtBearing = nullptr;
    TPDAUIEngineElementTextBox* txtDistance = nullptr;
    TPDAUIEngineElement* btnSetCurrentBearing = nullptr;
    TPDAUIEngineElement* btnSetBearingByMap = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    int Bearing() const;
    int Distance() const;
    void Refresh();
    void SetBearing(const DString& text);
};
