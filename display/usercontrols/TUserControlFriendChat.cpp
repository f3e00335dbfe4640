/*
 * Looks up the repeater and repeater item by name at load, drops one command by name and ignores
 * item presses, so the chat's content is filled elsewhere.
 */
#include "display/usercontrols/TUserControlFriendChat.h"

#include "display/usercontrols/TUserControlCommon.h"
#include "uiengine/core/TPDAUIEngineCommand.h"

TUserControlFriendChat::TUserControlFriendChat(TOrbetaAppServices* app) : app(app)
{
    tag = "usercontrol/usercontrolFriendChat";
}

void TUserControlFriendChat::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                    TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    rptRepeater = usercontrols::FindRequired<TPDAUIEngineElement>(this, "rptRepeater");
    rpiRepeaterItem = usercontrols::FindRequired<TPDAUIEngineElement>(this, "rpiRepeaterItem");
}

void TUserControlFriendChat::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "loquesea2")
        return;
    // Other commands go straight to TPDAUIEngineElement's handler, not to the user-control base's.
    TPDAUIEngineElement::OnCommand(command);
}

void TUserControlFriendChat::ItemPressed(int, int, int) {}
