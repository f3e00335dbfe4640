#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;

// What is known of one place, usually a point of interest, as title/value rows
// beside its symbol ("pageMenuPOIDetail"). It only shows.
class TPageMenuPOIDetail : public TPDAUIEngineElementPage {
public:
    // A value longer than this gets a row of twice its height.
    static constexpr int kLongValue = 25;

    TPageMenuPOIDetail(TOrbetaAppServices* app, const TGeoCode& place, const TGeoCode& reference, bool useReference);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void AddRow(const DString& title, const DString& value);
    // The street row's value: the number first for an address whose source is
    // French, else after the street; a negative number is left out.
    static DString StreetText(const TGeoCode& address);

    TOrbetaAppServices* app;
    TGeoCode place;
    TGeoCode reference;
    bool useReference;
    TPDAUIEngineElement* imgDetail = nullptr;
    TPDAUIEngineElement* boxResult = nullptr;
    TPDAUIEngineElement* boxResultTemplate = nullptr;
};
