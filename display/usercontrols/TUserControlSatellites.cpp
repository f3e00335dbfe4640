/*
 * Shows field 330 as the selected frame of the child image list found at load, then lets the base
 * paint draw the children; ShownValue reports the raw field value.
 */
#include "display/usercontrols/TUserControlSatellites.h"

#include "display/usercontrols/TUserControlCommon.h"
#include "uiengine/controls/TPDAUIEngineElementImageList.h"

TUserControlSatellites::TUserControlSatellites(TOrbetaAppServices* app) : app(app)
{
    tag = "usercontrol/usercontrolSatellites";
}

void TUserControlSatellites::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                    TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    imlSatellite = usercontrols::FindRequired<TPDAUIEngineElementImageList>(this, "imlSatellite");
}

void TUserControlSatellites::Paint(IDC* dc, int x, int y)
{
    if (imlSatellite) {
        const int status = usercontrols::FieldAsInteger(app, 330);
        // Negative values select frame 0; all others are passed on as they are.
        imlSatellite->SetSelectedIndex(status < 0 ? 0 : status);
    }
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}

bool TUserControlSatellites::ShownValue(std::string& value)
{
    usercontrols::AppendShown(value, usercontrols::FieldAsInteger(app, 330));
    return true;
}
