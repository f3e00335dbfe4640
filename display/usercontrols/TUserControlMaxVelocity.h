#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TUserControlMaxVelocity;

// The over-speed alert page as the sign drives it. The application makes it (the
// page itself lives with the map's pages); the sign and the page forget each
// other through these members.
class TSpeedAlertPage : public TPDAUIEngineElementPage {
public:
    using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
    // The sign that opened the page; it clears this when it lets go first.
    TUserControlMaxVelocity* owner = nullptr;
    // Set by the owner when it hands the page to the engine.
    bool opened = false;
};

// The speed-limit sign. In alert mode 4 it opens the over-speed alert page
// while the speed is above the limit and closes it when the speed is back
// under; in modes 2 and 3 the sign takes its skin's disabled (alert) look.
class TUserControlMaxVelocity : public TPDAUIEngineElementUserControl {
public:
    explicit TUserControlMaxVelocity(TOrbetaAppServices* app);
    // Closes the alert page it opened, or deletes the one it has not opened yet.
    ~TUserControlMaxVelocity() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void Paint(IDC* dc, int x, int y) override;
    // The box's layout, then each sign label narrowed to the largest square
    // centred where it was placed: a sign keeps its round shape in any slot.
    void SetBounds(int left, int top, int width, int height) override;
    bool ShownValue(std::string& value) override;
    void OnTimer(int interval, int now) override;
    // Nothing while the sign is not shown.
    TPDAUIEngineElement* HitTest(int x, int y) override;

    // Reads the limit and the speed into the labels and the flags; creates the
    // alert page when one is due.
    void UpdateValue();
    // The alert page tells the control that it is going (closed by the user or
    // deleted by anyone but this control): the control forgets it and opens no
    // other until the speed has dropped under the limit.
    void AlertPageGone(TSpeedAlertPage* page);

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblMaxVelocityValue = nullptr;
    TPDAUIEngineElementLabel* lblMaxVelocityBigValue = nullptr;
    TSpeedAlertPage* alertPage = nullptr;  // owned until opened; then the engine's
    int limitField = 99;
    bool shown = false;
    bool overSpeed = false;
    // The user closed the alert while the speed was still over the limit.
    bool alertDismissed = false;

private:
    // Lets go of the alert page: it will not call back.
    void ReleaseAlert();
    // Each shown sign label as the largest square in the middle of its place.
    void KeepSignsSquare();
};
