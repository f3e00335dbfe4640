/*
 * Shows the version and start-up picture while its 100 ms timer moves startupState forward one
 * step per tick. OnLoad looks up the picture box and labels, places the application picture and
 * sets the interval; "load" starts the timer. The Start tick runs InitEngine, a failed start
 * closes with 0, and the EngineReady tick runs FinishStartup and closes with 1. SetBounds fixes
 * the picture box to its fitted size before the base lays the page out.
 */
#include "pages/start/TPageSplash.h"

#include <cstdlib>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kTimerMs = 100;
const int kBatteryField = 98;  // below zero on external power
} // namespace

TPageSplash::TPageSplash(TOrbetaAppServices* app) : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app) {}

void TPageSplash::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                         TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageSplash");
    // Each lookup is null when the skin lacks the element or it has another type; the code below
    // checks each before use.
    boxImage = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxImage", true));
    lblVersion = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblVersion", true));
    lblStatus = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblStatus", true));
    PlaceAppPicture(app, *this, boxImage);
    if (lblVersion && app) {
        lblVersion->label = "v. ";
        lblVersion->label << app->Version();
    }
    timerInterval = kTimerMs;
}

void TPageSplash::PlaceAppPicture(TOrbetaAppServices* app, TPDAUIEngineElementPage& page, TPDAUIEngineElement* box)
{
    TPDAUIEngine* e = page.engine;
    if (!box || !app || !e || box->backgrounds[StateNormal].kind != TPDAUIEngineStyleBackground::KindNone)
        return;
    DString path;
    app->GetSplashImagePath(path);
    if (path.IsEmpty())
        return;
    TDibIG* picture = page.resources.GetImage(path.c_str(), true, false);
    if (!picture)
        return;
    const int pageWidth = e->ScreenWidth(), pageHeight = e->ScreenHeight();
    // All three conditions must hold. At scale 1.0, a 320x240 picture on an 800x480 screen is
    // centred; at scale 2.0, or at 1024x600, the same screen gets it stretched. abs allows for
    // negative heights.
    const bool small = e->skinSettings.uiScale <= 1.5f && picture->Width() < pageWidth &&
                       std::abs(picture->Height()) < pageHeight;
    for (int state : {StateNormal, StatePressed}) {
        TPDAUIEngineStyleBackground& back = box->backgrounds.Edit(state);
        // Each state's background is reset first so nothing from the skin's earlier style is left
        // beside the new image.
        back = TPDAUIEngineStyleBackground();
        back.kind = small ? TPDAUIEngineStyleBackground::KindCentredScaled : TPDAUIEngineStyleBackground::KindImage;
        back.imageName = path;
        back.image = picture;
    }
}

void TPageSplash::Detach()
{
    boxImage = nullptr;
    lblVersion = nullptr;
    lblStatus = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageSplash::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "load")
        StartTimer();
    else
        command.handled = 0;
}

bool TPageSplash::FitPicture(int width, int height, int pageWidth, int pageHeight, int& fitWidth, int& fitHeight)
{
    const int absHeight = height < 0 ? -height : height;
    if (width <= 0 || absHeight <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return false;
    const float ratio = (float)width / (float)absHeight;
    // A landscape page fits to height first and a portrait or square page to width, then the other
    // side is shrunk on overflow. For example, a 1000x200 picture on 800x480: height 480 gives
    // width 2400, which exceeds 800, so the result is 800x160.
    if (pageWidth > pageHeight) {
        fitHeight = pageHeight;
        fitWidth = (int)((float)fitHeight * ratio);
        if (fitWidth > pageWidth) {
            fitWidth = pageWidth;
            fitHeight = (int)((float)fitWidth / ratio);
        }
    } else {
        fitWidth = pageWidth;
        fitHeight = (int)((float)fitWidth / ratio);
        if (fitHeight > pageHeight) {
            fitHeight = pageHeight;
            fitWidth = (int)((float)fitHeight * ratio);
        }
    }
    return true;
}

void TPageSplash::FitPictureBox(TPDAUIEngineElement* box, int w, int h)
{
    const TDibIG* picture = box ? box->backgrounds[StateNormal].image : nullptr;
    int fitWidth = 0, fitHeight = 0;
    if (picture && h > 0 && FitPicture(picture->Width(), picture->Height(), w, h, fitWidth, fitHeight)) {
        box->minimumWidth = box->maximumWidth = fitWidth;
        box->minimumHeight = box->maximumHeight = fitHeight;
    }
}

void TPageSplash::SetBounds(int l, int t, int w, int h)
{
    FitPictureBox(boxImage, w, h);
    TPDAUIEngineElementPage::SetBounds(l, t, w, h);
}

void TPageSplash::OnTimer(int, int)
{
    if (initEngineRunning_)
        return;  // a tick from a modal loop inside InitEngine
    switch (startupState) {
    case StateStart: {
        // The state moves to StateInitEngine before the call, so a later tick after a failed start
        // that left the page up takes the quit branch.
        startupState = StateInitEngine;
        initEngineRunning_ = true;
        const bool started = app && app->InitEngine();
        initEngineRunning_ = false;
        if (started)
            startupState = StateEngineReady;
        else
            Close(0);
        break;
    }
    case StateInitEngine:
        // InitEngine failed and the page is still up.
        startupState = StateQuit;
        if (engine)
            engine->RequestQuit();
        Close(0);
        break;
    case StateEngineReady:
        FinishStartup();
        Close(1);
        break;
    default:
        break;
    }
    Invalidate();
}

void TPageSplash::FinishStartup()
{
    // app is used unchecked because this runs only after app->InitEngine() succeeded, which needs
    // a non-null app.
    const bool pb = TOrbetaAppServices::HasSwitch(app->CommandLine(), "/PB", "PB");
    TValCampo battery;
    app->Engine().Retorna_Val_Campo_Global(kBatteryField, battery, false, false);
    // Done is set before the power check, so later ticks fall to default whichever way this
    // returns.
    startupState = StateDone;
    if (battery.valor < 0 && !pb)
        return;  // on external power without "PB": handed over to the USB program
    app->ApplyDisplaySettings();
    // Without an engine the screen size passed is 0 by 0.
    if (TVisor_LumorGPSPocket* visor = app->Engine().visor)
        visor->Carga_AutoOpen1(app->CommandLine().c_str(), engine ? engine->ScreenWidth() : 0,
                               engine ? engine->ScreenHeight() : 0, app->AutoOpenText().c_str());
}
