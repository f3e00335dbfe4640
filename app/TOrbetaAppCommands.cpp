/*
 * Turns command text into executed commands. Commands travel as a prefix followed by a decimal id
 * and an optional comma and argument, built by MakeCommandString and read by ParseCommandString.
 * The UI engine's command callback runs those through TOrbetaApp::ExecuteCommand and handles the
 * few named commands that the library callbacks post. ExecuteCommand builds a short-lived
 * TOrbetaAppExecutor for each call. Its switch opens pages and message boxes, calls the library,
 * and sends the caller's reply record back to the page that should see it. Any id the switch does
 * not know goes to the library's viewer.
 */
#include "app/TOrbetaAppCommands.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/TOrbetaApp.h"
#include "pages/start/TPageMain.h"
#include "display/SkinTextFile.h"
#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "pages/datafields/TPagePolivalentData.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "pages/datafields/TPageRouteSimulator.h"
#include "pages/datafields/TPageSatellites.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/datafields/TPolivalentLayout.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageTrackGraph.h"
#include "pages/map/TPageVolume.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/menus/TPageListas.h"
#include "pages/menus/TPageMenu.h"
#include "pages/menus/TPageMenuSkinManager.h"
#include "pages/properties/TPageProperties.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/dialogs/TPageBatteryLow.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "pages/dialogs/TPageLoginPasswordInputBox.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/destinations/TPageMenuGotoByCourseAndDistance.h"
#include "pages/destinations/TPageMenuHistoric.h"
#include "pages/destinations/TPageMenuItinerary.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/settings/TPageKeysSelector.h"
#include "pages/settings/TPageToolbarButtonsSelector.h"
#include "pages/viewers/TPageHelpAbout.h"
#include "pages/viewers/TPageUIEngineStatus.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

// ---- texts and rules ----

bool TOrbetaAppCommands::ParseCommandString(const char* text, int* id, DString* argument)
{
    // strnlen stops at the prefix length, so a shorter string compares unequal without reading
    // past its end.
    if (!text || std::string(text, strnlen(text, kPrefixLength)) != kPrefix)
        return false;
    const char* rest = text + kPrefixLength;
    const char* comma = rest;
    // The id ends at the first comma or at the end of the text. Later commas belong to the
    // argument.
    while (*comma && *comma != ',')
        ++comma;
    // The number: optional sign and decimal digits, nothing else, in the int range.
    long long value = 0;
    const char* p = rest;
    bool negative = false;
    if (p < comma && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    // An empty id, the prefix followed directly by a comma or the end, is not a number.
    bool number = p < comma;
    for (; p < comma && number; ++p) {
        if (*p < '0' || *p > '9')
            number = false;
        else if ((value = value * 10 + (*p - '0')) > (long long)INT_MAX + 1)
            number = false;
    }
    if (negative)
        value = -value;
    // A bad id such as "12a" becomes 0, but the text still counts as a command, so callers see id
    // 0.
    if (!number || value > INT_MAX || value < INT_MIN)
        value = 0;
    if (id)
        *id = (int)value;
    if (argument)
        *argument = *comma ? DString(comma + 1) : DString();
    return true;
}

DString TOrbetaAppCommands::MakeCommandString(int id, const char* text)
{
    DString s(kPrefix);
    s << id;
    // An empty text adds no comma, so a null text and "" both parse back to an empty argument.
    if (text && *text)
        s << "," << text;
    return s;
}

bool TOrbetaAppCommands::RunsWhileInputBlocked(int id)
{
    // Only these ids pass FuncUICommandCallBack while input is blocked; every other prefixed
    // command is dropped there.
    return id == 548 || id == 549 || id == 551 || id == 577 || id == 3221;
}

bool TOrbetaAppCommands::RemoveDataField(DString& layout, int field)
{
    std::string text = layout.c_str();
    // On failure the layout string is left untouched.
    if (!TPolivalentLayout::RemoveField(text, field))
        return false;
    layout = text.c_str();
    return true;
}

DString TOrbetaAppCommands::FormatOneString(const char* format, const char* argument)
{
    DString out;
    if (!format)
        return out;
    // Only the first "%s" is replaced, and any other % sequence is copied as it is. Example:
    // "Saved %s." with "Track 1" gives "Saved Track 1.". A null argument inserts nothing.
    const char* at = std::strstr(format, "%s");
    if (!at)
        return DString(format);
    out.Append(format, (int)(at - format));
    out << (argument ? argument : "") << (at + 2);
    return out;
}

DString TOrbetaAppCommands::FreeScreenshotPath(const char* folder)
{
    if (!folder || !*folder)
        return DString();
    std::string base = folder;
    // A separator is added only when missing. Example: "D:\Shots" gives
    // "D:\Shots/screenshot-1.png".
    if (base.back() != '/' && base.back() != '\\')
        base += "/";
    // The first free name counting up from 1. If all 99999 names exist, the result is empty, as it
    // is for an empty folder.
    for (int n = 1; n < 100000; ++n) {
        const std::string path = base + "screenshot-" + std::to_string(n) + ".png";
        if (!TFitxUtils::Verifica_Existencia_Archivo(path.c_str()))
            return DString(path.c_str());
    }
    return DString();
}

// ---- the UI-command callback ----

void TOrbetaAppCommands::FuncUICommandCallBack(void* user, const char* command, const char* second, int value, uint8_t* handled,
                                               intptr_t data)
{
    // user is the application stored as the UI engine's callback user data.
    TOrbetaApp* app = static_cast<TOrbetaApp*>(user);
    if (!app || !command)
        return;
    int id = 0;
    DString argument;
    // Anything without the command prefix must be one of the named commands posted by the library
    // callbacks or a captured-image notice.
    if (!TOrbetaAppCommands::ParseCommandString(command, &id, &argument)) {
        const std::string name = command;
        TPDAUIEngine* ui = app->uiEngine;
        if (name == "lumorEngine_datosModificados") {
            // The element pointer was posted as the command's integer data and comes back
            // unchanged, possibly null.
            app->BroadcastDataModified(reinterpret_cast<TElementoGPS*>(data));
        } else if (name == "lumorEngine_loadGraphData") {
            app->LoadGraphData();
        } else if (name == "lumorEngine_closePagesUntilFirst") {
            if (ui)
                ui->ClosePagesUntilFirst();
        } else if (name == "lumorEngine_closeLastPage") {
            if (ui)
                ui->CloseLastPage();
        } else if (name.compare(0, TOrbetaAppCommands::kCapturedImagePrefixLength,
                                TOrbetaAppCommands::kCapturedImagePrefix) == 0) {
            // The text after the captured-image prefix goes to the viewer's image picker. Without
            // a viewer the notice is dropped but still counts as handled.
            if (app->engine.visor)
                app->engine.visor->EndImagePicker(command + TOrbetaAppCommands::kCapturedImagePrefixLength);
        } else if (handled) {
            *handled = 0;
        }
        return;
    }
    // A reply command passed with its argument apart (a box's yes command and
    // yes argument) carries it in the second text.
    if (argument.IsEmpty() && second && *second && !std::strchr(command, ','))
        argument = second;
    // A blocked command returns without touching handled.
    if (app->uiEngine && app->uiEngine->inputBlocked && !TOrbetaAppCommands::RunsWhileInputBlocked(id))
        return;
    // value goes in as the number. There is no reply record, so nothing answers the sender.
    app->ExecuteCommand(id, nullptr, value, argument.c_str(), nullptr, 0, nullptr, nullptr);
    if (handled)
        *handled = 1;
}

// ---- posting and broadcasts ----

void TOrbetaApp::PostEngineCommand(int id, const char* text)
{
    // ExecuteCommand runs only when FuncUICommandCallBack parses the posted text back, not during
    // this call.
    if (!uiEngine)
        return;
    const DString name = TOrbetaAppCommands::MakeCommandString(id, text);
    uiEngine->PostCommand(TPDAUIEngineCommand(nullptr, name.c_str()));
}

DString TOrbetaApp::KeyboardViews(const wchar_t* views)
{
    DString layouts, one;
    // A null views pointer gives an empty result. Each UTF-16 unit is converted on its own.
    for (const wchar_t* c = views; c && *c; ++c) {
        one.Lee_Unicode((unsigned int)*c);
        layouts << one;
    }
    return layouts;
}

void TOrbetaApp::BroadcastDataModified(TElementoGPS* element)
{
    if (!uiEngine)
        return;
    uint8_t& busy = TOrbetaAppServices::BroadcastInProgress(*uiEngine);
    // The in-progress flag stays set for the whole loop and is cleared only after the last page.
    busy = 1;
    // The keyboard layouts are refreshed before any page hears of the change, so pages that
    // rebuild keyboards see the current country.
    if (const wchar_t* views = engine.GetCountryKeyboard())
        uiEngine->keyboardLayouts = KeyboardViews(views);
    // By index, bounds read again each turn: a page may close or open pages.
    for (int i = 0; i < uiEngine->GetPageCount(); ++i) {
        TPDAUIEngineCommand c(nullptr, "lumorEngine_datosModificados", reinterpret_cast<intptr_t>(element));
        if (TPDAUIEngineElementPage* page = uiEngine->GetPage(i))
            page->OnCommand(c);
    }
    busy = 0;
}

void TOrbetaApp::LoadGraphData()
{
    if (!uiEngine)
        return;
    // Only pages with one of these names (case-insensitive) reload. The inner loop stops at the
    // first match, so a page is told once.
    static const char* const kGraphPages[] = {"pageMain", "pageMap", "pageCharts", "pagePolivalentData",
                                              "pageTrackGraph"};
    for (int i = 0; i < uiEngine->GetPageCount(); ++i) {
        TPDAUIEngineElementPage* page = uiEngine->GetPage(i);
        if (!page)
            continue;
        for (const char* name : kGraphPages) {
            if (page->pageName.Strcmpi(name) == 0) {
                TPDAUIEngineCommand c(nullptr, "lumorEngine_loadGraphData");
                page->OnCommand(c);
                break;
            }
        }
    }
}

// ---- the executor ----

namespace {

// The executor's rows and what they share, kept out of the application's
// declaration.
struct TOrbetaAppExecutor {
    // References to the application and UI engine; the executor lives only for one ExecuteCommand
    // call.
    TOrbetaApp& app;
    TPDAUIEngine& ui;
    // The caller's reply record, or null.
    TPDAUIEngineCommand* reply = nullptr;

    TVisor_LumorGPSPocket* Visor() const { return app.engine.visor; }
    TConfig* Config() const { return app.engine.config; }
    // Translates "{...}" text ids through the UI engine's language tables.
    DString Tr(const char* text) const { return ui.TranslateText(text); }

    // The library's side of a command: the viewer runs it on its current object.
    bool RunOnViewer(int id, const char* text)
    {
        TVisor_LumorGPSPocket* v = Visor();
        // Runs on the viewer's current object. Without a viewer, or on a zero answer, the result
        // is false.
        return v && v->EjecutaComanda(v->current, 0, text, id) != 0;
    }

    // The reply goes where its source will see it: the source itself when on top;
    // for a source lower in the stack, the page just above it (at once when that
    // page has a close-command of its own, else when that page closes); any
    // other source, the top page.
    void Reply(TPDAUIEngineCommand* reply, bool result)
    {
        // Null reply: nobody waits, so nothing is sent.
        if (!reply)
            return;
        TPDAUIEngineElementPage* top = ui.GetTopPage();
        if (!top)
            return;
        TPDAUIEngineElementPage* source = dynamic_cast<TPDAUIEngineElementPage*>(reply->target);
        // reply->target may point to an element that is not a page, or be null; only a page on the
        // stack is treated as the source.
        if (source && source == top) {
            reply->result = result ? 1 : 0;
            top->OnCommand(*reply);
            return;
        }
        if (source && ui.IsOnStack(source)) {
            // The search always ends, because IsOnStack has just confirmed the source is in the
            // stack.
            int index = 0;
            while (ui.GetPage(index) != source)
                ++index;
            // The source is not the top page, so a page always exists at index+1.
            TPDAUIEngineElementPage* above = ui.GetPage(index + 1);
            if (!above->replyCommand.name.IsEmpty()) {
                reply->result = result ? 1 : 0;
                above->OnCommand(*reply);
            } else {
                // The page above keeps its own copy, retargeted to itself; the caller's record is
                // not referenced afterwards.
                above->replyCommand = *reply;
                above->replyCommand.target = above;
            }
            return;
        }
        // Reached when the source is null or has left the stack; the top page gets the answer.
        reply->result = result ? 1 : 0;
        top->OnCommand(*reply);
    }

    // A page of a later part of the program: the command is refused as that page
    // would refuse it, and the log says so.
    bool NotAvailable(int id, const char* pageClass, TPDAUIEngineCommand* reply)
    {
        std::string line = "command " + std::to_string(id) + ": " + pageClass + " is not available";
        app.engine.Log(line.c_str(), false);
        Reply(reply, false);
        return false;
    }

    TPageMessageBox* Box(int type, const DString& title, const DString& text, int seconds = 0)
    {
        // The box is only created here; the caller opens it, usually through Open. seconds 0 is
        // the default.
        TPageMessageBox* box = new TPageMessageBox(&app, seconds);
        box->type = type;
        box->title = title;
        box->message = text;
        return box;
    }
    // A page opened for a command carries the caller's reply record, so that the
    // answer reaches the caller when the box closes; closeName replaces its name.
    void Open(TPDAUIEngineElementPage* box, const char* closeName = nullptr)
    {
        // The caller's record is copied first, so a closeName keeps its target and values and
        // changes only the name.
        if (reply)
            box->replyCommand = *reply;
        if (closeName)
            box->replyCommand.name = closeName;
        ui.OpenPage(box);
    }

    // Pages the executor opens itself: the library asked for none of them and
    // waits for no answer when they close.
    template <class Page>
    static Page* Unasked(Page* page)
    {
        // Clearing answersLibrary keeps the page's closing from answering a library request that
        // was never made.
        page->answersLibrary = false;
        return page;
    }

    // A page opened for a command carries a copy of the caller's reply record;
    // it goes above the others (a parent would embed it).
    void OpenPage(TPDAUIEngineElementPage* page)
    {
        if (reply)
            page->replyCommand = *reply;
        ui.OpenPage(page);
    }

    // The map on one object, shown modally; the page's result is the answer.
    bool ShowInMap(TElementoGPS* object)
    {
        TPageShowInMap* page = new TPageShowInMap(&app, object);
        // The page is deleted right after ShowPageModal returns, and a non-zero page result
        // becomes the command's answer.
        const bool result = ui.ShowPageModal(page, true) != 0;
        delete page;
        Reply(reply, result);
        return result;
    }

    // The map-loading failure: the library's map text 105.
    bool NoMap(int type)
    {
        // Always returns false, so each caller can return NoMap's value as its own result.
        Open(Box(type, DString(), app.engine.Get_Idioma_Movingmap(105)));
        return false;
    }

    // Asks whether to set a home place; yes runs 367.
    void NoHomeQuestion()
    {
        TPageMessageBox* box = Box(TPageMessageBox::TypeYesNo, DString(), app.engine.Get_Idioma_Movingmap(202));
        // Yes runs 367, which opens the destinations manager in mode 1.
        box->commandNumber = 367;
        Open(box);
    }

    // A yes/no box whose yes posts the same command again with "force".
    void ForceQuestion(int id, const DString& text)
    {
        TPageMessageBox* box = Box(TPageMessageBox::TypeYesNo, app.engine.Get_Idioma_GPS(1), text);
        // The yes text has no comma. FuncUICommandCallBack therefore takes "force" from the second
        // text and runs the same id again, this time past the question.
        box->yesCommand = TOrbetaAppCommands::MakeCommandString(id, nullptr);
        box->yesArgument = "force";
        Open(box);
    }

    void Alarm()
    {
        // Wakes the device through the library before the sound plays.
        app.engine.WakeUpClick();
        ui.PlaySound("soundMessageBox");
    }

    bool MenuRoute(int id)
    {
        const int count = ui.GetPageCount();
        TPDAUIEngineElementPage* top = ui.GetTopPage();
        // Only with the main page alone on the stack does the menu open; id 12 opens it with -1,
        // any other id passes itself.
        if (count == 1 && dynamic_cast<TPageMain*>(top)) {
            OpenPage(new TPageMenu(&app, id == 12 ? -1 : id));
        } else if (count > 1 && dynamic_cast<TPageShowInMap*>(top)) {
            // The menu key confirms the place shown.
            TPDAUIEngineCommand ok(top, "ok");
            top->OnCommand(ok);
        } else if (top) {
            unsigned char handled = 1;
            // With neither case, the top page shows its context menu as if pressed at 0,0.
            top->OnContextMenu(0, 0, &handled);
        }
        // Always true, whatever was on top.
        return true;
    }

    bool Screenshot()
    {
        TConfig* c = Config();
        std::string folders = c ? c->folders.c_str() : "";
        // Only the first of the ';'-separated folders is used: "D:/A;D:/B" gives "D:/A". Without
        // ';' the whole text stays.
        folders = folders.substr(0, folders.find(';'));
        DString path = TOrbetaAppCommands::FreeScreenshotPath(folders.c_str());
        // A failed save empties the path. The viewer's notice then still runs, with an empty path.
        if (path.IsEmpty() || !ui.SaveScreenshot(path.c_str()))
            path.Empty();
        if (c && c->screenshotNotify)
            RunOnViewer(205, path.c_str());
        // A saved shot shows a message box that has a 1-second time limit.
        if (!path.IsEmpty())
            Open(Box(TPageMessageBox::TypeInformation, DString(), Tr("{R209}"), 1));
        return !path.IsEmpty();
    }

    void RemoveField(int field)
    {
        std::string text = TPolivalentLayout::Read(app.engine);
        // The layout is written back only when a field was removed.
        if (TPolivalentLayout::RemoveField(text, field))
            TPolivalentLayout::Write(app, text);
    }

    // Route-dependent themes follow the routing profile commands.
    bool LibraryRoute(int id, TPDAUIEngineCommand* reply, const char* text)
    {
        TConfig* c = Config();
        const bool profile = id == 2506 || id == 2507 || id == 2510 || id == 2511;
        const DString themesBefore = c ? c->routeThemes.GetValor() : DString();
        // Only 2507 first runs 276, which reloads through the viewer behind a wait box, and only
        // when the routing mode is not 3 and the alternative theme is on.
        if (profile && c && c->rtngMode != 3 && c->alternativeTheme && id == 2507)
            app.ExecuteCommand(276, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
        const bool result = RunOnViewer(id, text);
        // The route themes are compared before and after the library ran. Any change re-applies
        // the skin theme through 169.
        if (profile && c && c->routeThemes.GetValor() != themesBefore)
            app.ExecuteCommand(169, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
        Reply(reply, result);
        return result;
    }

    bool Execute(int id, TPDAUIEngineCommand* reply, int number, const char* text, const char* extra, int value,
                 TPDAUIEngineElementPage* parent, const char* text3);
};

} // namespace

bool TOrbetaApp::ExecuteCommand(int id, TPDAUIEngineCommand* reply, int number, const char* text, const char* extra,
                                int value, TPDAUIEngineElementPage* parent, const char* text3)
{
    // There is no UI engine before Init's engine is set, so commands fail quietly.
    if (!uiEngine)
        return false;
    // The viewer's pre-command hook can veto any command before the executor sees it.
    if (engine.visor && !engine.visor->PreCommandLog(id, text))
        return false;
    TOrbetaAppExecutor executor{*this, *uiEngine, reply};
    return executor.Execute(id, reply, number, text, extra, value, parent, text3);
}

bool TOrbetaApp::ExecuteBlockerCommand(int id, const char* text, const char* locked, const char* unlocked,
                                       const char* fourth)
{
    // The previous text is restored afterwards, so a nested blocker command leaves the outer one's
    // text as it was.
    const DString kept = blockerUnlockedText;
    blockerUnlockedText = unlocked ? unlocked : "";
    const bool result = ExecuteCommand(id, nullptr, 0, text, locked, 0, nullptr, fourth);
    blockerUnlockedText = kept;
    return result;
}

bool TOrbetaAppExecutor::Execute(int id, TPDAUIEngineCommand* reply, int number, const char* text,
                                 const char* extra, int value, TPDAUIEngineElementPage* parent, const char* text3)
{
    // A null text becomes empty, so checks such as arg != "force" work without null tests.
    const std::string arg = text ? text : "";
    TConfig* c = Config();
    TVisor_LumorGPSPocket* visor = Visor();
    TLumorGPSEngineInterface& lib = app.engine;
    switch (id) {
    case 11:
        // The top page gets a "cancel" with no target. This always reports success.
        if (TPDAUIEngineElementPage* top = ui.GetTopPage()) {
            TPDAUIEngineCommand cancel(nullptr, "cancel");
            top->OnCommand(cancel);
        }
        return true;
    case 12:
    case 3001:
    case 3007:
        return MenuRoute(id);
    case 115:
        // The map's view changes when a live map exists, but the result is false either way.
        if (TPageMap* map = app.mainPage ? app.mainPage->LiveMapPage() : nullptr) {
            TPDAUIEngineCommand change(map, "changeView");
            map->OnCommand(change);
        }
        return false;
    case 123:
    case 157:
        return ShowInMap(visor ? visor->current : nullptr);
    case 126: {
        auto* page = Unasked(new TPageArbolDeDatos(&app, visor ? visor->GetRaizDatos() : nullptr,
                                                   TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(), true));
        page->scanningNote = true;
        OpenPage(page);
        return false;
    }
    case 128: {
        // Toggles between two screen modes: 3 becomes 1, and any other mode becomes 3.
        const int mode = c && c->screenMode == 3 ? 1 : 3;
        ui.SetScreenMode(mode, 0);
        if (c)
            c->screenMode = mode;
        Reply(reply, true);
        return false;
    }
    case 129:
    case 276: {
        // The executor closes this box and replies itself.
        TPageMessageBox* box = Box(TPageMessageBox::TypeWait, Tr("{E1}"), Tr("{E283}"));
        // Opened directly rather than through Open, so the box carries no reply record. This case
        // replies itself once the box is closed.
        ui.OpenPage(box);
        ui.Invalidate(1);
        lib.ClearRasterCache();
        const int staticBefore = c ? (int)c->staticNavigation : 0;
        const bool result = RunOnViewer(id, nullptr);
        if (c) {
            // The saved rotation is re-applied after the reload. The library hears of static
            // navigation only when the setting changed.
            int rotation = c->rotation, current = -1;
            ui.SetScreenOrientation(rotation, current);
            if (c->staticNavigation != staticBefore)
                lib.SetStaticNavigation(c->staticNavigation != 0);
        }
        // The box may already have gone during the reload; it is closed only if still on the
        // stack.
        if (ui.IsOnStack(box))
            box->Close(1);
        Reply(reply, result);
        return result;
    }
    case 136:
        // Always sent to the bottom page, and only when that page is the main page.
        if (TPageMain* main = dynamic_cast<TPageMain*>(ui.GetPage(0))) {
            TPDAUIEngineCommand c2(nullptr, "showFullScreenSoft");
            main->OnCommand(c2);
        }
        Reply(reply, false);
        return false;
    case 147:
        Open(new TPageMenuSkinManager(&app));
        return false;
    case 151:
    case 354:
    case 451:
    case 751:
    case 851:
        // Needs a current object; any of these ids opens its properties in mode 0.
        if (!visor || !visor->current)
            return false;
        OpenPage(Unasked(new TPageProperties(&app, visor->current, 0)));
        return false;
    case 169:
        return app.ApplySkinTheme();
    case 183: {
        if (arg != "force") {
            ForceQuestion(183, Tr("{H296}"));
            return false;
        }
        int result = 0;
        if (ui.CanCalibrateTouchScreen()) {
            // The calibration guard is cleared while calibrating and then restored to its earlier
            // value.
            const int kept = c ? (int)c->touchCalibrationGuard : 0;
            if (c)
                c->touchCalibrationGuard = 0;
            result = ui.TouchCalibrate();
            lib.WakeUpClick();
            if (c)
                c->touchCalibrationGuard = kept;
        }
        Reply(reply, result != 0);
        return result != 0;
    }
    case 184: {
        int orientation = -1, current = -1;
        // Only an orientation the screen took is kept.
        if (ui.SetScreenOrientation(orientation, current) && c)
            c->rotation = orientation;
        // This case never reports success, even when the orientation changed.
        return false;
    }
    case 185:
    case 271: {
        TGeoCode home;
        // With no home place, the user is asked to set one instead.
        if (!lib.GetHomeGeocode(home)) {
            NoHomeQuestion();
            return false;
        }
        if (id == 185)
            return ShowInMap(&home);
        const bool result = RunOnViewer(271, text);
        Reply(reply, result);
        return result;
    }
    case 187:
    case 562:
    case 596: {
        // The role text tells the viewer's configuration manager which settings element to build.
        const char* role = id == 187 ? "brightness" : id == 562 ? "audio" : "autonomy";
        DString error;
        TElementoGPS* element = visor ? visor->GetConfigManager(error, id, role) : nullptr;
        if (element) {
            // Opened here, not asked for by the library: its closing tells it nothing.
            TPageProperties* page = Unasked(new TPageProperties(&app, element, 2));
            // Only the reply's name is copied, not its target or values.
            if (reply)
                page->replyCommand.name = reply->name;
            ui.OpenPage(page);
            return false;
        }
        // A message box's non-zero answer becomes true.
        return ui.MessageBox(error.c_str(), ui.skinSettings.applicationName.c_str());
    }
    case 188:
        OpenPage(new TPageWhereIAm(&app));
        return false;
    case 193:
        // Again on the data pages: the next one, or back to the map after the last.
        if (auto* data = dynamic_cast<TPagePolivalentData*>(ui.GetTopPage()))
            data->ShowNextView();
        else
            OpenPage(new TPagePolivalentData(&app));
        Reply(reply, true);
        return true;
    case 194:
        if (c)
            ui.SetScreenScale(c->uiScale);
        return false;
    case 197:
        if (c)
            ui.appSettingA = c->appSettingA;
        return false;
    case 198: {
        DString body = SkinTextInLanguage(app, "roadbookAlarm_");
        TValCampo field;
        // Global field 19 is read with both flags set, and its text is shown as the position.
        lib.Retorna_Val_Campo_Global(19, field, true, true);
        // The grid reference grouped as the data field shows it.
        const DString position = TGadgetPolivalentDataItem::CoordinateFormat(&app) ==
                                         TGadgetPolivalentDataItem::kGridReferenceFormat
                                     ? TGadgetPolivalentDataItem::RespacePosition(field.texto)
                                     : DString(field.texto);
        // The body is the skin text, a newline, the translated label and a colon, then the
        // position on its own line.
        body << "\n" << Tr("{H180}") << ":" << "\n" << position;
        Open(Box(TPageMessageBox::TypeInformation, Tr("{E1}"), body));
        return false;
    }
    case 199:
        OpenPage(new TPageChooseLanguage(&app));
        return false;
    case 205: {
        // The viewer must run 205 and still have a current object, whose name fills the format's
        // "%s".
        if (!visor || !RunOnViewer(205, nullptr) || !visor->current)
            return false;
        const DString name = visor->current->GetNombre();
        const DString format = Tr("{R212}");
        Open(Box(TPageMessageBox::TypeInformation, DString(),
                 TOrbetaAppCommands::FormatOneString(format.c_str(), name.c_str()), 1));
        return true;
    }
    case 230:
        // extra holds the number as decimal text; null or non-numeric text gives 0.
        OpenPage(new TPagePolivalentDataSelector(&app, extra ? std::atoi(extra) : 0));
        return false;
    case 232:
        OpenPage(new TPageSatellites(&app));
        return false;
    case 240:
        // value is the field index. The broadcast with a null element makes every page re-read the
        // layout.
        RemoveField(value);
        app.BroadcastDataModified(nullptr);
        Reply(reply, true);
        return true;
    case 247: {
        TPageListas* page = Unasked(new TPageListas(&app, lib.GetListaElemento(), 0, 4));
        Open(page);
        // Cleared after Open has copied the caller's record into the page.
        page->replyCommand.value1 = 0;
        return false;
    }
    case 272:
    case 278:
        // The routing map is loaded in mode 3 first. 272 opens the address page in mode 0 and 278
        // in mode 1.
        if (!lib.Carga_Mapa_Vectorial_Routing(3, nullptr))
            return NoMap(TPageMessageBox::TypeWarning);
        OpenPage(new TPageMenuAddress(&app, DString(), id == 272 ? 0 : 1));
        return false;
    case 273:
        OpenPage(new TPageMenuHistoric(&app, 0));
        return false;
    case 274:
        OpenPage(new TPageMenuMyDestinations(&app, 0));
        return false;
    case 275:
    case 279:
        OpenPage(new TPageMenuChooseWithMap(&app, lib.NomComanda(id), id == 275 ? 0 : 1));
        return false;
    case 312:
        // Mode 0 load. On success the viewer's result is the answer.
        if (!lib.Carga_Mapa_Vectorial_Routing(0, nullptr))
            return NoMap(TPageMessageBox::TypeInformation);
        return RunOnViewer(312, text);
    case 367:
    case 2519:
        OpenPage(new TPageMenuMyDestinationsManager(&app, id == 367 ? 1 : 0));
        return false;
    case 405:
    case 702:
    case 802:
    case 2302:
        if (id == 2302 && visor)
            visor->OpenPhotoFolder();
        OpenPage(Unasked(new TPageArbolDeDatos(&app, lib.GetRaizDatos(id), TPageArbolDeDatos::ViewBrowse, nullptr,
                                               false, lib.NomComanda(id), false)));
        return false;
    case 501:
    case 561:
    case 1013: {
        DString error;
        TElementoGPS* element = visor ? visor->GetConfigManager(error, id, text) : nullptr;
        if (element) {
            // Reports success once the properties page is open; on failure the error text is shown
            // in a message box.
            Open(Unasked(new TPageProperties(&app, element, 0)));
            return true;
        }
        Open(Box(TPageMessageBox::TypeInformation, ui.skinSettings.applicationName, error));
        return false;
    }
    case 502:
    case 503: {
        int mode = TPageInputSaveFiles::ModeSaveThenCommand;
        // 503 always saves and then runs its command. For 502 the argument decides, and any
        // unknown argument just saves.
        if (id == 502)
            mode = arg == "saveAndQuit"    ? TPageInputSaveFiles::ModeSaveThenQuit
                   : arg == "saveAndClose" ? TPageInputSaveFiles::ModeSaveThenCommand
                                           : TPageInputSaveFiles::ModeSave;
        OpenPage(new TPageInputSaveFiles(&app, mode, nullptr, nullptr));
        return false;
    }
    case 506: {
        TPageMessageBox* top = dynamic_cast<TPageMessageBox*>(ui.GetTopPage());
        // A second quit box is never stacked, and none opens while input or the screen is blocked.
        if ((top && top->type == TPageMessageBox::TypeQuit) || ui.inputBlocked ||
            TOrbetaAppServices::ScreenBlocked(ui))
            return false;
        Open(Box(TPageMessageBox::TypeQuit, DString(), lib.Get_Idioma_GPS(2)));
        return false;
    }
    case 508:
        OpenPage(new TPageToolbarButtonsSelector(&app));
        return false;
    case 545: {
        TPageLoginPasswordInputBox* page = new TPageLoginPasswordInputBox(&app, text);
        page->replyCommand = reply ? *reply : TPDAUIEngineCommand();
        // The page answers with command 675 under the caller's other reply fields. Without a reply
        // it gets an empty record.
        page->replyCommand.name = TOrbetaAppCommands::MakeCommandString(675, nullptr);
        ui.OpenPage(page);
        return false;
    }
    case 546:
        OpenPage(new TPageKeysSelector(&app));
        return false;
    case 547:
        // The screen lock is checked first: a blocked screen goes to 549, blocked input goes to
        // 551, and otherwise nothing happens.
        if (TOrbetaAppServices::ScreenBlocked(ui))
            return app.ExecuteCommand(549, reply, number, text, extra, value, parent, text3);
        if (ui.inputBlocked)
            return app.ExecuteCommand(551, reply, number, text, extra, value, parent, text3);
        return false;
    case 548:
        // Opens at most one locked-notice blocker, the one already on top counting.
        if (ui.inputBlocked && !dynamic_cast<TPageBlocker*>(ui.GetTopPage()))
            OpenPage(new TPageBlocker(&app, TPageBlocker::ModeLocked, text, TOrbetaAppServices::BlockerText(ui).c_str(),
                                      app.blockerUnlockedText.c_str(), text3));
        return false;
    case 549:
        // With input blocked but the screen not locked, the screen lock is left alone.
        if (ui.inputBlocked && !TOrbetaAppServices::ScreenBlocked(ui))
            return false;
        OpenPage(new TPageBlocker(&app, ui.inputBlocked ? TPageBlocker::ModeUnlockScreen : TPageBlocker::ModeLockScreen,
                                  text, extra, app.blockerUnlockedText.c_str(), text3));
        return false;
    case 551:
        if (TOrbetaAppServices::ScreenBlocked(ui))
            return false;
        if (ui.inputBlocked) {
            // Unlocking clears the stored blocker text; locking stores extra, or empty when null.
            TOrbetaAppServices::BlockerText(ui).Empty();
            OpenPage(new TPageBlocker(&app, TPageBlocker::ModeUnlock, text, extra, app.blockerUnlockedText.c_str(), text3));
        } else {
            TOrbetaAppServices::BlockerText(ui) = extra ? extra : "";
            OpenPage(new TPageBlocker(&app, TPageBlocker::ModeLock, text, extra, app.blockerUnlockedText.c_str(), text3));
        }
        return false;
    case 550:
        return Screenshot();
    case 564:
        // Screen mode 4 is applied, and the caller hears success while the command itself returns
        // false.
        ui.SetScreenMode(4, 0);
        Reply(reply, true);
        return false;
    case 577:
        OpenPage(new TPageUIEngineStatus(&app));
        return false;
    case 595:
    case 612:
        if (arg != "force") {
            ForceQuestion(id, lib.Get_Idioma_GPS(243));
            return false;
        }
        // 595 also runs the viewer's own command before the menus are reset.
        if (id == 595)
            RunOnViewer(595, nullptr);
        lib.ResetMenus();
        // Every page but the first closes, and the main page is told the data changed before the
        // notice box opens.
        ui.ClosePagesUntilFirst();
        if (TPageMain* main = dynamic_cast<TPageMain*>(ui.GetPage(0))) {
            TPDAUIEngineCommand modified(nullptr, "lumorEngine_datosModificados");
            main->OnCommand(modified);
        }
        Open(Box(TPageMessageBox::TypeInformation, lib.Get_Idioma_GPS(1), lib.Get_Idioma_GPS(317)));
        return false;
    case 600:
        OpenPage(new TPageStatus(&app));
        return false;
    case 671:
        Alarm();
        OpenPage(new TPageBatteryLow(&app));
        return false;
    case 672: {
        // Shown only with the power alarm on and not on fixed power.
        if (!c || !c->powerAlarm || c->fixedPower)
            return false;
        Alarm();
        TPageMessageBox* box = Box(TPageMessageBox::TypeInformation, lib.Get_Idioma_GPS(1), lib.Get_Idioma_GPS(260),
                                   1800);
        // The box times out after 1800 seconds, and cancelling it posts 675.
        box->cancelCommand = TOrbetaAppCommands::MakeCommandString(675, nullptr);
        Open(box);
        return false;
    }
    case 673:
    case 674: {
        // 674 is silent on fixed power; 673 always shows.
        if (id == 674 && c && c->fixedPower)
            return false;
        Alarm();
        TPageMessageBox* box = Box(TPageMessageBox::TypeInformation, lib.Get_Idioma_GPS(1),
                                   lib.Get_Idioma_GPS(id == 673 ? 268 : 270), 10);
        // The 10-second box posts 675 when it closes.
        Open(box, TOrbetaAppCommands::MakeCommandString(675, nullptr).c_str());
        return false;
    }
    case 172:  // the window's close message through the map page: the program ends as on 675
    case 675:
        // Quit is only requested when the viewer agrees; without a viewer the command does
        // nothing.
        if (visor && visor->PuedeSalir(1, 3))
            ui.RequestQuit();
        return false;
    case 680:
        Alarm();
        Open(Box(TPageMessageBox::TypeInformation, DString("AC unplugged"), lib.Get_Idioma_Menu(357)));
        return false;
    case 755:
    case 865: {
        // The current object must be a track or route; anything else returns false.
        TTrackRutaBase* track = visor ? dynamic_cast<TTrackRutaBase*>(visor->current) : nullptr;
        if (!track)
            return false;
        TPageTrackGraph* page = new TPageTrackGraph(&app, track);
        if (reply)
            page->replyCommand = *reply;
        ui.OpenPage(page);
        return false;
    }
    case 807:
        // A failed load shows the box and stops, though the command still reports true.
        if (c && c->routingMapFlag == 1 && !lib.Carga_Mapa_Vectorial_Routing(1, nullptr)) {
            NoMap(TPageMessageBox::TypeWarning);
            return true;
        }
        OpenPage(new TPageRouteSimulator(&app));
        return true;
    case 870:
        Open(Unasked(new TPageListas(&app, visor ? visor->current : nullptr, 0, 2)));
        return false;
    case 1101: {
        TGeoCode here;
        // Needs a position with filled coordinates. If naming the place fails, the page gets the
        // bare coordinates.
        if (lib.GetGeocode(here, 0) && here.coordinates.Rellenado()) {
            TGeoCode place;
            if (!lib.Coords_a_Geocode(here.coordinates, 0.0, place, 16, 0, 0.0, -1.0)) {
                place.Reset();
                place.coordinates = here.coordinates;
            }
            OpenPage(new TPageMenuMyDestinationsManagerNew(&app, &place, 1));
        }
        // MenuRoute then acts on whatever page is on top, which is the new page when one was
        // opened.
        return MenuRoute(id);
    }
    case 1504:
        OpenPage(new TPageHelpAbout(&app));
        return false;
    case 2434:
    case 2435: {
        // The keys go on raising the volume page already on top.
        TPageVolume* volume = dynamic_cast<TPageVolume*>(ui.GetTopPage());
        // A volume page that is closing is not reused, so the key press goes to a fresh page.
        if (!volume || volume->closing) {
            volume = new TPageVolume(&app, true);
            OpenPage(volume);
        }
        if (id == 2434)
            volume->VolumeUp();
        else
            volume->VolumeDown();
        return true;
    }
    case 2463:
        OpenPage(new TPageMenuPOIS(&app, DString(), TPageMenuPOIS::PurposeCategoryList, DString(), DString(arg.c_str())));
        return false;
    case 2464:
        OpenPage(new TPagePolivalentDataSelectorField(&app, extra ? std::atoi(extra) : 0, value));
        return false;
    case 2465:
        lib.PrepareItinerary();
        if (!lib.Carga_Mapa_Vectorial_Routing(3, nullptr))
            return NoMap(TPageMessageBox::TypeWarning);
        OpenPage(new TPageMenuItinerary(&app));
        return false;
    case 2470:
        OpenPage(new TPageMenuGotoByCourseAndDistance(&app, 0));
        return false;
    case 2486:
        // Without a viewer, nothing happens.
        if (visor)
            visor->Operacion2486(4, 0);
        return false;
    case 2508:
        // A routing map already held skips loading.
        if (!lib.HoldsRoutingMap() && !lib.Carga_Mapa_Vectorial_Routing(2, text))
            return NoMap(TPageMessageBox::TypeInformation);
        OpenPage(new TPageMenuPOIS(&app, Tr("{E223}") << " / " << Tr("{Y9}"), TPageMenuPOIS::PurposeGoTo,
                                   DString(arg.c_str()), DString()));
        return false;
    case 2522:
    case 2540:
    case 2541:
        // These ids do nothing and report false.
        return false;
    case 2528:
        if (!lib.Carga_Mapa_Vectorial_Routing(4, text))
            return NoMap(TPageMessageBox::TypeInformation);
        // Exact, case-sensitive match on this file name selects the place-names page.
        if (arg == "Noms de lieux NMX.vmap")
            OpenPage(new TPageMenuPOISPlaceNames(&app, DString(), 0, DString(arg.c_str())));
        else
            OpenPage(new TPageMenuPOISByName(&app, Tr("{E223}") << " / " << Tr("{Y10}"), 0, DString(arg.c_str())));
        return false;
    case 2611:
        // The library is told true only when extra is the decimal text 32772, and then every page
        // is told the data changed.
        lib.SD_Changed(extra && std::atoi(extra) == 32772);
        app.BroadcastDataModified(nullptr);
        return false;
    default:
        // Any id not listed goes to the library's viewer, with the routing-profile theme handling.
        return LibraryRoute(id, reply, text);
    }
}
