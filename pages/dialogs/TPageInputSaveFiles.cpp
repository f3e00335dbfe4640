/*
 * Lists the library's elements that need saving as check boxes, all checked at first and cloned
 * from a hidden template, and saves the checked ones on Yes. The list is filled on the load
 * command, not in OnLoad. When there is nothing to save, the page answers No to itself. Yes and No
 * both end in Finish, which runs kAfterSaveCommand in mode 1 or kQuitCommand in mode 2 and then
 * closes with 1. Cancel closes with 0 and runs nothing.
 */
#include "pages/dialogs/TPageInputSaveFiles.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TDialogPages.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

// hasTitle and hasMessage record whether a text was given at all. An empty string therefore still
// replaces the skin's text, while null keeps it.
TPageInputSaveFiles::TPageInputSaveFiles(TOrbetaAppServices* a, int m, const char* t, const char* msg)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), mode(m), title(t ? t : ""),
      message(msg ? msg : ""), hasTitle(t != nullptr), hasMessage(msg != nullptr)
{
}

void TPageInputSaveFiles::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageInputSaveFiles");
    imgIcon = FindElement("imgIcon", true);
    TDialogPages::DefaultIcon(this, imgIcon, "commonQuestion");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    boxOptions = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxOptions", true));
    chkTemplate = dynamic_cast<TPDAUIEngineElementCheckBox*>(FindElement("chkTemplate", true));
    btnYes = FindElement("btnYes", true);
    btnNo = FindElement("btnNo", true);
    btnCancel = FindElement("btnCancel", true);
    if (chkTemplate)
        chkTemplate->visible = 0;
    if (hasTitle && lblTitle)
        lblTitle->label = title;
    if (hasMessage && lblMessage)
        lblMessage->label = message;
    // Cancel is shown only in save-then-quit mode.
    if (btnCancel)
        btnCancel->visible = mode == ModeSaveThenQuit ? 1 : 0;
}

void TPageInputSaveFiles::Detach()
{
    imgIcon = nullptr;
    lblTitle = nullptr;
    lblMessage = nullptr;
    boxOptions = nullptr;
    chkTemplate = nullptr;
    btnYes = nullptr;
    btnNo = nullptr;
    btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageInputSaveFiles::Finish(bool runCommand)
{
    if (mode < ModeSave || mode > ModeSaveThenQuit)
        return;
    // Mode 0 only closes. Every call in this file passes true for runCommand.
    if (runCommand && app && mode != ModeSave)
        app->ExecuteCommand(mode == ModeSaveThenCommand ? kAfterSaveCommand : kQuitCommand, nullptr, -1, nullptr,
                            nullptr, 0, nullptr, nullptr);
    Close(1);
}

void TPageInputSaveFiles::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TDatos_LumorGPS* data = app ? app->Engine().GetDatos() : nullptr;
    if (n == "load") {
        elements.RemoveAll();
        if (data) {
            // The autosave elements are saved first, and then the elements still to save are
            // listed into elements.
            data->Guarda_Elementos_autoguardar();
            data->GetElemParaGuardar(elements);
        }
        if (boxOptions && chkTemplate) {
            for (int i = 0; i < elements.Count(); ++i) {
                auto* box = dynamic_cast<TPDAUIEngineElementCheckBox*>(chkTemplate->Clone());
                if (!box)
                    break;
                box->label = elements[i]->GetNombre();
                box->onCommand = "optionChecked";
                box->visible = 1;
                // Every box starts checked, so Yes alone saves everything.
                box->checked = true;
                // Boxes are added in element order, so box i belongs to element i; Yes relies on
                // that pairing.
                boxOptions->AddChild(box, nullptr, nullptr);
                if (i == 0 && focusToFirstVisibleElementOnLoad)
                    SetFocus(box, true);
            }
            ReapplyBounds();
            Invalidate();
        }
        // With nothing to save the page acts as if No were pressed, so Finish runs the mode's
        // command or the quit and closes the page.
        if (elements.IsEmpty()) {
            TPDAUIEngineCommand no(this, "no");
            OnCommand(no);
        }
    } else if (n == "optionChecked") {
    } else if (n == "yes") {
        // Saved in every mode; only the closing depends on it (Finish).
        // A box stands at the position of its element among boxOptions' children.
        const int boxes = boxOptions ? boxOptions->children.Count() : 0;
        // Walking from the end lets Remove(i) drop an element without shifting the indices still
        // to come. For example, with three elements and box 1 unchecked, element 2 is kept,
        // element 1 is removed, and box 0 still pairs with element 0. An element with no box is
        // removed too.
        for (int i = elements.Count() - 1; i >= 0; --i) {
            auto* box = i < boxes ? dynamic_cast<TPDAUIEngineElementCheckBox*>(boxOptions->children[i]) : nullptr;
            if (!box || !box->checked)
                elements.Remove(i);
        }
        // What did not save is not thrown away by a quit or the library's
        // command: the library has said why, and the page stays for No or Cancel.
        if (data && !elements.IsEmpty() && !data->Guarda_Elementos(elements, false))
            return;
        // This is reached when everything saved, when nothing was checked, or when there is no
        // library data; in each case the mode's command runs.
        Finish(true);
    } else if (n == "no") {
        Finish(true);
    } else if (n == "cancel") {
        // Cancel closes with 0 without saving or running any command.
        Close(0);
    } else {
        command.handled = 0;
    }
}
