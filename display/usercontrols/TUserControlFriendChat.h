#pragma once
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

class TOrbetaAppServices;

// The friends' chat: a repeater whose items are filled from outside.
class TUserControlFriendChat : public TPDAUIEngineElementUserControl {
public:
    explicit TUserControlFriendChat(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // Swallows "loquesea2"; every other command goes on as any element's.
    void OnCommand(TPDAUIEngineCommand& command) override;
    // A press on an entry of the history; the chat takes no action on it.
    void ItemPressed(int index, int contentY, int screenY) override;

    TOrbetaAppServices* app;
    TPDAUIEngineElement* rptRepeater = nullptr;
    TPDAUIEngineElement* rpiRepeaterItem = nullptr;
};
