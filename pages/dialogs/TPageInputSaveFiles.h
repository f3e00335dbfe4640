#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TElementoGPS;
class TOrbetaAppServices;
class TPDAUIEngineElementCheckBox;
class TPDAUIEngineElementLabel;

// The library's changed data (tracks, waypoints, routes not yet saved), one
// check box each: Yes saves the checked ones, No saves nothing; in its other
// modes the page then runs a command of the library, or quits the program.
class TPageInputSaveFiles : public TPDAUIEngineElementPage {
public:
    // Modes: save only, save then the library's command 2613, save then quit.
    enum { ModeSave = 0, ModeSaveThenCommand = 1, ModeSaveThenQuit = 2 };
    static const int kAfterSaveCommand = 2613;
    static const int kQuitCommand = 675;

    // title and message may be null (the skin's texts stay).
    TPageInputSaveFiles(TOrbetaAppServices* app, int mode, const char* title, const char* message);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    int mode;
    DString title;
    DString message;
    bool hasTitle;
    bool hasMessage;
    VectorP<TElementoGPS> elements{10, 10, false};
    TPDAUIEngineElement* imgIcon = nullptr;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementBox* boxOptions = nullptr;
    TPDAUIEngineElementCheckBox* chkTemplate = nullptr;
    TPDAUIEngineElement* btnYes = nullptr;
    TPDAUIEngineElement* btnNo = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;

private:
    // The mode's command, then the page closes with 1; a mode it does not know
    // leaves it open.
    void Finish(bool runCommand);
};
