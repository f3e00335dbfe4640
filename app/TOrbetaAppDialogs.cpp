#include "app/TOrbetaAppDialogs.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <typeinfo>

#include "app/TOrbetaApp.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/destinations/TPageMenuHistoric.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageInputComboBox.h"
#include "pages/dialogs/TPageInputOptionsBox.h"
#include "pages/dialogs/TPageLoading.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/menus/TPageContextMenu.h"
#include "pages/menus/TPageListas.h"
#include "pages/pickers/TPageFileOpen.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "pages/properties/TPageProperties.h"
#include "pages/start/TPageMain.h"
#include "pages/viewers/TPageAttachmentViewer.h"
#include "pages/viewers/TPageImageViewer.h"
#include "pages/viewers/TPageTextViewer.h"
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

// Closes with 0 every page of that class on the stack.
template <class Page>
void CloseEvery(TPDAUIEngine* ui)
{
    for (int i = 0; ui && i < ui->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(ui->GetPage(i)))
            page->Close(0);
}

} // namespace

int TOrbetaApp::ShowProgress(TMonitorProc& monitor, const DString& message, const DString& variableMessage,
                             bool& cancel, int mode, int flag)
{
    if (!uiEngine)
        return 0;
    TPDAUIEngineElementPage* top = uiEngine->GetTopPage();
    if (uiEngine->GetPageCount() == 1 && top->pageName.Strcmpi("pageSplash") == 0) {
        bool changed = false;
        if (TPDAUIEngineElement* status = top->FindElement("lblStatus", false)) {
            changed = status->label != message;
            status->label = message;
            status->Invalidate();
        }
        // The library finishes the work on its own thread; the splash only shows
        // that the program is alive, repainted when what it shows changes (a
        // finished load leaves at the first check, unpainted). A quit ends the wait.
        while (!monitor.Terminado() && !uiEngine->quit) {
            if (changed)
                uiEngine->Invalidate(1);
            changed = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    // Read at once: a page may ask for its own box while this one is open.
    const bool forLibrary = libraryAsks;
    libraryAsks = false;
    if (!uiEngine) {
        // Nothing can show it yet: the request is answered as cancelled.
        if (modeless && forLibrary)
            engine.EndMessageBox(TPageMessageBox::AnswerCancel);
        return modeless ? 0 : TPageMessageBox::AnswerCancel;
    }
    TPageMessageBox* box = new TPageMessageBox(this, seconds);
    box->title = title;
    box->message = message;
    box->SetRequestFlags(flags);
    // A page's own question answers that page, never a request the library
    // did not make (which would take the place of one it did).
    if (!forLibrary)
        box->modalFlag = 1;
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
    if (!uiEngine || !element) {
        // Nothing to show it on, or nothing to show: the request is refused.
        if (reply)
            DeliverRefused(*this, *reply);
        engine.EndProperties(element, 0);
        return 0;
    }
    TPageProperties* page = new TPageProperties(this, element, mode);
    page->answersLibrary = true;  // whatever the mode: the library waits for this one
    if (reply)
        page->replyCommand.name = reply->name;
    uiEngine->OpenPage(page);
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
    if (element && (flags & 0x80) && uiEngine) {
        // The tree answers the library itself, once, however it closes.
        auto* page = new TPageArbolDeDatos(this, element,
                                           (flags & 0x10) ? TPageArbolDeDatos::ViewChoose
                                                          : TPageArbolDeDatos::ViewChooseChecked,
                                           types, (flags & 0x1) != 0, title, false);
        page->contextMenuFlags = contextMenuFlags | 0x2;
        if (flags & 0x100)
            page->buttonsShown = false;
        page->childrenOption = (flags & 0x4) != 0;
        if (engine.IsScanningMaps())
            page->scanningNote = true;
        page->keepScroll = (contextMenuFlags & 0x20) != 0;
        uiEngine->OpenPage(page);
        return 0;
    }
    // Every way out gives the library its one final answer.
    engine.EndLists(element, 0, nullptr, keepOpen);
    return 0;
}

int TOrbetaApp::ShowFileOpen(TOpenFileNameLumor& request)
{
    if (!uiEngine || (request.modal && !uiEngine->modalLoopAvailable)) {
        // Nothing can show it, or nothing can wait for it: refused.
        if (request.modal)
            request.result = 0;
        else
            engine.EndFileOpen(0, "", 0);
        return 0;
    }
    TPageFileOpen* page = new TPageFileOpen(this, request);
    if (!request.modal) {
        uiEngine->OpenPage(page);  // the page answers EndFileOpen
        return 0;
    }
    uiEngine->ShowPageModal(page);
    request.result = page->result;
    request.path = page->request.path;
    request.typeIndex = page->request.typeIndex;
    delete page;
    return request.result;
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
    TPageInputComboBox* page = new TPageInputComboBox(this, "", combo);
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
        CloseEvery<TPageImageViewer>(uiEngine);
        ShowInMapPhotoView(*this, "FotoViews", DString(), DString(), 0, false);
        return 0;
    }
    if (kind != 3 && TOrbetaAppDialogs::IsSmallImage(file.c_str()))
        ShowInMapPhotoView(*this, "FotoViews", file, title, kind, kind == 2);
    else if (uiEngine)
        uiEngine->OpenPage(new TPageImageViewer(this, file, title));
    return 0;
}

TPDAUIEngineElementPage* TOrbetaApp::NewTextViewerPage(const DString& title, const DString& text, bool signpost)
{
    return uiEngine ? new TPageTextViewer(this, title, text, signpost) : nullptr;
}

int TOrbetaApp::TextViews(const DString& text, const DString& title, int kind)
{
    if (!uiEngine)
        return 0;
    if (kind < 1) {
        CloseEvery<TPageTextViewer>(uiEngine);
        return 0;
    }
    TPageTextViewer* page = new TPageTextViewer(this, title, text, false);
    if (kind != 4 || !uiEngine->modalLoopAvailable) {
        uiEngine->OpenPage(page);
        return 0;
    }
    const int result = uiEngine->ShowPageModal(page, 0);
    delete page;
    return result;
}

int TOrbetaApp::QueueAttachment(TElementoGPS* element, TStringNomFitx& file, const DString& text, int n)
{
    if (n > 0 && TOrbetaAppDialogs::IsSmallImage(file.c_str())) {
        ShowInMapPhotoView(*this, "QueueAttachment", file, text, 1, false);
        return 0;
    }
    if (n < 1)
        ShowInMapPhotoView(*this, "QueueAttachment", file, text, n, false);
    if (!uiEngine)
        return 0;
    // At most one viewer: an open one takes the attachment (a closing one
    // is already on its way out).
    const intptr_t key = reinterpret_cast<intptr_t>(element);
    bool given = false;
    for (int i = 0; i < uiEngine->GetPageCount(); ++i) {
        auto* viewer = dynamic_cast<TPageAttachmentViewer*>(uiEngine->GetPage(i));
        if (viewer && !viewer->closing) {
            viewer->AddAttachment(key, file, text, n);
            given = true;
        }
    }
    if (given || n < 0)
        return 0;
    TPageAttachmentViewer* viewer = new TPageAttachmentViewer(this);
    uiEngine->OpenPage(viewer);
    viewer->AddAttachment(key, file, text, n);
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

bool TOrbetaApp::ChoosePlace(int source, const DString& title, const TPDAUIEngineCommand& reply)
{
    if (!uiEngine)
        return false;
    // Each picker hands its place back to its opener; the reply carries where
    // the place will be when the picker closes (the page lives until the reply
    // has been handled).
    TPDAUIEngineElementPage* page = nullptr;
    void* data = nullptr;
    auto take = [&](auto* picker) {
        page = picker;
        data = &picker->place;
    };
    switch (source) {
    case 1:
        take(new TPageMenuAddress(this, title, TPageMenuAddress::PurposeReturnPlace));
        break;
    case 2:
        take(new TPageMenuChooseWithMap(this, title, TPageMenuChooseWithMap::PurposeReturnPlace));
        break;
    case 3:
        take(new TPageMenuPOIS(this, title, TPageMenuPOIS::PurposeReturnPlace, DString("/routingmap"), DString()));
        break;
    case 9:
        take(new TPageMenuPOISByName(this, title, TPageMenuPOISByName::PurposeReturnPlace, DString("/routingmap")));
        break;
    case 4:
        take(new TPageMenuHistoric(this, 1));
        break;
    case 8:
        take(new TPageMenuMyDestinations(this, 1));
        break;
    case 7: {
        auto* tree = new TPageArbolDeDatos(this, engine.GetRaizDatos(405), TPageArbolDeDatos::ViewChooseChecked,
                                           nullptr, true, engine.NomComanda(405), false);
        tree->answered = true;  // a page's picker: the library asked nothing
        page = tree;
        data = &tree->chosen;  // a TElementoGPS* set by its "ok"
        break;
    }
    default:
        return false;
    }
    page->replyCommand = reply;
    page->replyCommand.data = reinterpret_cast<intptr_t>(data);
    uiEngine->OpenPage(page);
    return true;
}

TPDAUIEngineElementPage* TOrbetaApp::NewDataTreePage(TElementoGPS* root, int view, const DString& title)
{
    if (!root)
        return nullptr;
    auto* tree = new TPageArbolDeDatos(this, root, view, nullptr, true, title, false);
    tree->answered = true;  // a page's picker: the library asked nothing
    return tree;
}

TElementoGPS* TOrbetaApp::DataTreeChoice(TPDAUIEngineElementPage* closed)
{
    auto* tree = dynamic_cast<TPageArbolDeDatos*>(closed);
    return tree ? tree->chosen : nullptr;
}

TPDAUIEngineElementPage* TOrbetaApp::NewPropertiesPage(TElementoGPS* object, int mode)
{
    return object ? new TPageProperties(this, object, mode) : nullptr;
}

bool TOrbetaApp::PagesShowSameSubject(TPDAUIEngineElementPage* older, TPDAUIEngineElementPage* newer)
{
    if (!older || !newer || typeid(*older) != typeid(*newer))
        return false;
    if (auto* map = dynamic_cast<TPageShowInMap*>(older))
        return map->object == static_cast<TPageShowInMap*>(newer)->object;
    // The object a properties page was opened for, wherever it has walked since.
    if (auto* properties = dynamic_cast<TPageProperties*>(older))
        return properties->start == static_cast<TPageProperties*>(newer)->start;
    return false;
}
