#pragma once
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

class TOrbetaAppServices;
class TPDAUIEngineElementSliderBox;
class TUserControlMapScale;
class TUserControlMapStatus;

// The map's scale, or the library's status while it has one, in one place
// ("usercontrol/usercontrolMapScaleOrStatus"): a slider box whose first card is
// the scale and whose second is the status.
class TUserControlMapScaleOrStatus : public TPDAUIEngineElementUserControl {
public:
    explicit TUserControlMapScaleOrStatus(TOrbetaAppServices* app);
    ~TUserControlMapScaleOrStatus() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // As large as its largest card, whichever shows (then the control's own
    // limits): the place it takes does not follow the library's status.
    int GetMinimumWidth(int availableHeight) override;
    int GetMinimumHeight(int availableWidth) override;
    // Refreshes the status and slides to the card it asks for, then paints.
    void Paint(IDC* dc, int x, int y) override;
    bool ShownValue(std::string& value) override;
    // Every kTimerMs while shown: the status read again, and a repaint when
    // the text, the bar or the card it asks for changed.
    void OnTimer(int interval, int now) override;
    // The status is the library's: read again only once its live data moved.
    bool TimerIdle(uint64_t stamp) override;

    static constexpr int kTimerMs = 100;

    TOrbetaAppServices* app;
    TPDAUIEngineElementSliderBox* boxSliderBox = nullptr;
    TUserControlMapScale* usercontrolMapScale = nullptr;
    TUserControlMapStatus* usercontrolMapStatus = nullptr;

private:
    void Update();
    // shown (the box's measure, which follows the card shown) or, when
    // larger, the size around the largest card, within minimum and maximum.
    int AsLargestCard(int shown, int available, bool height, int minimum, int maximum);
    bool ticked_ = false;
    uint64_t tickStamp_ = 0;
};
