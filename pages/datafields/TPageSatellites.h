#pragma once
#include "enginelib/nav/TMapaSatelites.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TGadgetMapaSatelites;
class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementImageBox;
class TPDAUIEngineElementImageList;
class TPDAUIEngineElementProgressBar;

// The receiver page ("pageSatellites", command 232): the sky plot, a signal
// bar per satellite (twenty at most), the fix status and precision, position,
// altitude, date, time and battery. Refreshes every second.
class TPageSatellites : public TPDAUIEngineElementPage {
public:
    static const int kRefreshMs = 1000;
    static const int kBars = 20;
    // A bar's colour for a satellite used in the fix; the others keep the
    // colour the skin gives the bar (black would read as a hole).
    static constexpr unsigned kInUseColour = 0xB3574B;

    explicit TPageSatellites(TOrbetaAppServices* app);
    ~TPageSatellites() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    void Refresh();
    // The status text's translation id for a receiver status (0 to 6).
    static const char* StatusText(int status);
    // A bar's value in the alternative signal mode: half the signal, full above 99.
    static int AltSignalValue(double signal);
    // The precision text for status 5: "\xB1 " + trunc(3 x precision) + "m"; else empty.
    static DString PrecisionText(int status, double precision);

    TOrbetaAppServices* app;
    TMapaSatelites sky;
    TGadgetMapaSatelites* gadget = nullptr;  // the page's tree owns it
    TPDAUIEngineElement* boxBattery = nullptr;
    TPDAUIEngineElementProgressBar* pgbBatteryProgressBar = nullptr;
    TPDAUIEngineElement* lblBattery = nullptr;
    TPDAUIEngineElement* imgBatteryAC = nullptr;
    TPDAUIEngineElement* boxRds = nullptr;
    TPDAUIEngineElement* lblRdsStatus = nullptr;
    TPDAUIEngineElementProgressBar* pgbLevel[kBars] = {};
    TPDAUIEngineElement* lblLevel[kBars] = {};
    unsigned barColour[kBars] = {};  // each bar's own, as loaded
    TPDAUIEngineElement* lblSatellitePercentage = nullptr;
    TPDAUIEngineElement* boxSkyContainer = nullptr;
    TPDAUIEngineElement* boxSky = nullptr;
    TPDAUIEngineElementImageBox* imgStatusSatellite = nullptr;
    TPDAUIEngineElementImageList* imlSatelliteStatus1 = nullptr;
    TPDAUIEngineElementImageList* imlSatelliteStatus2 = nullptr;
    TPDAUIEngineElement* lblStatusConnected = nullptr;
    TPDAUIEngineElement* lblStatusPrecision = nullptr;
    TPDAUIEngineElement* lblStatusPrecisionValue = nullptr;
    TPDAUIEngineElement* lblPositionVariable1Name = nullptr;
    TPDAUIEngineElement* lblPositionVariable1Value = nullptr;
    TPDAUIEngineElement* lblPositionVariable2Name = nullptr;
    TPDAUIEngineElement* lblPositionVariable2Value = nullptr;
    TPDAUIEngineElement* lblDateHour = nullptr;
    TPDAUIEngineElement* lblDateDay = nullptr;
    TPDAUIEngineElement* lblAltitudeValue = nullptr;
    TPDAUIEngineElement* lblAltitudeUnits = nullptr;
    TPDAUIEngineElementButton* btnConnectGPS = nullptr;
    TPDAUIEngineElementButton* btnSettingsGPS = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
};

// The device status page ("pageStatus", command 600): battery, volume,
// brightness, satellite reception and the track recorder, each with a button
// to its own page. Refreshes every second.
class TPageStatus : public TPDAUIEngineElementPage {
public:
    static const int kRefreshMs = 1000;

    explicit TPageStatus(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    void Refresh();

    TOrbetaAppServices* app;
    TPDAUIEngineElement* boxBattery = nullptr;
    TPDAUIEngineElementProgressBar* pgbBattery = nullptr;
    TPDAUIEngineElement* lblBattery = nullptr;
    TPDAUIEngineElementProgressBar* pgbVolume = nullptr;
    TPDAUIEngineElement* lblVolume = nullptr;
    TPDAUIEngineElement* imgVolumeMuted = nullptr;
    TPDAUIEngineElement* boxBrightness = nullptr;
    TPDAUIEngineElementProgressBar* pgbBrightness = nullptr;
    TPDAUIEngineElement* lblBrightness = nullptr;
    TPDAUIEngineElementProgressBar* pgbSatellite = nullptr;
    TPDAUIEngineElement* lblSatellite = nullptr;
    TPDAUIEngineElementButton* btnSatellite = nullptr;
    TPDAUIEngineElement* boxTrack = nullptr;
    TPDAUIEngineElementButton* btnTrackRecord = nullptr;
    TPDAUIEngineElementButton* btnTrackPause = nullptr;
    TPDAUIEngineElementButton* btnTrackStop = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    TPDAUIEngineElementButton* btnMap = nullptr;

private:
    void Run(int id);
};
