#pragma once
class TOrbetaAppServices;

// What the map viewer reports of one of its commands (checked: its state is
// on; enabled: it can run now). Without a viewer: unchecked and enabled.
struct TViewerCommand {
    static void State(TOrbetaAppServices* app, int command, bool& checked, bool& enabled);
    static bool Checked(TOrbetaAppServices* app, int command);
    static bool Enabled(TOrbetaAppServices* app, int command);
};
