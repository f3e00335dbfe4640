/*
 * Cancel handling the key and toolbar pages share, including the question asked before unsaved
 * changes are dropped.
 */
#include "pages/settings/TSettingsPages.h"

#include "display/TOrbetaAppServices.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

bool TSettingsPages::OnCancel(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, bool changed,
                              TPDAUIEngineCommand& command)
{
    if (command.name == "cancel") {
        if (!changed) {
            page.Close(0);
            return true;
        }
        // The advice goes through the page's own OnCommand; both pages shown pass it back to this
        // function, which then shows the question.
        TPDAUIEngineCommand ask(&page, "showCancelAdvice");
        page.OnCommand(ask);
        return true;
    }
    if (command.name == "showCancelAdvice") {
        if (app && page.engine)
            app->ShowMessageBox(page.engine->TranslateText("{E318}"), DString(), kYesNoModeless, 0, nullptr,
                                "showCancelAdviceEnd", nullptr, nullptr, nullptr, nullptr);
        return true;
    }
    if (command.name == "showCancelAdviceEnd") {
        // A nonzero result closes the page; otherwise it stays open with its changes.
        if (command.result)
            page.Close(0);
        return true;
    }
    return false;
}
