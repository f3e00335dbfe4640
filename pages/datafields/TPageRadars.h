#pragma once
#include <vector>

#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;

// The speed-camera warner ("pageRadars"): a fixed set of data fields in the
// skin's slots, and two alternative boxes, the second shown while a speed
// camera is ahead (field 319 non-zero). Repaints every 500 ms.
class TPageRadars : public TPDAUIEngineElementPage {
public:
    static const int kRefreshMs = 500;
    static const int kFields[10];

    explicit TPageRadars(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void Paint(IDC* dc, int x, int y) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The fields a page of that many slots shows, in slot order: the fixed
    // ones, then -1 for each slot left.
    static std::vector<int> SlotFields(int slots);
    // The fields the slots got, in slot order.
    std::vector<int> shown;

    TOrbetaAppServices* app;
    TPDAUIEngineElement* lblTitle = nullptr;
    TPDAUIEngineElement* boxBiestable1 = nullptr;
    TPDAUIEngineElement* boxBiestable2 = nullptr;
    TPDAUIEngineElementBox* boxFieldTemplate[4] = {};
    TPDAUIEngineElementButton* btnOptions = nullptr;
    TPDAUIEngineElementButton* btnQuit = nullptr;
    TPDAUIEngineElementButton* btnMap = nullptr;

private:
    void FillSlots();
};
