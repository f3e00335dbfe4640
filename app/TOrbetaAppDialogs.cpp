#include "app/TOrbetaAppDialogs.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/TOrbetaApp.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageInputComboBox.h"
#include "pages/dialogs/TPageInputOptionsBox.h"
#include "pages/dialogs/TPageLoading.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageContextMenu.h"
#include "pages/menus/TPageListas.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "pages/start/TPageMain.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

// ---- rules ----

bool TOrbetaAppDialogs::AskRadioLongForm(const DString& message, int optionCount)
{
    return message.Length() > 50 || optionCount > 4;
}

bool TOrbetaAppDialogs::IsSmallImage(const char* path)
{
    int width = 100, height = 100;
    if (!path || !TDibIGformat::Lee_Cabecera_File(path, &width, &height))
        width = height = 100;
    return width < 65 && std::abs(height) < 65;
}

const char* TOrbetaAppDialogs::GeoCodePicker(int flags, const DString& text, int* purpose)
{
    int p = 0;
    const char* page = nullptr;
    if (flags & 0x1) {
        page = "TPageMenuAddress", p = 2;
    } else if (flags & 0x2) {
        page = "TPageMenuPOIS", p = (flags & 0x10) ? 3 : 1;
    } else if (flags & 0x4) {
        page = "TPageChooseLocation", p = 1;
    } else if (!(flags & 0x8)) {
        if (flags & 0x10)
            page = "TPageMenuAddress", p = 5;
    } else if (!(flags & 0x10)) {
        page = "TPageMenuPOISByName", p = 1;
    } else {
        page = text == "Noms de lieux NMX.vmap" ? "TPageMenuPOISPlaceNames" : "TPageMenuPOISByName", p = 3;
    }
    if (purpose)
        *purpose = p;
    return page;
}

// ---- requests ----

namespace {

// A page of a later part of the program: the request is logged and answered
// as that page answers when cancelled.
void NotAvailable(TOrbetaApp& app, const char* request, const std::string& page)
{
    const std::string line = std::string(request) + ": " + page + " is not available";
    app.engine.Log(line.c_str(), false);
}

// The close-command record a cancelled page would deliver to the page beneath.
void DeliverRefused(TOrbetaApp& app, TPDAUIEngineCommand reply)
{
    TPDAUIEngineElementPage* top = app.uiEngine ? app.uiEngine->GetTopPage() : nullptr;
    if (!top || reply.name.IsEmpty())
        return;
    reply.result = 0;
    reply.handled = 1;
    top->OnCommand(reply);
}

// The map page's photo view (a text length below 1 clears it), when the main
// page holds a map page.
void ShowInMapPhotoView(TOrbetaApp& app, const char* request, const DString& image, const DString& text,
                        int textLength, bool speedSign)
{
    TPageMap* map = app.mainPage ? app.mainPage->LiveMapPage() : nullptr;
    if (!map) {
        NotAvailable(app, request, "TPageMap");
        return;
    }
    map->ShowMainPhotoView(image, text, textLength, speedSign);
}

} // namespace

int TOrbetaApp::ShowProgress(TMonitorProc& monitor, const DString& message, const DString& variableMessage,
                             bool& cancel, int mode, int flag)
{
    if (!uiEngine)
        return 0;
    TPDAUIEngineElementPage* top = uiEngine->GetTopPage();
    if (uiEngine->GetPageCount() == 1 && top->pageName.Strcmpi("pageSplash") == 0) {
        if (TPDAUIEngineElement* status = top->FindElement("lblStatus", false)) {
            status->label = message;
            status->Invalidate();
        }
        // The library finishes the work on its own thread; the splash only shows
        // that the program is alive. A quit ends the wait.
        while (!monitor.Terminado() && !uiEngine->quit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            uiEngine->Invalidate(1);
        }
        return 0;
    }
    switch (mode) {
    case ModoProcesoOpen: {
        TPageLoading* page = new TPageLoading(this, false, flag != 0);
        page->monitor = &monitor;
        page->message = message;
        page->title = variableMessage;
        uiEngine->OpenPage(page);
        uiEngine->Invalidate(1);
        break;
    }
    case ModoProcesoRefresh:
        if (TPageLoading* page = dynamic_cast<TPageLoading*>(top))
            page->OnTimer(0, uiEngine->GetTickCount());
        uiEngine->Invalidate(1);
        break;
    case ModoProcesoClose:
        // The page showing this process lets it go wherever it stands: a page
        // opened above it must not leave it reading a finished monitor.
        for (int i = uiEngine->GetPageCount() - 1; i >= 0; --i) {
            TPageLoading* page = dynamic_cast<TPageLoading*>(uiEngine->GetPage(i));
            if (page && page->monitor == &monitor && !page->closing) {
                page->monitor = nullptr;
                page->Close(1);
                break;
            }
        }
        uiEngine->Invalidate(1);
        break;
    case ModoProcesoModal: {
        // Shown modally only where the platform runs a modal loop.
        if (!uiEngine->modalLoopAvailable)
            break;
        TPageLoading* page = new TPageLoading(this, true, flag != 0);
        page->monitor = &monitor;
        page->message = message;
        page->title = variableMessage;
        const int answer = uiEngine->ShowPageModal(page);
        delete page;
        return answer;
    }
    default:
        break;
    }
    return 0;
}

int TOrbetaApp::ShowMessageBox(const DString& message, const DString& title, int flags, int seconds,
                               TCallbackLumor* callback, const char* closeCommand, const char* yesCommand,
                               const char* yesArgument, const char* cancelCommand, const char* cancelArgument)
{
    const bool modeless = (flags & 0x1000) != 0;
    if (!uiEngine) {
        // Nothing can show it yet: the request is answered as cancelled.
        if (modeless)
            engine.EndMessageBox(TPageMessageBox::AnswerCancel);
        return modeless ? 0 : TPageMessageBox::AnswerCancel;
    }
    TPageMessageBox* box = new TPageMessageBox(this, seconds);
    box->title = title;
    box->message = message;
    box->SetRequestFlags(flags);
    if (callback)
        box->callback = *callback;
    const auto text = [](const char* t) { return t ? t : ""; };
    box->replyCommand.name = text(closeCommand);
    box->yesCommand = text(yesCommand);
    box->yesArgument = text(yesArgument);
    box->cancelCommand = text(cancelCommand);
    box->cancelArgument = text(cancelArgument);
    if (modeless) {
        uiEngine->OpenPage(box);
        return 0;
    }
    uiEngine->ShowPageModal(box);
    const int answer = box->resultCode;
    delete box;
    return answer;
}

int TOrbetaApp::ShowProperties(TElementoGPS* element, int mode, TPDAUIEngineCommand* reply)
{
    NotAvailable(*this, "ShowProperties", "TPageProperties");
    if (reply)
        DeliverRefused(*this, *reply);
    else
        engine.EndProperties(element, 0);
    return 0;
}

int TOrbetaApp::ShowLists(TElementoGPS* element, int flags, const TTipoObjetoGPS* types, int contextMenuFlags,
                          const DString& title)
{
    bool keepOpen = false;
    if (element && !(flags & 0x80) && !(flags & 0x40) && uiEngine) {
        // The list answers the library itself, once, however it closes.
        uiEngine->OpenPage(new TPageListas(this, element, 0, flags));
        return 0;
    }
    if (element && (flags & 0x80))
        NotAvailable(*this, "ShowLists", "TPageArbolDeDatos");
    // Every way out gives the library its one final answer.
    engine.EndLists(element, 0, nullptr, keepOpen);
    return 0;
}

int TOrbetaApp::ShowFileOpen(TOpenFileNameLumor& request)
{
    NotAvailable(*this, "ShowFileOpen", "TPageFileOpen");
    if (request.modal) {
        request.result = 0;
        return 0;
    }
    engine.EndFileOpen(0, "", request.typeIndex);
    return 0;
}

int TOrbetaApp::InputGeoCode(const DString& title, const DString& message, const DString& initial, int mode,
                             TPDAUIEngineCommand* reply, int flag)
{
    if (!uiEngine) {
        if (reply)
            DeliverRefused(*this, *reply);
        return 0;
    }
    TPageInputBox* page =
        new TPageInputBox(this, title.c_str(), message.c_str(), initial.c_str(), nullptr, mode, flag != 0, false);
    if (reply)
        page->replyCommand = *reply;
    uiEngine->OpenPage(page);
    return 0;
}

int TOrbetaApp::InputTextForObject(const DString& title, const DString& message, TPDAUIEngineElement* textBox,
                                   int mode, int flag)
{
    // Only a text box can take the text; anything else keeps what it has.
    auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(textBox);
    if (!uiEngine || !box)
        return 0;
    uiEngine->OpenPage(
        new TPageInputBox(this, title.c_str(), message.c_str(), box->value.c_str(), box, mode, true, flag != 0));
    return 0;
}

int TOrbetaApp::InputText(const DString& title, const DString& message, const DString& initial, int mode, int flag)
{
    if (!uiEngine) {
        engine.EndInputText(0, initial.c_str());
        return 0;
    }
    TPageInputBox* page =
        new TPageInputBox(this, title.c_str(), message.c_str(), initial.c_str(), nullptr, mode, true, flag != 0);
    page->answersLibrary = 1;
    uiEngine->OpenPage(page);
    return 0;
}

int TOrbetaApp::AskRadio(const DString& title, const DString& message, Vector<DString>& options, int defaultIndex,
                         int flag)
{
    if (!uiEngine) {
        engine.EndAskRadio(0, 0);
        return 0;
    }
    const bool longForm = TOrbetaAppDialogs::AskRadioLongForm(message, options.Count());
    uiEngine->OpenPage(new TPageInputOptionsBox(this, title.c_str(), message.c_str(), options, defaultIndex, longForm,
                                                flag != 0 ? 1 : 0));
    return 0;
}

int TOrbetaApp::InputComboBox(int value, TPDAUIEngineElement* comboBox)
{
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(comboBox);
    if (!uiEngine || !combo) {
        if (comboBox)
            DeliverRefused(*this, TPDAUIEngineCommand(comboBox, comboBox->onCommand.c_str()));
        return 0;
    }
    const DString title = TDialogPages::LabelFor(combo);
    TPageInputComboBox* page = new TPageInputComboBox(this, title.c_str(), combo);
    page->replyCommand = TPDAUIEngineCommand(combo, combo->onCommand.c_str());
    uiEngine->OpenPage(page);
    return 0;
}

int TOrbetaApp::ShowContextMenu(TPDAUIEngineElement* menu)
{
    if (!menu || !uiEngine)
        return 0;
    TPageContextMenu* page = new TPageContextMenu(this, menu);
    page->replyCommand = TPDAUIEngineCommand(nullptr, menu->GetPopupHideCommand().c_str());
    uiEngine->OpenPage(page);
    return 0;
}

int TOrbetaApp::FotoViews(TStringNomFitx& file, const DString& title, int kind)
{
    if (kind == 0) {
        // No image viewer can be open: only the map's photo view to clear.
        ShowInMapPhotoView(*this, "FotoViews", DString(), DString(), 0, false);
        return 0;
    }
    if (kind != 3 && TOrbetaAppDialogs::IsSmallImage(file.c_str()))
        ShowInMapPhotoView(*this, "FotoViews", file, title, kind, kind == 2);
    else
        NotAvailable(*this, "FotoViews", "TPageImageViewer");
    return 0;
}

int TOrbetaApp::TextViews(const DString& text, const DString& title, int kind)
{
    // Below 1 closes the text viewers: none can be open.
    if (kind >= 1)
        NotAvailable(*this, "TextViews", "TPageTextViewer");
    return 0;
}

int TOrbetaApp::QueueAttachment(TElementoGPS* element, TStringNomFitx& file, const DString& text, int n)
{
    if (n > 0 && TOrbetaAppDialogs::IsSmallImage(file.c_str())) {
        ShowInMapPhotoView(*this, "QueueAttachment", file, text, 1, false);
        return 0;
    }
    if (n < 1)
        ShowInMapPhotoView(*this, "QueueAttachment", file, text, n, false);
    // No attachment viewer can be open to take it; a negative n wants none opened.
    if (n >= 0)
        NotAvailable(*this, "QueueAttachment", "TPageAttachmentViewer");
    return 0;
}

int TOrbetaApp::AskGeoCode(const DString& title, int flags, const DString& text)
{
    int purpose = 0;
    const char* which = TOrbetaAppDialogs::GeoCodePicker(flags, text, &purpose);
    if (!which || !uiEngine) {
        // Flags that select no picker, or nothing to show one: refused.
        engine.EndAskGeoCode(0);
        return 0;
    }
    const std::string page = which;
    TPDAUIEngineElementPage* picker = nullptr;
    if (page == "TPageMenuAddress")
        picker = new TPageMenuAddress(this, title, purpose);
    else if (page == "TPageMenuPOIS")
        picker = new TPageMenuPOIS(this, title, purpose, text, DString());
    else if (page == "TPageChooseLocation")
        picker = new TPageChooseLocation(this, title, 1, 0);
    else if (page == "TPageMenuPOISPlaceNames")
        picker = new TPageMenuPOISPlaceNames(this, title, purpose, text);
    else
        picker = new TPageMenuPOISByName(this, title, purpose, text);
    // The pickers answer the library themselves, once (EndAskGeoCode).
    uiEngine->OpenPage(picker);
    return 0;
}
