#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementComboBox;

// The route simulator ("pageRouteSimulator", command 807): a start and an end
// place, each from a source (current position, address, map, points of
// interest, recent places, home, favourites, a waypoint), and "ok" asks the
// library to simulate the drive between them. The page stays open.
class TPageRouteSimulator : public TPDAUIEngineElementPage {
public:
    // The sources in combo order: id, text and image.
    struct Source {
        int id;
        const char* text;
        const char* image;
        bool always;  // else only when the routing-map flag is 1
    };
    static const Source kSources[9];

    explicit TPageRouteSimulator(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The label of a place: its first line (name, home or label) and the
    // street, crossing, number, city and country that it has.
    static DString PlaceText(const TGeoCode& place, const DString& homeText);

    TOrbetaAppServices* app;
    TGeoCode from, to;
    TPDAUIEngineElement* lblTitle = nullptr;
    TPDAUIEngineElementComboBox* cbbFrom = nullptr;
    TPDAUIEngineElementComboBox* cbbTo = nullptr;
    TPDAUIEngineElement* lblFrom = nullptr;
    TPDAUIEngineElement* lblTo = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;

private:
    void RefreshButtons();
    void Chosen(TPDAUIEngineCommand& command, bool fromSide);
    void PickerEnd(TPDAUIEngineCommand& command, bool fromSide, bool waypoint);
    void FillCombo(TPDAUIEngineElementComboBox* combo);
};
