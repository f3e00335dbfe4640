#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// The short notice of input or the screen being locked or unlocked. Its mode
// sets the UI engine's input-blocked and screen-blocked flags and the screen
// power: 0 lock input, 1 lock input and the screen (screen off), 2 tell that
// input is locked, 3 unlock, 4 unlock and turn the screen back on. It closes
// after one second; the flags stay.
class TPageBlocker : public TPDAUIEngineElementPage {
public:
    enum { ModeLock = 0, ModeLockScreen = 1, ModeLocked = 2, ModeUnlock = 3, ModeUnlockScreen = 4 };

    TPageBlocker(TOrbetaAppServices* app, int mode, const char* text, const char* lockedText,
                 const char* unlockedText, const char* fourthText);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // The engine keeps repainting while the notice is on top.
    bool IsAnimating() override { return true; }

    TOrbetaAppServices* app;
    int mode = ModeLock;
    DString text;
    DString lockedText;
    DString unlockedText;
    DString fourthText;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElement* imgLock = nullptr;
    TPDAUIEngineElementLabel* lblText = nullptr;
    TPDAUIEngineElementLabel* lblSubtext = nullptr;
};
