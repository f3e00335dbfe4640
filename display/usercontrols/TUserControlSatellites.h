/*
 * Declares the field-330 image-list control: OnLoad fills imlSatellite, and Paint selects a frame
 * only while it is set.
 */
#pragma once
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

class TOrbetaAppServices;
class TPDAUIEngineElementImageList;

// The GPS status (field 330) as a frame of an image list.
class TUserControlSatellites : public TPDAUIEngineElementUserControl {
public:
    explicit TUserControlSatellites(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void Paint(IDC* dc, int x, int y) override;
    bool ShownValue(std::string& value) override;

    TOrbetaAppServices* app;
    // Null until OnLoad finds the child.
    TPDAUIEngineElementImageList* imlSatellite = nullptr;
};
