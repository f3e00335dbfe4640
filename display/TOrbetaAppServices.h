#pragma once
#include <cstdint>

#include "enginelib/base/DString.h"

class TElementoGPS;
class TLumorGPSEngineInterface;
class TPDAUIEngine;
class TPDAUIEngineCommand;
class TPDAUIEngineElement;
class TPDAUIEngineElementPage;
class TElementoGPS;
class TSpeedAlertPage;
class TVectorComandas;
struct TCallbackLumor;

// What pages, gadgets and user controls ask of the application object. The
// application implements it; everything that draws or opens a page holds a plain
// pointer to it and never sees the application's own headers.
class TOrbetaAppServices {
public:
    virtual ~TOrbetaAppServices() = default;

    // ---- what the application owns ----
    virtual TLumorGPSEngineInterface& Engine() = 0;
    virtual TPDAUIEngine* UIEngine() = 0;

    // ---- start-up ----
    virtual const DString& CommandLine() const = 0;
    virtual const DString& Version() const = 0;
    // The program's folder: "symbols" lies in it.
    virtual const DString& ProgramFolder() const = 0;
    virtual const DString& AutoOpenText() const = 0;
    // Second start-up stage, run from the splash page's timer.
    virtual bool InitEngine() = 0;
    virtual DString& GetSplashImagePath(DString& path) = 0;
    virtual void ApplyDisplaySettings() = 0;
    // Day/night colours and the power watch, from the map page's timer.
    virtual void PeriodicScreenUpdate() = 0;

    // ---- requests ----
    virtual int ShowMessageBox(const DString& message, const DString& title, int flags, int seconds,
                               TCallbackLumor* callback, const char* closeCommand, const char* yesCommand,
                               const char* yesArgument, const char* cancelCommand, const char* cancelArgument) = 0;
    // extra is a second argument: a text, or a decimal number for the ids that
    // take one. Null and -1 stand for what a caller does not use.
    virtual bool ExecuteCommand(int id, TPDAUIEngineCommand* reply, int number, const char* text, const char* extra,
                                int value, TPDAUIEngineElementPage* parent, const char* text3) = 0;
    // The blocker notice (548, 549, 551) takes four texts: its text, the locked
    // and unlocked texts and a fourth it keeps. The unlocked one has no place
    // among ExecuteCommand's arguments (it stands where others take a number);
    // an application without the notice runs the command without it.
    virtual bool ExecuteBlockerCommand(int id, const char* text, const char* locked, const char* unlocked,
                                       const char* fourth);
    // A line of text typed on the text input page for a page: reply (a copy)
    // comes back when that page closes, with it as the source.
    virtual int InputGeoCode(const DString& title, const DString& message, const DString& initial, int mode,
                             TPDAUIEngineCommand* reply, int flag) = 0;
    virtual TPDAUIEngineElement* FillCommandButtons(TPDAUIEngineElement* container, TPDAUIEngineElement* templ,
                                                    TVectorComandas* tree, int depth, const char* commandName,
                                                    int a, int b, int c, bool atFront) = 0;
    virtual void RefreshMenuItems(TPDAUIEngineElement* menu, bool& changed) = 0;
    // Tells every open page that the library's data or settings changed
    // ("lumorEngine_datosModificados"); element is what changed, or null.
    virtual void BroadcastDataModified(TElementoGPS* element) = 0;

    // Opens the page on which the user picks a place of one source, as the
    // route simulator numbers them (1 address, 2 on the map, 3 points of
    // interest, 9 points of interest by name, 4 recent places, 8 favourites,
    // 7 a waypoint of the data tree), titled title. When it closes, reply goes
    // to its target with the page's result; its data is then the chosen place
    // (a TGeoCode*, or for source 7 where the chosen TElementoGPS* is), valid while the
    // reply is handled. False when no such page opens (reply then comes with 0).
    virtual bool ChoosePlace(int source, const DString& title, const TPDAUIEngineCommand& reply) = 0;
    // The skin's theme as the settings now name it.
    virtual bool ApplySkinTheme() = 0;
    // A text in the text viewer: kind below 1 closes the open text viewers;
    // kind 4 waits for the viewer to close.
    virtual int TextViews(const DString& text, const DString& title, int kind) = 0;

    // ---- user controls ----
    // A new, unloaded user control for "usercontrol/<name>" tags, owned by the
    // caller; null for a tag the application does not make.
    virtual TPDAUIEngineElement* MakeUserControl(const char* tag) = 0;
    // Whether the UI engine's factory is the application's and makes tag: a page
    // then requires the control in its skin.
    virtual bool CanMakeUserControl(const char* tag) = 0;

    // ---- pages the display opens ----
    // The over-speed alert, unopened and owned by the caller until it opens it.
    virtual TSpeedAlertPage* NewSpeedAlertPage() = 0;
    // The text viewer with a title and a text, plain or as a signpost;
    // unopened and owned by the caller until it opens it.
    virtual TPDAUIEngineElementPage* NewTextViewerPage(const DString& title, const DString& text, bool signpost) = 0;

    // ---- pages of other families the destination pages open ----
    // The data tree over root in a view (1: categories to choose from, 2: the
    // loaded data to choose a waypoint in), with an OK button and a title;
    // unopened and the caller's until opened. Null while the program has no
    // such page: the caller goes on without the choice.
    virtual TPDAUIEngineElementPage* NewDataTreePage(TElementoGPS* root, int view, const DString& title);
    // The element a closed data-tree page chose; null for none.
    virtual TElementoGPS* DataTreeChoice(TPDAUIEngineElementPage* closed);
    // The properties editor on an object in a mode, unopened; null while none.
    virtual TPDAUIEngineElementPage* NewPropertiesPage(TElementoGPS* object, int mode);

    // ---- shared helpers ----
    // "/XX" or "XX" standing as a word of the command line, not inside a path.
    static bool HasSwitch(const DString& commandLine, const char* slashed, const char* bare);
    // UI engine state the executor and the blocker pages share (members the
    // engine itself gives no role).
    static uint8_t& ScreenBlocked(TPDAUIEngine& engine);
    static DString& BlockerText(TPDAUIEngine& engine);
    static uint8_t& BroadcastInProgress(TPDAUIEngine& engine);
};
