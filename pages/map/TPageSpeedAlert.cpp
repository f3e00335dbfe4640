/*
 * A full-page alert loaded from the "pageSpeedAlert" skin, with its image taken from the program
 * folder. The sign that opened it is held in owner; the destructor clears owner and then tells
 * that sign the page is gone. "close" closes the page with 0.
 */
#include "pages/map/TPageSpeedAlert.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageSpeedAlert::TPageSpeedAlert(TOrbetaAppServices* app)
    : TSpeedAlertPage(app ? app->UIEngine() : nullptr), app(app)
{
}

TPageSpeedAlert::~TPageSpeedAlert()
{
    // owner is cleared before the call, so anything the sign does in AlertPageGone finds no owner
    // left on this page.
    TUserControlMaxVelocity* sign = owner;
    owner = nullptr;
    if (sign)
        sign->AlertPageGone(this);
}

void TPageSpeedAlert::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageSpeedAlert");
    imbImage = FindElement("imbImage", true);
    lblMessage = FindElement("lblMessage", true);
    btnCancel = FindElement("btnCancel", true);
    if (!imbImage || !app)
        return;
    DString path(app->ProgramFolder());
    path << "/symbols/internal/pageSpeedAlertImage.png";
    // The skin's image is kept when the file does not load.
    if (TDibIG* picture = resources.GetImage(path.c_str(), true, false)) {
        imbImage->image = picture;
        imbImage->imageName = path;
    }
}

void TPageSpeedAlert::OnCommand(TPDAUIEngineCommand& command)
{
    // "load" returns without changing handled.
    if (command.name == "load")
        return;
    if (command.name == "close") {
        Close(0);
        return;
    }
    command.handled = 0;
}
