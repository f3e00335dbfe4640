/*
 * Drives two status screens from polled engine values. The satellites page reads battery, fix
 * status, position strings, altitude and date through global fields. Its per-satellite signal bars
 * come from a TMapaSatelites that it shares with a sky gadget placed in boxSky. Its Refresh
 * rewrites the labels and bars on load, on each timer tick and after a connect. The status page
 * shows battery, volume, brightness, reception and the track buttons, also refreshed by timer. It
 * runs application commands with a reply named refresh that triggers another Refresh. Both pages
 * cache their elements by id in OnLoad and null them in Detach before the base class detaches.
 */
#include "pages/datafields/TPageSatellites.h"

#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetMapaSatelites.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TValCampo.h"
#include "pages/datafields/TPageRadars.h"
#include "pages/datafields/TViewerCommand.h"
#include "pages/start/TPageMain.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/controls/TPDAUIEngineElementImageList.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

// Returns null when the element found is not a T.
template <class T>
T* Find(TPDAUIEngineElementPage* page, const char* id)
{
    return dynamic_cast<T*>(page->FindElement(id, true));
}

TPDAUIEngineElement* Find(TPDAUIEngineElementPage* page, const char* id) { return page->FindElement(id, true); }

// With no app, the default-constructed value comes back unread.
TValCampo Field(TOrbetaAppServices* app, int field)
{
    TValCampo v;
    if (app)
        app->Engine().Retorna_Val_Campo_Global(field, v, false, false);
    return v;
}

// Both setters accept null, so elements a skin lacks are simply skipped.
void SetVisible(TPDAUIEngineElement* e, bool on)
{
    if (e)
        e->visible = on ? 1 : 0;
}

void SetLabel(TPDAUIEngineElement* e, const DString& text)
{
    if (e)
        e->label = text;
}

// The number and " %", as the status page's labels show a level.
DString Percent(int n)
{
    DString text;
    text << n << " %";
    return text;
}

} // namespace

// ---- the satellites page ----

TPageSatellites::TPageSatellites(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPageSatellites::~TPageSatellites() = default;

void TPageSatellites::Detach()
{
    // The gadget pointer is cleared like the element pointers; OnLoad added it to boxSky as a
    // child, and it is not deleted here.
    gadget = nullptr;
    boxBattery = lblBattery = imgBatteryAC = boxRds = lblRdsStatus = lblSatellitePercentage = nullptr;
    pgbBatteryProgressBar = nullptr;
    for (int i = 0; i < kBars; ++i)
        pgbLevel[i] = nullptr, lblLevel[i] = nullptr;
    boxSkyContainer = boxSky = nullptr;
    imgStatusSatellite = nullptr;
    imlSatelliteStatus1 = imlSatelliteStatus2 = nullptr;
    lblStatusConnected = lblStatusPrecision = lblStatusPrecisionValue = nullptr;
    lblPositionVariable1Name = lblPositionVariable1Value = lblPositionVariable2Name = lblPositionVariable2Value = nullptr;
    lblDateHour = lblDateDay = lblAltitudeValue = lblAltitudeUnits = nullptr;
    btnConnectGPS = btnSettingsGPS = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

int TPageSatellites::AltSignalValue(double signal)
{
    // Above 99, not only from 100 on, the bar is full.
    if (std::isfinite(signal) && signal > 99)
        return 50;
    // Otherwise returns half the signal, truncated: 99 gives 49, 57 gives 28 and -7 gives -3. NaN,
    // infinities and magnitudes of 1e9 or more give 0.
    return std::isfinite(signal) && std::fabs(signal) < 1e9 ? (int)signal / 2 : 0;
}

const char* TPageSatellites::StatusText(int status)
{
    // Statuses 2 to 6 have their own text id; any other value, negatives included, takes the
    // default.
    switch (status) {
    case 2:
        return "{E221}";
    case 3:
        return "{E219}";
    case 4:
        return "{R61}";
    case 5:
        return "{Q3}";
    case 6:
        return "{R193}";
    default:
        return "{E225}";
    }
}

DString TPageSatellites::PrecisionText(int status, double precision)
{
    DString text;
    // Empty for any status but 5.
    if (status != 5)
        return text;
    // Three times the precision, truncated: 4.7 gives 14.1, shown as 14 metres. A non-finite or
    // huge product prints 0.
    const double metres = std::trunc(3 * precision);
    text << "\xB1 " << (std::isfinite(metres) && std::fabs(metres) < 1e9 ? (long long)metres : 0LL) << "m";
    return text;
}

void TPageSatellites::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageSatellites");
    boxBattery = Find(this, "boxBattery");
    pgbBatteryProgressBar = Find<TPDAUIEngineElementProgressBar>(this, "pgbBatteryProgressBar");
    lblBattery = Find(this, "lblBattery");
    imgBatteryAC = Find(this, "imgBatteryAC");
    boxRds = Find(this, "boxRds");
    lblRdsStatus = Find(this, "lblRdsStatus");
    for (int i = 0; i < kBars; ++i) {
        const std::string n = std::to_string(i);
        pgbLevel[i] = Find<TPDAUIEngineElementProgressBar>(this, ("pgbLevel" + n).c_str());
        lblLevel[i] = Find(this, ("lblLevel" + n).c_str());
        // Each bar's first skin foreground is kept, so Refresh can restore it for satellites that
        // are not in use.
        if (pgbLevel[i])
            barColour[i] = pgbLevel[i]->foregrounds[0];
    }
    lblSatellitePercentage = Find(this, "lblSatellitePercentage");
    boxSkyContainer = Find(this, "boxSkyContainer");
    boxSky = Find(this, "boxSky");
    imgStatusSatellite = Find<TPDAUIEngineElementImageBox>(this, "imgStatusSatellite");
    imlSatelliteStatus1 = Find<TPDAUIEngineElementImageList>(this, "imlSatelliteStatus1");
    imlSatelliteStatus2 = Find<TPDAUIEngineElementImageList>(this, "imlSatelliteStatus2");
    lblStatusConnected = Find(this, "lblStatusConnected");
    lblStatusPrecision = Find(this, "lblStatusPrecision");
    lblStatusPrecisionValue = Find(this, "lblStatusPrecisionValue");
    lblPositionVariable1Name = Find(this, "lblPositionVariable1Name");
    lblPositionVariable1Value = Find(this, "lblPositionVariable1Value");
    lblPositionVariable2Name = Find(this, "lblPositionVariable2Name");
    lblPositionVariable2Value = Find(this, "lblPositionVariable2Value");
    lblDateHour = Find(this, "lblDateHour");
    lblDateDay = Find(this, "lblDateDay");
    lblAltitudeValue = Find(this, "lblAltitudeValue");
    lblAltitudeUnits = Find(this, "lblAltitudeUnits");
    btnConnectGPS = Find<TPDAUIEngineElementButton>(this, "btnConnectGPS");
    btnSettingsGPS = Find<TPDAUIEngineElementButton>(this, "btnSettingsGPS");
    btnCancel = Find<TPDAUIEngineElementButton>(this, "btnCancel");

    // The gadget exists only when boxSky is a box. It draws from sky, the same map that Refresh
    // reloads.
    if (auto* host = dynamic_cast<TPDAUIEngineElementBox*>(boxSky)) {
        gadget = new TGadgetMapaSatelites(app);
        gadget->map = &sky;
        host->AddChild(gadget, nullptr, nullptr);
        // Copies the host's font, its five foregrounds and its backgrounds, and moves the host's
        // image to the gadget, leaving the host with none.
        gadget->font = host->font;
        for (int s = 0; s < 5; ++s)
            gadget->foregrounds[s] = host->foregrounds[s];
        gadget->backgrounds = host->backgrounds;
        gadget->image = host->image;
        host->image = nullptr;
        gadget->flex = 1;
    }
    TConfig* c = app ? app->Engine().config : nullptr;
    // The RDS box is always hidden; the battery box and the receiver-settings button follow config
    // flags.
    SetVisible(boxRds, false);
    if (c && c->hideBatteryBox)
        SetVisible(boxBattery, false);
    if (c && c->hideReceiverSettings)
        SetVisible(btnSettingsGPS, false);
    if (focusToFirstVisibleElementOnLoad && btnCancel)
        SetFocus(btnCancel, false);
    // The first Refresh runs before the timer, so the page opens with current values.
    Refresh();
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageSatellites::Refresh()
{
    // Nothing is refreshed without an app and an engine, which also guards the direct app calls
    // below.
    if (!app || !engine)
        return;
    TConfig* c = app->Engine().config;
    const TValCampo battery = Field(app, 98);
    // A negative battery value marks external power, and the level shown is its magnitude. For
    // example, -80 shows 80%, shows the AC image and hides the bar and the label.
    const int level = std::abs(battery.AsInteger());
    if (pgbBatteryProgressBar)
        pgbBatteryProgressBar->value = level;
    DString batteryText;
    batteryText << level << "%";
    SetLabel(lblBattery, batteryText);
    const bool external = battery.valor < 0;
    SetVisible(imgBatteryAC, external);
    if (external) {
        SetVisible(pgbBatteryProgressBar, false);
        SetVisible(lblBattery, false);
    } else {
        SetVisible(pgbBatteryProgressBar, true);
        SetVisible(lblBattery, true);
    }

    const int status = Field(app, 330).AsInteger();
    // Reloads the satellite list before the bars read it; the gadget draws from the same data.
    sky.Lee_Satelites();
    for (int i = 0; i < kBars; ++i) {
        TPDAUIEngineElementProgressBar* bar = pgbLevel[i];
        DString text;
        int value = 0;
        // Bars past the last satellite get value 0 and an empty label.
        if (i < (int)sky.satelites.size()) {
            const TMapaSatelites::Satelite& s = sky.satelites[i];
            const int signal = std::isfinite(s.senal) && std::fabs(s.senal) < 1e9 ? (int)s.senal : 0;
            // The alternative mode shows the halved value as text and leaves the bar colour
            // untouched. The normal mode shows the satellite number, colouring in-use satellites
            // with kInUseColour and the rest with the colour saved in OnLoad.
            if (c && c->altSignalMode) {
                value = AltSignalValue(s.senal);
                text << value;
            } else {
                value = signal;
                text << s.numero;
                if (bar)
                    bar->foregrounds[0] = s.enUso ? kInUseColour : barColour[i];
            }
        }
        if (bar)
            bar->value = value;
        SetLabel(lblLevel[i], text);
    }
    SetVisible(boxSkyContainer, sky.display);
    // The first list shows index 5 for status 5 and 7 otherwise; the second list shows the raw
    // status.
    if (imlSatelliteStatus1)
        imlSatelliteStatus1->SetSelectedIndex(status == 5 ? 5 : 7);
    if (imlSatelliteStatus2)
        imlSatelliteStatus2->SetSelectedIndex(status);
    SetLabel(lblStatusConnected, engine->TranslateText(StatusText(status)));
    if (btnConnectGPS)
        btnConnectGPS->pressed = status >= 2 && status <= 6 ? 1 : 0;
    if (imgStatusSatellite && status >= 0) {
        // Requests the cell at the element's minimum size divided by the UI scale, with a
        // non-positive scale counting as 1. A minimum width of 64 at scale 2 asks for 32. A zero
        // size skips the update.
        const float scale = TPDAUIEngineElement::GetUIScale() > 0 ? TPDAUIEngineElement::GetUIScale() : 1.0f;
        const int w = (int)(imgStatusSatellite->minimumWidth / scale), h = (int)(imgStatusSatellite->minimumHeight / scale);
        if (w > 0 && h > 0)
            imgStatusSatellite->image = resources.GetImageCell("pageMainSatelliteImageList", status, w, h);
    }
    SetLabel(lblStatusPrecisionValue, PrecisionText(status, sky.precision));
    SetLabel(lblSatellitePercentage, Field(app, 363).texto);
    DString text, name1, name2, value1, value2;
    // The engine fills in two coordinate names and values, and each name gets a colon appended.
    app->Engine().GetStringCoords(text, name1, name2, value1, value2);
    name1 << ":";
    name2 << ":";
    SetLabel(lblPositionVariable1Name, name1);
    SetLabel(lblPositionVariable1Value, value1);
    SetLabel(lblPositionVariable2Name, name2);
    SetLabel(lblPositionVariable2Value, value2);
    const TValCampo altitude = Field(app, 41);
    SetLabel(lblAltitudeValue, altitude.texto);
    SetLabel(lblAltitudeUnits, TUnidades::Nombre_Unidad(altitude.unidades, false));
    SetLabel(lblDateHour, Field(app, 366).texto);
    SetLabel(lblDateDay, Field(app, 349).texto);
    Layout();
    Invalidate();
}

void TPageSatellites::OnTimer(int, int) { Refresh(); }

void TPageSatellites::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "cancel") {
        Close(0);
    } else if (n == "gotoMap") {
        if (engine)
            engine->ClosePagesUntilFirst();
    } else if (n == "connectGPS") {
        // Command 201 runs only while the button is not pressed, that is, while the last status
        // seen was outside 2 to 6. The page refreshes either way.
        if (app && btnConnectGPS && !btnConnectGPS->pressed)
            app->ExecuteCommand(201, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
        Refresh();
    } else if (n == "settingsGPS") {
        if (app)
            app->ExecuteCommand(1013, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    } else {
        command.handled = 0;
    }
}

// ---- the status page ----

TPageStatus::TPageStatus(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a) {}

void TPageStatus::Detach()
{
    boxBattery = lblBattery = lblVolume = imgVolumeMuted = boxBrightness = lblBrightness = lblSatellite = nullptr;
    boxTrack = nullptr;
    pgbBattery = pgbVolume = pgbBrightness = pgbSatellite = nullptr;
    btnSatellite = btnTrackRecord = btnTrackPause = btnTrackStop = btnCancel = btnMap = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageStatus::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                         TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageStatus");
    boxBattery = Find(this, "boxBattery");
    pgbBattery = Find<TPDAUIEngineElementProgressBar>(this, "pgbBattery");
    lblBattery = Find(this, "lblBattery");
    pgbVolume = Find<TPDAUIEngineElementProgressBar>(this, "pgbVolume");
    lblVolume = Find(this, "lblVolume");
    imgVolumeMuted = Find(this, "imgVolumeMuted");
    boxBrightness = Find(this, "boxBrightness");
    pgbBrightness = Find<TPDAUIEngineElementProgressBar>(this, "pgbBrightness");
    lblBrightness = Find(this, "lblBrightness");
    pgbSatellite = Find<TPDAUIEngineElementProgressBar>(this, "pgbSatellite");
    lblSatellite = Find(this, "lblSatellite");
    btnSatellite = Find<TPDAUIEngineElementButton>(this, "btnSatellite");
    boxTrack = Find(this, "boxTrack");
    btnTrackRecord = Find<TPDAUIEngineElementButton>(this, "btnTrackRecord");
    btnTrackPause = Find<TPDAUIEngineElementButton>(this, "btnTrackPause");
    btnTrackStop = Find<TPDAUIEngineElementButton>(this, "btnTrackStop");
    btnCancel = Find<TPDAUIEngineElementButton>(this, "btnCancel");
    btnMap = Find<TPDAUIEngineElementButton>(this, "btnMap");
    TPDAUIEngine* ui = engine;
    if (focusToFirstVisibleElementOnLoad && ui) {
        // Pointer devices start on cancel, others on the satellite button.
        const bool pointer = ui->HasHardwareMouse() || ui->HasHardwareMouseTouchScreen();
        SetFocus(pointer ? (TPDAUIEngineElement*)btnCancel : (TPDAUIEngineElement*)btnSatellite, false);
    }
    if (ui && ui->GetPageCount() >= 2 && btnCancel && btnMap) {
        // If this page is already on the stack it is the top, so the page below it is at count -
        // 2; otherwise the current top is the page below. For example, three pages with this one
        // on top give self 2 and below index 1.
        const int self = ui->IsOnStack(this) ? ui->GetPageCount() - 1 : ui->GetPageCount();
        TPDAUIEngineElementPage* below = ui->GetPage(self - 1);
        // Over the main page only the map button shows, over the radar page only cancel, and over
        // any other page both. With fewer than two pages the skin's visibility stays.
        if (dynamic_cast<TPageMain*>(below)) {
            btnMap->visible = 1;
            btnCancel->visible = 0;
        } else {
            btnCancel->visible = 1;
            btnMap->visible = dynamic_cast<TPageRadars*>(below) ? 0 : 1;
        }
    }
    Refresh();
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageStatus::Refresh()
{
    TPDAUIEngine* ui = engine;
    if (!app || !ui)
        return;
    TConfig* c = app->Engine().config;
    if (c && c->hideBatteryBox) {
        SetVisible(boxBattery, false);
    } else {
        SetVisible(boxBattery, true);
        const TValCampo battery = Field(app, 98);
        const int level = std::abs(battery.AsInteger());
        if (pgbBattery) {
            // A negative battery value means external power: the bar runs its own timer, started
            // only if it is not already running, instead of showing a level.
            if (battery.valor < 0) {
                if (!pgbBattery->timerRunning)
                    pgbBattery->StartTimer();
            } else {
                pgbBattery->StopTimer();
                pgbBattery->value = level;
            }
        }
        // Levels of 255 or more show no text.
        SetLabel(lblBattery, level < 255 ? Percent(level) : DString());
    }
    const int volume = ui->GetSoundVolume();
    if (pgbVolume)
        pgbVolume->value = volume;
    SetLabel(lblVolume, Percent(volume));
    SetVisible(imgVolumeMuted, ui->GetSoundMute() != 0);
    if (c && c->hideBrightness) {
        SetVisible(boxBrightness, false);
    } else {
        SetVisible(boxBrightness, true);
        const int brightness = ui->GetBrightness();
        if (pgbBrightness)
            pgbBrightness->value = brightness == -1 ? 0 : brightness;
        SetLabel(lblBrightness, brightness == -1 ? DString() : Percent(brightness));
    }
    int reception = Field(app, 363).AsInteger();
    // Clamped to the range 0 to 100, so 130 shows 100 and -5 shows 0.
    reception = reception < 0 ? 0 : reception > 100 ? 100 : reception;
    if (pgbSatellite)
        pgbSatellite->value = reception;
    SetLabel(lblSatellite, Percent(reception));
    if (c && c->hideTrackBox) {
        SetVisible(boxTrack, false);
    } else {
        SetVisible(boxTrack, true);
        // When rtngMode is 3 the track buttons are disabled, though they still show their checked
        // state.
        const bool enabled = !(c && c->rtngMode == 3);
        TPDAUIEngineElementButton* buttons[] = {btnTrackRecord, btnTrackStop, btnTrackPause};
        // Paired by index with buttons: record 290, stop 291, pause 292.
        const int commands[] = {290, 291, 292};
        for (int i = 0; i < 3; ++i)
            if (buttons[i]) {
                buttons[i]->pressed = TViewerCommand::Checked(app, commands[i]) ? 1 : 0;
                buttons[i]->enabled = enabled ? 1 : 0;
            }
    }
    Layout();
    Invalidate();
}

void TPageStatus::OnTimer(int, int) { Refresh(); }

void TPageStatus::Run(int id)
{
    if (!app)
        return;
    // The reply, named refresh, is handled in OnCommand by calling Refresh.
    TPDAUIEngineCommand reply(this, "refresh");
    app->ExecuteCommand(id, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
}

void TPageStatus::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "showPageBattery") {
        Run(596);
    } else if (n == "showPageVolume") {
        Run(562);
    } else if (n == "showPageBrightness") {
        Run(187);
    } else if (n == "showPageSatellites") {
        Run(232);
    } else if (n == "trackRecord") {
        // Record and stop run only when they are not already checked; pause runs every time.
        if (!TViewerCommand::Checked(app, 290))
            Run(290);
        Refresh();
    } else if (n == "trackStop") {
        if (!TViewerCommand::Checked(app, 291))
            Run(291);
        Refresh();
    } else if (n == "trackPause") {
        Run(292);
        Refresh();
    } else if (n == "refresh") {
        Refresh();
    } else if (n == "gotoMap") {
        // gotoMap closes with 1 and cancel with 0, so whoever opened the page can tell the two
        // apart.
        Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
