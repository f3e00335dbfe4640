/*
 * Implements the facade that a host program drives through staged start-up calls. Inicializa0,
 * Inicializa2_hWnd, Inicializa1 and Inicializa2 build the settings, language texts, data lists,
 * map viewer, simulation, routes and command trees on demand, Close saves the settings, and the
 * destructor deletes these objects. Many calls and host callbacks are written to the recorder.
 * Requests that wait on the host open a record before the callback runs and are answered either by
 * the callback's result through Settle or by a later End... call. The live instance is kept in
 * g_instance, which Ejecuta_CmdLine and LibText read, and field and map queries are forwarded to
 * the simulation and the visor when these exist.
 */
#include "enginelib/nav/TLumorGPSEngineInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "enginelib/base/CodePage.h"
#include "enginelib/base/LibraryLog.h"
#include "enginelib/base/Path.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/InAppAdsController.h"
#include "enginelib/nav/TCommandTable.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TDefaultTrees.h"
#include "enginelib/nav/TDemoMap.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TNavPictures.h"
#include "enginelib/nav/TNavPlatform.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TPeticiones.h"
#include "enginelib/nav/TSignPostPaint.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

using enginelib::Recorder;

namespace {
// Set by each constructor and cleared only by the destructor of the instance it points to;
// Instance, Ejecuta_CmdLine and LibText read it.
TLumorGPSEngineInterface* g_instance = nullptr;

// Maps a stage to the name used in the out-of-order log line.
const char* StageName(TLumorGPSEngineInterface::Stage s)
{
    // The entries follow the Stage values in order, so s must be one of these six stages.
    static const char* const names[] = {"none", "Inicializa0", "Inicializa2_hWnd", "Inicializa1", "Inicializa2",
                                        "Close"};
    return names[s];
}
} // namespace

// Static, so Ejecuta_CmdLine can store it even when no instance exists.
std::wstring TLumorGPSEngineInterface::commandLine;

// Language files, fonts and the ads list are read under libraryFolder, while settings, trees and
// the log file go under dataFolder.
TLumorGPSEngineInterface::TLumorGPSEngineInterface()
    : dataFolder(TStringNomFitx::Path_AppData().c_str()), libraryFolder(Path::ProgramFolder() + "/symbols/enginelib")
{
    // One facade per run; a second one (tests) takes over as the live instance.
    g_instance = this;
    // Library log lines go through Log, so they reach both the recorder and the log file, without
    // the flush request.
    SetLibraryLogSink([this](const char* line) { Log(line, false); });
}

TLumorGPSEngineInterface::~TLumorGPSEngineInterface()
{
    // Only the live instance unhooks the global and the log sink, so destroying an instance that a
    // newer one replaced leaves the newer one's hooks in place.
    if (g_instance == this) {
        g_instance = nullptr;
        SetLibraryLogSink(nullptr);
    }
    // The pulse callback calls PostNative on this object, so it is stopped before anything is
    // deleted.
    pulse.Stop();
    delete adsController;
    delete graph;
    // Each route slot is nulled after its delete.
    for (TRuta*& r : routes)
        delete r, r = nullptr;
    for (TRuta* r : guidedRoutes)
        delete r;
    guidedRoutes.clear();
    delete recordedTrack;
    delete junctionView;
    delete simulatedFrom;
    delete simulatedTo;
    // The data's elements (the waypoints among them) go with it.
    waypoints.clear();
    delete datos;
    delete destinations;
    delete lastGeocoded;
    delete libraryPlace;
    for (TVectorComandas*& t : trees)
        delete t, t = nullptr;
    delete visor;
    delete simulation;
    delete config;
}

// Null before any construction and after the live instance is destroyed.
TLumorGPSEngineInterface* TLumorGPSEngineInterface::Instance() { return g_instance; }

// ---- stages ----

bool TLumorGPSEngineInterface::Ejecuta_CmdLine(const wchar_t* cmdLine, const wchar_t* className)
{
    // A null command line is stored as empty.
    commandLine = cmdLine ? cmdLine : L"";
    TLumorGPSEngineInterface* self = g_instance;
    // Without an instance the command line is only stored and success is reported.
    if (!self)
        return true;
    self->recorder.Call("Ejecuta_CmdLine");
    // Fails only when failures.cmdLine is set.
    return !self->failures.cmdLine;
}

// Stages run once each, in order; a call out of order is logged and still runs,
// so that a faulty caller shows in the log instead of in a half-started library.
void TLumorGPSEngineInterface::Enter(const char* call, Stage expected, Stage next)
{
    // The call is recorded before the check, so an out-of-order call still shows in the record.
    recorder.Call(call);
    if (stage != expected)
        Log((std::string("stage out of order: ") + call + " after " + StageName(stage)).c_str(), false);
    // The stage always advances: Inicializa1 called straight after Inicializa0 logs "stage out of
    // order: Inicializa1 after Inicializa0" and sets the stage to Inicializa1, so a following
    // Inicializa2 counts as in order.
    stage = next;
}

// The settings are readable as soon as this returns.
void TLumorGPSEngineInterface::Inicializa0()
{
    Enter("Inicializa0", StageNone, StageInicializa0);
    // Created only once; Inicializa2 makes the same check in case this stage was skipped.
    if (!config)
        config = new TConfig(dataFolder);
    std::string error;
    // With no data folder nothing is loaded. An error text containing ": line " is treated as one
    // bad setting, anything else as the whole file being unusable, and the note says which.
    if (!dataFolder.empty() && !config->Load(dataFolder + "/" + TConfig::FileName(), error))
        NoteSettingsProblem(error + "; " +
                            (error.find(": line ") != std::string::npos ? "that setting keeps its default"
                                                                         : "the default settings are used"));
    // Texts are needed before the rest of the library starts.
    const std::string problems = languages.Load(libraryFolder + "/lang");
    // Each newline-terminated line of the language problems is logged as its own flushed line.
    for (size_t start = 0, end; (end = problems.find('\n', start)) != std::string::npos; start = end + 1)
        Log(problems.substr(start, end - start).c_str(), true);
    // If the configured language can't be selected, language 0 is used; config->languageId keeps
    // its stored value.
    if (!languages.Select(config->languageId))
        languages.Select(0);
    Destinations();
    BuildData();
}

// The user's data lists, or the demo's on a first run, read with the settings so
// that a list that did not read whole is told with them.
void TLumorGPSEngineInterface::BuildData()
{
    // Runs once; both Inicializa0 and Inicializa2 call it.
    if (datos)
        return;
    datos = new TDatos_LumorGPS(*this);
    // Each problem Carga returns goes to both the log and the settings notice.
    for (const std::string& problem : datos->Carga(dataFolder))
        NoteSettingsProblem(problem);
    // Documents opened before the data was built.
    for (TTrack* t : TracksAbiertos())
        datos->TrackAbierto(t);
}

bool TLumorGPSEngineInterface::SaveConfig()
{
    // With no settings object or no data folder there is nothing to write, and success is
    // reported.
    if (!config || dataFolder.empty())
        return true;
    std::string error;
    // The folder is created first so that the first save into a fresh data folder has a place to
    // go.
    TFitxUtils::Crea_Carpeta(dataFolder.c_str());
    if (config->Save(dataFolder + "/" + TConfig::FileName(), error))
        return true;
    // A failed save is both logged and added to the notice, then reported as false.
    NoteSettingsProblem(error + "; the settings of this run are lost");
    return false;
}

// Problems reported here reach the user through TakeSettingsNotice as well as the log.
void TLumorGPSEngineInterface::NoteSettingsProblem(const std::string& text)
{
    Log(text.c_str(), true);
    AddToNotice(text);
}

void TLumorGPSEngineInterface::AddToNotice(const std::string& text)
{
    // Entries are joined with newlines, with no leading newline on the first.
    if (!settingsNotice_.empty())
        settingsNotice_ += "\n";
    settingsNotice_ += text;
}

void TLumorGPSEngineInterface::ReadTrees()
{
    // Empty tree slots are skipped; a failed read only adds to the notice because the tree already
    // logged it.
    for (TVectorComandas* tree : trees) {
        std::string problem;
        // The tree logs its own problem.
        if (tree && !tree->Lee(&problem))
            AddToNotice(problem + "; the built-in tree is used");
    }
}

std::string TLumorGPSEngineInterface::TakeSettingsNotice()
{
    std::string notice;
    // Swapping empties the stored notice, so each problem is handed out once.
    notice.swap(settingsNotice_);
    return notice;
}

void TLumorGPSEngineInterface::Inicializa2_hWnd(void* w, void* instance, void* window2)
{
    // The window handle kept here is the one PostNative posts to.
    Enter("Inicializa2_hWnd", StageInicializa0, StageWindow);
    window = w;
}

bool TLumorGPSEngineInterface::Inicializa1(DString& errorText)
{
    Enter("Inicializa1", StageWindow, StageInicializa1);
    // Succeeds unless failures.inicializa1 holds text, which then becomes errorText.
    if (failures.inicializa1.empty())
        return true;
    errorText = failures.inicializa1.c_str();
    return false;
}

bool TLumorGPSEngineInterface::Inicializa2(DString& errorText)
{
    Enter("Inicializa2", StageInicializa1, StageInicializa2);
    // A failure returns before anything is built, yet the stage has already moved to Inicializa2.
    if (!failures.inicializa2.empty()) {
        errorText = failures.inicializa2.c_str();
        return false;
    }
    CargaMapas();
    // Every object below is created only when missing, so calling this stage again keeps the
    // existing ones.
    if (!config)
        config = new TConfig(dataFolder);
    if (!visor) {
        visor = new TVisor_LumorGPSPocket(this);
        visor->fontFile = libraryFolder + "/fonts/DejaVuSans.ttf";
        // Signposts write their names in the map's font.
        TSignPostPaint::SetFontFile(visor->fontFile);
    }
    if (!simulation)
        simulation = new TNavSimulation();
    if (!junctionView)
        junctionView = new TBaliza("Junction 14", TDemoRoute::Get().PositionAt(0, 4900), true);
    // One route per leg; ActiveRoute picks among these two by the car's current leg.
    for (int leg = 0; leg < 2; ++leg)
        if (!routes[leg])
            routes[leg] = TRuta::DeLaEtapa(leg);
    // Does nothing if Inicializa0 already built the data; it guarantees datos exists for the
    // Conoce calls below.
    BuildData();
    // Objects the pages may be handed beside the data.
    datos->Conoce(junctionView);
    for (TRuta* r : routes)
        datos->Conoce(r);
    if (recordedTrack)
        datos->TrackGrabado(recordedTrack);
    // The graph is fed once with the route active at this moment, which is null unless the
    // simulation is already in Demo navigation.
    if (!graph) {
        graph = new TGraficas_2011B();
        graph->addVuelo(ActiveRoute(), false);
    }
    // The pulse starts only when the platform can post messages, the simulation is live and no
    // pulse is running; each tick posts WM_POSTIEMPOREAL to the window.
    if (NavPlatform().postMessage && simulation->IsLive() && !pulse.IsRunning())
        pulse.Start([this] { PostNative(WM_POSTIEMPOREAL, 0, 0); });
    if (!adsController)
        adsController = new InAppAdsController(libraryFolder + "/ads/banners.txt");
    // Seven trees. Tree i reads dataFolder/trees/tree<i>.xml, or an empty path without a data
    // folder, and carries a filler that builds its built-in tree. Reset is called right after
    // creation.
    for (int i = 0; i < 7; ++i)
        if (!trees[i]) {
            const std::string file =
                dataFolder.empty() ? "" : dataFolder + "/trees/tree" + std::to_string(i) + ".xml";
            trees[i] = new TVectorComandas(file, [i](TVectorComandas& t) { FillDefaultTree(i, t); });
            trees[i]->Reset();
        }
    return true;
}

void TLumorGPSEngineInterface::Close(unsigned char closeFlag)
{
    // The close flag is only recorded.
    recorder.Call("Close " + std::to_string(closeFlag));
    // Stopped first so that no timer posts to the host after it has closed the library.
    pulse.Stop();
    if (adsController)
        adsController->CancelDownload();
    // The save result is not acted on here; a failure still reaches the log and the notice through
    // NoteSettingsProblem.
    SaveConfig();
    // After this, a new Inicializa0 logs as out of order because it expects StageNone.
    stage = StageClosed;
    // Nothing calls back into the program after it closed the library.
    cb_ = Callbacks{};
}

void TLumorGPSEngineInterface::Log(const char* line, bool flush)
{
    // A null line is recorded as an empty one.
    recorder.LogLine(line ? line : "");
    if (dataFolder.empty())
        return;
    // The file is opened in append mode, written and closed for each line, so every line is on
    // disk once written, whatever flush says.
    if (FILE* f = std::fopen((dataFolder + "/enginelib.log").c_str(), "ab")) {
        std::fprintf(f, "%s\n", line ? line : "");
        std::fclose(f);
    }
}

void TLumorGPSEngineInterface::RegistraGPS2(const char* text, int level)
{
    // These lines go only to the recorder, never to the log file.
    recorder.LogLine(text ? text : "");
}

// ---- callbacks ----

void TLumorGPSEngineInterface::Register(const char* setter) { recorder.Call(setter); }

// Both callbacks are stored with the same user pointer.
void TLumorGPSEngineInterface::SetCallbackProcesosLentos(FnProcesosLentos proc, FnMessageBox box, void* user)
{
    Register("SetCallbackProcesosLentos");
    cb_.procesosLentos_.Set(proc, user);
    cb_.procesosLentosMessageBox_.Set(box, user);
}

// The request's record is opened before the callback runs: a modal page may answer
// through End before the callback returns. A message box shown modally answers by
// its result; every other request waits for its End call.
int TLumorGPSEngineInterface::Settle(int id, int result, bool resultAnswers)
{
    // A record is answered only the first time. If the callback already answered it through an End
    // call (answers != 0), the result is not written. For example, a message box returning 2 sets
    // the record code and the callback code to 2. The result is returned unchanged either way.
    Recorder::Request* r = recorder.Find(id);
    if (resultAnswers && r && r->answers == 0) {
        r->answers = 1;
        r->code = result;
        if (r->callback)
            r->callback->code = result;
    }
    return result;
}

int TLumorGPSEngineInterface::InvokeProcesosLentos(TMonitorProc& monitor, const DString& message,
                                                   const DString& variableMessage, bool& cancel,
                                                   EModoProcesosLentos mode, bool flag)
{
    // A copy is called, so a change to cb_ during the callback, such as Close resetting it, does
    // not affect this call.
    const Callback<FnProcesosLentos> c = cb_.procesosLentos_;
    // Returns 0 without a callback, otherwise 1 whatever the callback did.
    if (!c.fn)
        return 0;
    // Recorded before the call, unlike the other requests, which record the result afterwards.
    recorder.Raised("ProcesosLentos " + std::to_string((int)mode));
    c.fn(c.user, monitor, message, variableMessage, cancel, mode, flag);
    return 1;
}

int TLumorGPSEngineInterface::InvokeMessageBox(const DString& text, const DString& caption, int flags, int seconds,
                                               TCallbackLumor* callback)
{
    // Before the program registered its full set, the slow-process box serves.
    const Callback<FnMessageBox> c = cb_.messageBox_.fn ? cb_.messageBox_ : cb_.procesosLentosMessageBox_;
    // The user pointer of whichever callback was chosen goes along with it.
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqMessageBox, nullptr, callback, requestOrigin_);
    const int result = c.fn(c.user, text, caption, flags, seconds, callback);
    recorder.Raised("MessageBox " + std::to_string(flags) + " " + std::to_string(seconds) + " -> " +
                    std::to_string(result));
    // A result of 0 leaves the record waiting for EndMessageBox; any other value answers it.
    return Settle(id, result, result != 0);
}

int TLumorGPSEngineInterface::InvokeProperties(TElementoGPS* element, int mode)
{
    const Callback<FnProperties> c = cb_.properties_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqProperties, element, nullptr, requestOrigin_);
    const int result = c.fn(c.user, element, mode);
    recorder.Raised("Properties " + std::to_string(mode) + " -> " + std::to_string(result));
    // The callback's result never answers a properties record; it waits for EndProperties.
    return Settle(id, result, false);
}

int TLumorGPSEngineInterface::InvokeListas(TElementoGPS* element, int flags, const TTipoObjetoGPS* types,
                                           EFlagsContextMenuElemGPS menuFlags, const DString& title)
{
    const Callback<FnListas> c = cb_.listas_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqLists, element, nullptr, requestOrigin_);
    const int result = c.fn(c.user, element, flags, types, menuFlags, title);
    recorder.Raised("Listas " + std::to_string(flags) + (types ? " types" : "") + " -> " + std::to_string(result));
    // List records likewise wait for EndLists.
    return Settle(id, result, false);
}

// A waiting request is answered in the record itself when the callback returns.
int TLumorGPSEngineInterface::InvokeFileOpen(TOpenFileNameLumor& request)
{
    const Callback<FnFileOpen> c = cb_.fileOpen_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqFileOpen, nullptr, nullptr, requestOrigin_);
    const int result = c.fn(c.user, request);
    recorder.Raised("FileOpen " + std::string(request.modal ? "modal" : "modeless") + " -> " +
                    std::to_string(result));
    // A modal request is answered from the request's own fields once the callback returns. A
    // result of 1 opens the chosen path for the origin stored when the record was opened. The
    // callback's return value, not request.result, is returned.
    if (request.modal) {
        const std::string path = request.path.c_str();
        const Recorder::Request* r =
            recorder.Answer(id, request.result, path,
                            "FileOpen record " + std::to_string(request.result) + " " + path + " " +
                                std::to_string(request.typeIndex));
        if (r && request.result == 1)
            FileChosen(r->origin, path.c_str());
        return result;
    }
    // A modeless request waits for EndFileOpen.
    return Settle(id, result, false);
}

int TLumorGPSEngineInterface::InvokeInputText(const DString& title, const DString& message, const DString& initial,
                                              int mode, bool flag)
{
    const Callback<FnInputText> c = cb_.inputText_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqInputText, nullptr, nullptr, requestOrigin_);
    const int result = c.fn(c.user, title, message, initial, mode, flag);
    recorder.Raised("InputText " + std::to_string(mode) + " -> " + std::to_string(result));
    return Settle(id, result, false);
}

int TLumorGPSEngineInterface::InvokeAskRadio(const DString& title, const DString& message, Vector<DString>& options,
                                             int defaultIndex, bool flag)
{
    const Callback<FnAskRadio> c = cb_.askRadio_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqAskRadio, nullptr, nullptr, requestOrigin_);
    const int result = c.fn(c.user, title, message, options, defaultIndex, flag);
    recorder.Raised("AskRadio " + std::to_string(options.Count()) + " -> " + std::to_string(result));
    return Settle(id, result, false);
}

int TLumorGPSEngineInterface::InvokeAskGeoCode(const DString& title, int flags, const DString& text)
{
    const Callback<FnAskGeoCode> c = cb_.askGeoCode_;
    if (!c.fn)
        return 0;
    const int id = recorder.Open(Recorder::ReqAskGeoCode, nullptr, nullptr, requestOrigin_);
    const int result = c.fn(c.user, title, flags, text);
    recorder.Raised("AskGeoCode " + std::to_string(flags) + " -> " + std::to_string(result));
    return Settle(id, result, false);
}

void TLumorGPSEngineInterface::InvokeInvalidate(bool all)
{
    // Invalidations are not recorded.
    if (cb_.invalidate_.fn)
        cb_.invalidate_.fn(cb_.invalidate_.user, all);
}

void TLumorGPSEngineInterface::InvokeDatosModif(TElementoGPS* element, bool now)
{
    if (!cb_.datosModif_.fn)
        return;
    recorder.Raised(std::string("DatosModif ") + (now ? "now" : "posted"));
    cb_.datosModif_.fn(cb_.datosModif_.user, element, now);
}

void TLumorGPSEngineInterface::InvokeClosePage(int index)
{
    if (!cb_.closePage_.fn)
        return;
    recorder.Raised("ClosePage " + std::to_string(index));
    cb_.closePage_.fn(cb_.closePage_.user, index);
}

bool TLumorGPSEngineInterface::InvokeFotoViews(TStringNomFitx& file, const DString& title, int kind)
{
    if (!cb_.fotoViews_.fn)
        return false;
    const bool result = cb_.fotoViews_.fn(cb_.fotoViews_.user, file, title, kind);
    recorder.Raised(std::string("FotoViews ") + file.nom_fitx_ext().c_str() + " " + std::to_string(kind) + " -> " +
                    (result ? "1" : "0"));
    return result;
}

bool TLumorGPSEngineInterface::InvokeTextViews(const DString& title, const DString& text, int kind)
{
    if (!cb_.textViews_.fn)
        return false;
    const bool result = cb_.textViews_.fn(cb_.textViews_.user, title, text, kind);
    recorder.Raised("TextViews " + std::to_string(kind) + " -> " + (result ? "1" : "0"));
    return result;
}

int TLumorGPSEngineInterface::InvokeGetUIEngineMemoryUsed()
{
    // Reports 0 without a callback.
    return cb_.memoryUsed_.fn ? cb_.memoryUsed_.fn(cb_.memoryUsed_.user) : 0;
}

void TLumorGPSEngineInterface::InvokeCPU100mode(bool on)
{
    if (!cb_.cpu100_.fn)
        return;
    recorder.Raised(std::string("CPU100mode ") + (on ? "1" : "0"));
    cb_.cpu100_.fn(cb_.cpu100_.user, on);
}

bool TLumorGPSEngineInterface::InvokeZoomToItModal()
{
    // Stays false when there is no callback or the callback leaves it unset.
    bool out = false;
    if (!cb_.zoomToIt_.fn)
        return out;
    cb_.zoomToIt_.fn(cb_.zoomToIt_.user, out);
    recorder.Raised(std::string("ZoomToItModal -> ") + (out ? "1" : "0"));
    return out;
}

// False when no callback is registered.
bool TLumorGPSEngineInterface::InvokeWakeUp() { return cb_.wakeUp_.fn && cb_.wakeUp_.fn(cb_.wakeUp_.user); }

void TLumorGPSEngineInterface::InvokeChangeUITheme(const DString& theme)
{
    if (!cb_.changeUITheme_.fn)
        return;
    recorder.Raised(std::string("ChangeUITheme ") + theme.c_str());
    cb_.changeUITheme_.fn(cb_.changeUITheme_.user, theme);
}

void TLumorGPSEngineInterface::InvokeEjecutaComanda(TComandasLumorGPS id, const DString& argument)
{
    if (!cb_.ejecutaComanda_.fn)
        return;
    // The space is added only before a non-empty argument.
    recorder.Raised("EjecutaComanda " + std::to_string(id) + (argument.IsEmpty() ? "" : " ") + argument.c_str());
    cb_.ejecutaComanda_.fn(cb_.ejecutaComanda_.user, id, argument);
}

void TLumorGPSEngineInterface::InvokeEqueueAttachment(TElementoGPS* element, TStringNomFitx& file,
                                                      const DString& text, int index)
{
    if (!cb_.queueAttachment_.fn)
        return;
    recorder.Raised(std::string("EqueueAttachment ") + file.nom_fitx_ext().c_str() + " " + std::to_string(index));
    cb_.queueAttachment_.fn(cb_.queueAttachment_.user, element, file, text, index);
}

// Without a way to ask, the program counts as visible.
bool TLumorGPSEngineInterface::InvokeIsAppVisible()
{
    return !cb_.isAppVisible_.fn || cb_.isAppVisible_.fn(cb_.isAppVisible_.user);
}

// ---- answers ----

void TLumorGPSEngineInterface::EndMessageBox(int code)
{
    // Properties and lists answers are matched by their element, with false passed; the other
    // kinds pass nullptr and true.
    recorder.End(Recorder::ReqMessageBox, nullptr, true, code, "");
}

void TLumorGPSEngineInterface::EndProperties(TElementoGPS* element, int code)
{
    recorder.End(Recorder::ReqProperties, element, false, code, "");
}

void TLumorGPSEngineInterface::EndLists(TElementoGPS* parent, int ok, TElementoGPS* chosen, bool& keepOpen)
{
    // Whether the list stays open comes from keepListsOpen, not from the host.
    keepOpen = keepListsOpen;
    recorder.End(Recorder::ReqLists, parent, false, ok, chosen ? "chosen" : "");
}

void TLumorGPSEngineInterface::EndInputText(int ok, const char* text)
{
    recorder.End(Recorder::ReqInputText, nullptr, true, ok, text ? text : "");
}

void TLumorGPSEngineInterface::EndAskRadio(int ok, int index)
{
    // The chosen index is recorded as text.
    recorder.End(Recorder::ReqAskRadio, nullptr, true, ok, std::to_string(index));
}

void TLumorGPSEngineInterface::EndFileOpen(int ok, const char* path, int typeIndex)
{
    const Recorder::Request* r = recorder.End(Recorder::ReqFileOpen, nullptr, true, ok,
                                              std::string(path ? path : "") + " " + std::to_string(typeIndex));
    // Only the request's first answer opens anything.
    if (r && ok == 1 && path)
        FileChosen(r->origin, path);
}

void TLumorGPSEngineInterface::EndAskGeoCode(int ok, TGeoCode& place)
{
    // Only the word "place" is recorded, not the place's content.
    recorder.End(Recorder::ReqAskGeoCode, nullptr, true, ok, "place");
}

void TLumorGPSEngineInterface::EndAskGeoCode(int ok) { recorder.End(Recorder::ReqAskGeoCode, nullptr, true, ok, ""); }

// ---- language ----

void TLumorGPSEngineInterface::Sustituye_Id_Idioma(DString& text) const { languages.Table().Substitute(text); }

DString TLumorGPSEngineInterface::NumberedText(const char* prefix, int n) const
{
    // Prefix "x" with n 3 looks up "x3"; a missing key returns "x3" itself.
    const std::string key = prefix + std::to_string(n);
    const std::string* t = languages.Table().Find(key);
    return DString(t ? t->c_str() : key.c_str());
}

void TLumorGPSEngineInterface::CambiaIdioma(int index)
{
    // An index that can't be selected leaves the language, the settings and the host untouched.
    if (!languages.Select(index))
        return;
    // Stored in the settings so the next SaveConfig keeps the choice.
    if (config)
        config->languageId = index;
    InvokeLanguageChanged();
    // The data-modified notice is posted (now = false) so pages redraw with the new texts.
    InvokeDatosModif(nullptr, false);
}

const wchar_t* TLumorGPSEngineInterface::Wide(const std::string& text, std::wstring& out)
{
    // Converted from the default code page to UTF-16, then each unit is widened into out; the
    // returned pointer lives as long as out is unchanged.
    const std::u16string wide = CodePage::ToUtf16(text.data(), (int)text.size(), CodePage::Default());
    out.assign(wide.begin(), wide.end());
    return out.c_str();
}

const wchar_t* TLumorGPSEngineInterface::GetCountryKeyboard()
{
    // A language without a keyboard of its own, or none loaded, types on the
    // library's own: QWERTY letters, the phone pad and the symbols.
    static const wchar_t kOwn[] = L"@QWERTYUIOP ASDFGHJKL ZXCVBNM|#7894561230-+|!0123456789-.,;=?\u00BF!\"()\\/%$#@_+";
    // keyboard_ holds the converted text, so the pointer stays valid after return until the next
    // call.
    const std::string& keyboard = languages.Table().keyboard;
    return keyboard.empty() ? kOwn : Wide(keyboard, keyboard_);
}

const wchar_t* TLumorGPSEngineInterface::GetCountryMapKeyboard()
{
    // An empty map keyboard yields an empty string, with no built-in fallback.
    return Wide(languages.Table().mapKeyboard, mapKeyboard_);
}

// ---- commands ----

DString TLumorGPSEngineInterface::NomComanda(int number) const
{
    // Command 42 becomes "{C42}" before the language table substitutes it.
    DString name(("{C" + std::to_string(number) + "}").c_str());
    Sustituye_Id_Idioma(name);
    return name;
}

int TLumorGPSEngineInterface::IDiconComanda(int number, bool, bool) const
{
    const TCommandInfo* c = TCommandTable::Find(number);
    // -1 for a number missing from the command table.
    return c ? c->icon : -1;
}

bool TLumorGPSEngineInterface::ComandaRepetitiva(int number) const
{
    const TCommandInfo* c = TCommandTable::Find(number);
    return c && c->repeats;
}

bool TLumorGPSEngineInterface::ComandaCierraMenu(int number) const
{
    const TCommandInfo* c = TCommandTable::Find(number);
    return c && c->closesMenu;
}

int TLumorGPSEngineInterface::Get3DMode() const { return visor ? visor->mode3D : 0; }

void TLumorGPSEngineInterface::ResetMenus()
{
    // Empty slots are skipped; the notice afterwards lets pages show the reset menus.
    for (TVectorComandas* t : trees)
        if (t)
            t->Reset();
    InvokeDatosModif(nullptr, false);
}

void TLumorGPSEngineInterface::ReloadMenus()
{
    ReadTrees();
    InvokeDatosModif(nullptr, false);
}

void TLumorGPSEngineInterface::Set_Comandas_Disponibles_ToolBar_Orbeta_1(Vector<int>& commands) const
{
    commands.RemoveAll();
    // The list always starts with -1, followed by every command that has a key.
    commands.Add(-1);
    for (const TCommandInfo& c : TCommandTable::All())
        if (c.key)
            commands.Add(c.number);
}

void TLumorGPSEngineInterface::Set_Comandas_Disponibles_ToolBar_Orbeta_2(Vector<int>& commands) const
{
    commands.RemoveAll();
    // Only commands flagged for the toolbar are listed.
    for (const TCommandInfo& c : TCommandTable::All())
        if (c.toolbar)
            commands.Add(c.number);
}

// ---- native messages ----

void TLumorGPSEngineInterface::PostNative(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // Recorded even when the platform has no postMessage, so the record shows posts that could not
    // be delivered.
    recorder.Posted(message, wParam, lParam);
    const TNavPlatform platform = NavPlatform();
    if (platform.postMessage)
        platform.postMessage(window, message, wParam, lParam);
}

// ---- data fields ----

bool TLumorGPSEngineInterface::Retorna_Val_Campo_Global(int field, TValCampo& v, bool a, bool b) const
{
    // Without a simulation every field reads as an empty value and false.
    if (!simulation) {
        v = TValCampo();
        return false;
    }
    TNavFields::Objects objects;
    // The recorded track is offered only while the visor's recording state is 1.
    objects.recording = visor && visor->recording == 1 ? recordedTrack : nullptr;
    objects.route = ActiveRoute();
    objects.graphFirst = graph ? graph->GetFirstObject() : nullptr;
    objects.waypoints = &waypoints;
    objects.junction = junctionView;
    const bool read = fields.Read(*simulation, config, field, v, a, b, objects);
    // While the map picks a bearing (pointer mode 24), the course is the one
    // from the car to the point tapped.
    TDemoRoute::Point tapped;
    // atan2(dx, dy) measures clockwise from north: a point 100 east and 100 south of the car gives
    // atan2(100, -100) = 135°, and one due west gives -90, which becomes 270. A raw 359.6 rounds
    // to 360, which fmod turns into 0.
    if (read && field == 47 && visor && visor->pointerMode == 24 && visor->SelectedPoint(tapped)) {
        const TDemoRoute::Point car = simulation->Car().position;
        double degrees = std::atan2(tapped.x - car.x, tapped.y - car.y) * 180.0 / 3.14159265358979323846;
        if (degrees < 0)
            degrees += 360;
        v.valor = std::fmod(std::round(degrees), 360.0);
        char text[16];
        // The byte \xB0 is appended as the degree sign after the whole number.
        std::snprintf(text, sizeof text, "%.0f\xB0", v.valor);
        v.texto = text;
    }
    return read;
}

// ---- the map ----

bool TLumorGPSEngineInterface::DatosEscala(TPointIG& topLeft, TPointIG& bottomRight, DString& text,
                                           double& value) const
{
    return visor && visor->DatosEscala(topLeft, bottomRight, text, value);
}

void TLumorGPSEngineInterface::ZoomWheel(int delta, TPointIG point)
{
    if (visor)
        visor->ZoomWheel(delta, point);
}

void TLumorGPSEngineInterface::SetPixelPosMobile(TPointIG a, TPointIG b)
{
    if (visor)
        visor->SetPixelPosMobile(a, b);
}

TDibIG* TLumorGPSEngineInterface::GetDibLaneInfoChar(char c) const
{
    // The picture table hands out const pictures, and this interface returns a non-const pointer.
    return const_cast<TDibIG*>(TNavPictures::Get().Lane(c));
}

void TLumorGPSEngineInterface::GetStringCoords(DString& text, DString& name1, DString& name2, DString& value1,
                                               DString& value2) const
{
    TValCampo v;
    // The coordinate text is field 19's text.
    Retorna_Val_Campo_Global(19, v, false, false);
    text = v.texto;
    name1 = LibText("coord.lat", "Lat");
    name2 = LibText("coord.lon", "Lon");
    // Without a simulation the coordinates come from a default-constructed state's position.
    const TDemoRoute::State car = simulation ? simulation->Car() : TDemoRoute::State();
    double lat, lon;
    TDemoRoute::ToLatLon(car.position, lat, lon);
    char buf[64];
    // A latitude of -33.5 is written as "S 33.50000°"; the sign becomes the letter and the number
    // is its absolute value.
    std::snprintf(buf, sizeof buf, "%c %.5f\xB0", lat >= 0 ? 'N' : 'S', std::fabs(lat));
    value1 = buf;
    std::snprintf(buf, sizeof buf, "%c %.5f\xB0", lon >= 0 ? 'E' : 'W', std::fabs(lon));
    value2 = buf;
}

TRuta* TLumorGPSEngineInterface::ActiveRoute() const
{
    // A route exists only in Demo navigation. Guided driving uses the last guided route, or null
    // if there is none; otherwise the route of the car's current leg is used.
    if (!simulation || simulation->navigation != TNavSimulation::Demo)
        return nullptr;
    if (simulation->Guided())
        return guidedRoutes.empty() ? nullptr : guidedRoutes.back();
    return routes[simulation->Car().leg];
}

TTrackRutaBase* TLumorGPSEngineInterface::CurrentNavigationTrack() const
{
    // The recorded track counts only while recording is 1 and a route is active.
    if (!visor || visor->recording != 1 || !ActiveRoute())
        return nullptr;
    return recordedTrack;
}

void TLumorGPSEngineInterface::GetContextMenuMapa(TVectorComandas& commands, EFlagsContextMenuElemGPS flags,
                                                  TElementoGPS* object) const
{
    std::vector<int> numbers;
    // The kinds are tested in this order, so the first matching type decides the menu.
    if (!object)
        numbers = {1101, 188, 10, 123, 205};
    else if (dynamic_cast<TBaliza*>(object))
        numbers = {157, 151, 150, 10, 453, 758, 10};
    else if (dynamic_cast<TRuta*>(object))
        numbers = {157, 755, 870, 235};
    else if (dynamic_cast<TTrackRutaBase*>(object))
        numbers = {157, 865, 853, 151};
    else
        numbers = {10, 10, 151, 10};
    // With flag 0x40 every entry numbered 10 is left out: no object then gives 1101, 188, 123,
    // 205.
    const bool buttonRow = (flags & 0x40) != 0;
    for (int n : numbers)
        if (!(buttonRow && n == 10))
            commands.Anyade_Comanda(n);
}

void TLumorGPSEngineInterface::GetContextMenuPolivData(TVectorComandas& commands, int field) const
{
    // The same fixed list for every field.
    for (int n : {2464, 240, 10, 230, 193})
        commands.Anyade_Comanda(n);
}

// ---- what the map page asks ----

bool TLumorGPSEngineInterface::SpeedRadarBar_Visible(TRadarBarRecord* record) const
{
    TValCampo distance, limit, speed;
    // Visible only when field 319 reads and is above 0; a NaN distance also fails the test.
    if (!Retorna_Val_Campo_Global(319, distance, true, false) || !(distance.valor > 0))
        return false;
    if (record) {
        // These reads are not checked; a failed read leaves the default value in place.
        Retorna_Val_Campo_Global(352, limit, false, false);
        Retorna_Val_Campo_Global(21, speed, false, false);
        record->pointer = speed.valor;
        record->reference = limit.valor;
        record->camera = limit.AsInteger();
        // Whole metres; a distance past any road's length is not turned into an int.
        record->text = (std::to_string((long long)std::min(distance.valor, 1e9)) + " m").c_str();
    }
    return true;
}

bool TLumorGPSEngineInterface::Navegacion_Activada() const
{
    // The same test ActiveRoute makes before giving a route.
    return simulation && simulation->navigation == TNavSimulation::Demo;
}

void TLumorGPSEngineInterface::CancelMovingMap()
{
    recorder.Call("CancelMovingMap");
    // Free driving makes ActiveRoute and Navegacion_Activada report no route.
    if (simulation)
        simulation->navigation = TNavSimulation::FreeDriving;
}

void TLumorGPSEngineInterface::Ejec_LumorGPS_API(uintptr_t wParam, intptr_t lParam)
{
    recorder.Call("Ejec_LumorGPS_API " + std::to_string(wParam) + " " + std::to_string(lParam));
}

void TLumorGPSEngineInterface::Abre_Archivos(const Vector<DString>& files, TPointIG point, int)
{
    // Each file is opened in list order.
    for (int i = 0; i < files.Count(); ++i)
        AbreDocumento(files[i].c_str());
}

bool TLumorGPSEngineInterface::CurrentFileName(DString& text) const
{
    // An empty name returns false and leaves text unchanged.
    if (currentFile_.IsEmpty())
        return false;
    text = currentFile_;
    return true;
}

bool TLumorGPSEngineInterface::WakeUpClick()
{
    recorder.Call("WakeUpClick");
    // True only when the screen was off and this call turned it on.
    return SetVideoPowerOnIfOff();
}

bool TLumorGPSEngineInterface::Carga_Mapa_Vectorial_Routing(int mode, const char* file)
{
    const std::string f = file ? file : "";
    recorder.Call("Carga_Mapa_Vectorial_Routing " + std::to_string(mode) + (f.empty() ? "" : " " + f));
    // noRoutableMap makes every mode fail.
    if (noRoutableMap)
        return false;
    // Modes 0, 1 and 3 succeed for any file. Modes 2 and 4 accept only the names listed, so mode 4
    // with "demo.poi" succeeds. Every other mode fails.
    if (mode >= 0 && mode <= 3 && mode != 2)
        return true;
    if (mode == 2)
        return f == "demo.poi" || f == "/routingmap";
    if (mode == 4)
        return f == "demo.poi" || f == "Noms de lieux NMX.vmap";
    return false;
}

void TLumorGPSEngineInterface::ClearRasterCache() { recorder.Call("ClearRasterCache"); }

bool TLumorGPSEngineInterface::Actu_Pantalla()
{
    if (!simulation)
        return false;
    // Reports a change when the simulation clock differs from the value seen at the previous call,
    // then stores it.
    const double now = simulation->Now();
    const bool moved = now != screenTime_;
    screenTime_ = now;
    return moved;
}

void TLumorGPSEngineInterface::SetStaticNavigation(bool on)
{
    recorder.Call(std::string("SetStaticNavigation ") + (on ? "1" : "0"));
}

void TLumorGPSEngineInterface::PrepareItinerary() { recorder.Call("PrepareItinerary"); }

void TLumorGPSEngineInterface::SD_Changed(bool removal)
{
    recorder.Call(std::string("SD_Changed ") + (removal ? "1" : "0"));
}

DString& TLumorGPSEngineInterface::FormateaTiempo(int seconds, bool, bool longForm, bool, DString& out) const
{
    // Negative times are shown as 0. 3725 seconds gives "1:02:05" in long form and "62:05" in
    // short form.
    const long long s = seconds < 0 ? 0 : seconds;
    char text[48];
    if (longForm)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    out = text;
    return out;
}

bool TLumorGPSEngineInterface::SetVideoPowerOnIfOff()
{
    // Returns true only on the call that switches the screen on.
    if (screenOn)
        return false;
    screenOn = true;
    return true;
}

bool TLumorGPSEngineInterface::Simulate(TGeoCode& from, TGeoCode& to)
{
    DString a, b;
    from.A_StrCurt(a);
    to.A_StrCurt(b);
    recorder.Call(std::string("Simulate ") + a.c_str() + " -> " + b.c_str());
    // The current position stands for itself: it has no coordinates of its own.
    const bool fromPlace = from.kind == TGeoCode::KindCurrentPosition || from.coordinates.Rellenado();
    // The destination must have coordinates; on failure the previously stored pair is kept.
    if (!fromPlace || !to.coordinates.Rellenado())
        return false;
    // Copies are stored for GetLastSimulateGeocodes, and navigation switches to Demo.
    if (!simulatedFrom)
        simulatedFrom = new TGeoCode();
    if (!simulatedTo)
        simulatedTo = new TGeoCode();
    *simulatedFrom = from;
    *simulatedTo = to;
    if (simulation)
        simulation->navigation = TNavSimulation::Demo;
    return true;
}

bool TLumorGPSEngineInterface::GetLastSimulateGeocodes(TGeoCode& from, TGeoCode& to) const
{
    // False until a Simulate call has succeeded.
    if (!simulatedFrom || !simulatedTo)
        return false;
    from = *simulatedFrom;
    to = *simulatedTo;
    return true;
}

bool TLumorGPSEngineInterface::GetGeocode(TGeoCode& place, int kind) const
{
    // Only kinds 0, 4, 5 and 6 give a place; any other kind returns false.
    switch (kind) {
    case 0: {
        // The current position needs a GPS status of at least 4.
        if (!simulation || simulation->GpsStatus() < 4)
            return false;
        double lat, lon;
        TDemoRoute::ToLatLon(simulation->Car().position, lat, lon);
        Coords_a_Geocode(TPuntoCoord(lat, lon), place);  // off the streets: the position alone
        place.kind = TGeoCode::KindCurrentPosition;
        return true;
    }
    case 4:
        // Kinds 4 and 6 return copies of stored places and fail while none is stored.
        if (!lastGeocoded)
            return false;
        place = *lastGeocoded;
        return true;
    case 5:
        return GetHomeGeocode(place);
    case 6:
        if (!libraryPlace)
            return false;
        place = *libraryPlace;
        return true;
    default:
        return false;
    }
}

// ---- the library's own texts ----

DString LibText(const std::string& key, const char* english)
{
    // Without a live instance the English text is returned.
    const TLumorGPSEngineInterface* f = TLumorGPSEngineInterface::Instance();
    return DString(f ? f->languages.Table().Text(key, english).c_str() : english);
}

DString LibTextWith(const std::string& key, const char* englishFormat, const std::string& value)
{
    std::string format = LibText(key, englishFormat).c_str();
    // Only the first %s is replaced: "Route to %s" with "home" gives "Route to home". A format
    // without %s comes back unchanged.
    const size_t at = format.find("%s");
    if (at != std::string::npos)
        format.replace(at, 2, value);
    return DString(format.c_str());
}

DString LibFilter(const char* key, const char* english, const char* patterns)
{
    std::string filter;
    // Key "filter.gpx", English "GPX files" and patterns "*.gpx" give "GPX files|*.gpx|All
    // files|*.*" in English. A null key gives only the all-files pair.
    if (key)
        filter = std::string(LibText(key, english).c_str()) + "|" + patterns + "|";
    return DString((filter + LibText("filter.all", "All files").c_str() + "|*.*").c_str());
}
