#pragma once

class TOrbetaAppServices;
class TPDAUIEngineCommand;
class TPDAUIEngineElementPage;

// What the key and toolbar assignment pages share.
class TSettingsPages {
public:
    // Message-box flags: an information box that does not wait, a yes/no
    // question that does not wait.
    enum { kInformationModeless = 0x1000, kYesNoModeless = 0x1004 };

    // "cancel" closes the page with 0, or with changes first runs
    // "showCancelAdvice", which asks whether to drop them ("{E318}");
    // "showCancelAdviceEnd" closes the page with 0 on yes. False for any other
    // command.
    static bool OnCancel(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, bool changed,
                         TPDAUIEngineCommand& command);
};
