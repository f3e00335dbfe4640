/*
 * Runs the periodic checks that follow the engine's screen work: an automatic colour switch driven
 * by engine field 348, a power watch over fields 74 and 98, and a USB watcher thread.
 * PeriodicScreenUpdate calls PowerWatch on each call, and PowerWatch limits itself by UI-engine
 * ticks and turns changes in field 98 into numbered commands through ExecuteCommand. The watcher
 * thread only sets usbCancelEvent and usbSignalled, and PowerWatch reads usbSignalled to issue
 * command 676. StartUsbWatcher must run before the thread exists, and StopUsbWatcher closes the
 * semaphore before joining. The start-up checks look for the updater on flash cards and for the
 * /UP, /PB and /MS switches, and may hand over to kUsbProgram.
 */
#include <cstring>
#include <string>

#include "app/TOrbetaApp.h"
#include "app/TOrbetaAppCommands.h"
#include "app/TOrbetaAppCallbacks.h"
#include "enginelib/base/PocketSH.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "wincore/WinApi.h"

namespace {

const int kPowerCheckMs = 2000;
const int kLowBatteryRepeatMs = 120000;
const char kUpdater[] = "Quillon.exe";
const char kUsbProgram[] = "\\Windows\\Vemblo.exe";

// Signed difference of two UI-engine times, right across the wrap of the count.
int Elapsed(int now, int then) { return (int)((unsigned)now - (unsigned)then); }

// Reads one global field from the engine; a failed read gives 0, so callers see it the same as a
// read value of 0.
double Field(TLumorGPSEngineInterface& e, int field)
{
    TValCampo v;
    if (!e.Retorna_Val_Campo_Global(field, v, false, false))
        return 0;
    return v.valor;
}

} // namespace

void TOrbetaApp::PeriodicScreenUpdate()
{
    TConfig* cfg = engine.config;
    // The library's own screen work answers whether the map may change colours now.
    const bool r = engine.Actu_Pantalla();
    // The colour check needs autoDayNight set, a UI engine, a true answer from the library and an
    // unblocked screen. Its interval is 500 ms while fastScreenRefresh holds and 2000 ms
    // otherwise.
    if (cfg && uiEngine && cfg->autoDayNight && r && !TOrbetaAppServices::ScreenBlocked(*uiEngine)) {
        const int now = uiEngine->GetTickCount();
        if (Elapsed(now, lastScreenUpdate) > (fastScreenRefresh ? 500 : 2000)) {
            lastScreenUpdate = now;
            // Field 348 is scaled by a tenth and truncated. A value of 25 gives 2, and 30 gives 3,
            // which also selects the 500 ms interval. Values under 10 give 0 and change nothing.
            const int d = (int)(Field(engine, 348) * 0.1);
            if (d != 0) {
                fastScreenRefresh = d == 3;
                // The text command goes out only when (d == 1) equals nightColours. For example, d
                // of 1 with nightColours on sends "0", and d of 2 with it off sends "1". The other
                // pairings send nothing.
                if ((d == 1) == (bool)cfg->nightColours) {
                    const std::string text = std::to_string(d - 1);
                    engine.visor->EjecutaComandaTexto(text.c_str(), 129);
                    ApplySkinTheme();
                }
            }
        }
    }
    // These run on every call, whether or not the colour check ran.
    engine.Comprobar_Alarmas();
    PowerWatch();
    engine.OnTimerBeat();
}

void TOrbetaApp::PowerWatch()
{
    if (!uiEngine)
        return;
    const int now = uiEngine->GetTickCount();
    // There is at most one check per 2000 ms of UI ticks. lastPowerCheck is set before the config
    // test, so a fixed-power config still restarts the interval.
    if (Elapsed(now, lastPowerCheck) < kPowerCheckMs)
        return;
    lastPowerCheck = now;
    TConfig* cfg = engine.config;
    if (!cfg || cfg->fixedPower)
        return;

    // Command 673 runs when field 74 first exceeds autonomyThreshold. A threshold of -1 turns this
    // off, and powerFlags[3] stops the command repeating at later checks.
    if (!powerFlags[3] && cfg->autonomyThreshold != -1 && Field(engine, 74) > cfg->autonomyThreshold) {
        powerFlags[3] = 1;
        ExecuteCommand(673, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    }

    // Field 98 picks one branch. A negative value sets powerFlags[0], which isExternal reads.
    // Above 95 clears both flags. Values from 1 up to 95 clear powerFlags[0] and handle the
    // under-10 warning. Anything from 0 up to, but not including, 1 falls to the last branch.
    const double v = Field(engine, 98);
    const bool wasExternal = powerFlags[0] != 0;
    if (v < 0) {
        powerFlags[0] = 1;
        powerFlags[1] = 0;
    } else if (v > 95) {
        powerFlags[0] = 0;
        powerFlags[1] = 0;
    } else if ((int)v != 0) {
        if (v < 10) {
            // A warning that never ran is overdue: a start on a low battery warns
            // at the first check instead of never.
            if (!powerFlags[1]) {
                // powerFlags[1] marks that the value is already under 10, so a value that stays
                // low warns once; it clears at 10 or above. A sequence of 9, 12, then 9 within 120
                // s is still held back by the repeat gate.
                powerFlags[1] = 1;
                if (!lowBatteryWarningGiven || Elapsed(now, lastLowBatteryWarning) > kLowBatteryRepeatMs) {
                    lastLowBatteryWarning = now;
                    lowBatteryWarningGiven = true;
                    ExecuteCommand(671, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
                }
            }
        } else {
            powerFlags[1] = 0;
        }
        powerFlags[0] = 0;
    } else {
        // Command 674 runs only the first time this branch is reached. powerFlags[1] is set here,
        // so a later value under 10 gives no low warning until the value reaches 10 or more, or
        // turns negative.
        if (!powerFlags[2])
            ExecuteCommand(674, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
        powerFlags[2] = 1;
        powerFlags[1] = 1;
        powerFlags[0] = 0;
    }
    const bool isExternal = powerFlags[0] != 0;
    // Both transitions compare against the flag as it stood before this check. Leaving the
    // negative range runs 672 when powerAlarm is set. Entering it runs 676 only after the watcher
    // thread has set usbSignalled.
    if (cfg->powerAlarm && wasExternal && !isExternal)
        ExecuteCommand(672, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    if (usbSignalled && !wasExternal && isExternal)
        ExecuteCommand(676, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
}

unsigned long TOrbetaApp::UsbThreadProc(void* param)
{
    TOrbetaApp* app = static_cast<TOrbetaApp*>(param);
    // Ends when the wait fails: the semaphore's last handle was closed at shut-down.
    while (WaitForSingleObject((HANDLE)app->usbSemaphore, INFINITE) == WAIT_OBJECT_0) {
        // Each wake sets usbCancelEvent and marks usbSignalled for PowerWatch. The semaphore's
        // maximum count of 1 folds releases made while the count is already 1 into one wake.
        SetEvent((HANDLE)app->usbCancelEvent);
        app->usbSignalled = 1;
    }
    return 0;
}

void TOrbetaApp::StartUsbWatcher()
{
    // A second call while the thread runs does nothing and keeps the existing handles.
    if (usbThread.joinable())
        return;
    // The objects are named, so another process can reach them by name. The semaphore starts at 0,
    // and both events are manual-reset and unset. If any creation fails no thread starts, and
    // StopUsbWatcher still closes whatever was made.
    usbSemaphore = CreateSemaphoreW(nullptr, 0, 1, u"usbSemaphore");
    usbEvent = CreateEventW(nullptr, TRUE, FALSE, u"usbEvent");
    usbCancelEvent = CreateEventW(nullptr, TRUE, FALSE, u"usbCancelEvent");
    if (usbSemaphore && usbEvent && usbCancelEvent)
        usbThread = std::thread([this] { UsbThreadProc(this); });
}

void TOrbetaApp::StopUsbWatcher()
{
    // Closing the semaphore wakes the waiting thread with a failed wait.
    if (usbSemaphore)
        CloseHandle((HANDLE)usbSemaphore);
    // Join only after the close: joining first would wait on a thread still blocked in its wait.
    if (usbThread.joinable())
        usbThread.join();
    usbSemaphore = nullptr;
    for (void** h : {&usbEvent, &usbCancelEvent})
        if (*h) {
            CloseHandle((HANDLE)*h);
            *h = nullptr;
        }
}

bool TOrbetaApp::RunUpdaterIfPresent(const DString& line)
{
    DString folder;
    intptr_t card = PocketSH_FindFirstFlashCard(folder);
    TStringNomFitx updater;
    bool found = false;
    // Walks the flash cards in order and stops at the first folder that holds kUpdater; with no
    // card at all, nothing is searched.
    for (bool more = card != 0; more; more = PocketSH_FindNextFlashCard(card, folder)) {
        updater.Set_Path_y_Fitx(folder.c_str(), kUpdater);
        if (updater.Verifica_Existencia_Archivo()) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    // An updater that fails the FileMd5 check is not run, and the method returns false just as
    // when none is found.
    if (!updater.FileMd5("Quillon.exe file corrupted", 2))
        return false;
    if (HasSwitch(line, "/UP", "UP")) {
        // This start comes from the updater: it has done its work.
        Sleep(2000);
        TFitxUtils::Borra_Archivo(updater.c_str());
        return false;
    }
    // closeFlag is cleared before the launch, and true is returned once the updater is started.
    closeFlag = 0;
    if (engine.visor)
        engine.visor->LanzaPrograma(updater.c_str(), "");
    return true;
}

bool TOrbetaApp::CheckUsbStartMode(const DString& line)
{
    if (!engine.visor)
        return true;
    TConfig* cfg = engine.config;
    if (!cfg || cfg->fixedPower)
        return false;
    // Without /MS, hand over to kUsbProgram only when /PB is absent and field 98 is negative, the
    // reading PowerWatch treats as external. With /MS and powerAlarm set, the user is asked:
    // answers 7 and 2 return true, and any other answer returns false. /MS without powerAlarm also
    // returns false.
    const bool pb = HasSwitch(line, "/PB", "PB");
    const bool ms = HasSwitch(line, "/MS", "MS");
    bool handOver = false;
    if (!ms) {
        handOver = !pb && Field(engine, 98) < 0;
    } else if (cfg->powerAlarm) {
        AppWakeUpClick(*this);
        DString sound(programFolder);
        sound << "/symbols/sounds/soundMessageBox.wav";
        PlaySoundW(WinFromUtf8(sound.c_str()).c_str(), nullptr, SND_ASYNC | SND_FILENAME);
        const int answer = ShowMessageBox(engine.Get_Idioma_GPS(260), DString("AC"), 0, 1800, nullptr, "", nullptr,
                                          nullptr, nullptr, nullptr);
        if (answer == 7 || answer == 2)
            return true;
    }
    if (handOver) {
        closeFlag = 0;
        engine.visor->LanzaPrograma(kUsbProgram, "/orbeta");
        return true;
    }
    return false;
}

void TOrbetaApp::LaunchUsbProgramOnExit()
{
    TConfig* cfg = engine.config;
    if (!cfg || !engine.visor)
        return;
    const bool exitLaunch = cfg->exitLaunch;
    // With exitLaunch set, the program always launches. Without it, the launch needs a non-fixed
    // power config and a negative field 98, and only that path sets usbEvent first.
    if (cfg->fixedPower && !exitLaunch)
        return;
    if (!(Field(engine, 98) < 0) && !exitLaunch)
        return;
    if (!exitLaunch && usbEvent)
        SetEvent((HANDLE)usbEvent);
    engine.visor->LanzaPrograma(kUsbProgram, "/orbeta");
    closeFlag = 0;
}
