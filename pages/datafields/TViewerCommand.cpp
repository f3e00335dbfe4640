/*
 * Reads the map viewer's on, off and enabled state for one command, so that a data field can show
 * it. Checked and Enabled each run State in full and keep one of its two outputs.
 */
#include "pages/datafields/TViewerCommand.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

void TViewerCommand::State(TOrbetaAppServices* app, int command, bool& checked, bool& enabled)
{
    // These are the results reported when there is no app or no viewer; the viewer overwrites them
    // otherwise.
    checked = false, enabled = true;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (!visor)
        return;
    int kind = 0;
    bool visible = true;
    visor->EstadoComanda(command, kind, checked, visible, enabled, nullptr);
}

bool TViewerCommand::Checked(TOrbetaAppServices* app, int command)
{
    bool checked, enabled;
    State(app, command, checked, enabled);
    return checked;
}

bool TViewerCommand::Enabled(TOrbetaAppServices* app, int command)
{
    bool checked, enabled;
    State(app, command, checked, enabled);
    return enabled;
}
