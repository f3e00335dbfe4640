// The library's requests to the program: the demo requests that raise each of
// them, slow processes with their progress, the file chosen for a request,
// documents and attachments, and the login's answer.
#include <algorithm>

#include "enginelib/base/Path.h"
#include "enginelib/base/Tick.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TMonitorProcReloj.h"
#include "enginelib/nav/TPeticiones.h"
#include "enginelib/nav/TTextoEnriquecido.h"
#include "enginelib/nav/TTrackFile.h"

using enginelib::Recorder;

// Map loading is not shown unless an instance turns it on.
bool TLumorGPSEngineInterface::showsMapLoadingDefault = false;

// Sent with command 545 by demo request 9038. The text carries 9099, the command number with which
// the login answer returns to EjecutaComandaPeticion.
const char* TLumorGPSEngineInterface::kLoginDemo =
    "/service=Nimbox /fitx=demo.trk!@ /msg={K6}!@ /command=9099 /providerId=7!@";

namespace {

// The waypoints' attachments in the library's data ("attachments").
struct Attached {
    // Matched against the element's GetNombre().
    const char* element;
    // Entries left unnamed in the initialisers are null, and Adjuntos skips them.
    const char* files[3];
};
// File names are relative to libraryFolder + "/attachments/".
const Attached kAttachments[] = {
    {"Old mill", {"old_mill.jpg"}},
    {"Summit", {"summit.jpg", "summit.txt"}},
};

bool IsNote(const std::string& file)
{
    // A file counts as a note by its "txt" extension. MuestraAdjuntos shows any other file as a
    // picture.
    return TStringNomFitx(file.c_str()).es_extension("txt");
}

// The steps a demo process goes through.
std::vector<std::string> DemoSteps()
{
    // The three step texts the clock monitor goes through, in order.
    return {LibText("demo.step1", "Reading the data").c_str(), LibText("demo.step2", "Sorting the points").c_str(),
            LibText("demo.step3", "Writing the index").c_str()};
}

// The demo box's record: the program calls it with its copy once answered.
void DemoBoxAnswered(TCallbackLumor* record)
{
    // Records -1 for a null record. Nothing is recorded when no instance exists.
    if (TLumorGPSEngineInterface* f = TLumorGPSEngineInterface::Instance())
        f->recorder.Call("box record answered " + std::to_string(record ? record->code : -1));
}

} // namespace

TPeticiones& TLumorGPSEngineInterface::Peticiones()
{
    // Created on first use and shared by later calls. The read-only methods below test peticiones_
    // instead, so that they do not create it.
    if (!peticiones_)
        peticiones_.reset(new TPeticiones());
    return *peticiones_;
}

std::string TLumorGPSEngineInterface::ElementName(const TElementoGPS* element)
{
    // Returns "-" for a null element, as used in recorder lines.
    return element ? element->GetNombre().c_str() : "-";
}

// ---- demo requests ----

bool TLumorGPSEngineInterface::EjecutaComandaPeticion(int number, const char* text)
{
    // 9099 carries the login answer. It ends the open login request with 1 and the file when the
    // text reads, or with 0 otherwise.
    if (number == 9099) {
        TRespuestaLogin answer;
        // A null text is read as empty, which fails to parse.
        const bool read = LeeRespuestaLogin(text ? text : "", answer);
        const Recorder::Request* r =
            recorder.End(Recorder::ReqLogin, nullptr, true, read ? 1 : 0, read ? answer.file : "");
        // Only a request's first answer counts; a password is not logged.
        if (r && read)
            ultimoLogin = answer;
        if (!read)
            Log("9099: the login answer does not read", false);
        return read;
    }
    // Returns false outside 9001..9040 and true for any number inside that range.
    if (number < 9001 || number > 9040)
        return false;
    TPeticiones& p = Peticiones();
    const std::string attachments = libraryFolder + "/attachments/";
    TBaliza* bridge = nullptr;
    TBaliza* summit = nullptr;
    // When two waypoints share a name, the later one wins. When one is missing its pointer stays
    // null and is passed on as such.
    for (TBaliza* w : waypoints) {
        if (w->GetNombre() == "Bridge")
            bridge = w;
        if (w->GetNombre() == "Summit")
            summit = w;
    }
    // Set for the length of the switch, so that requests raised here, such as the slow process's
    // recorder entry, record which demo number caused them. It is reset to 0 at the end.
    requestOrigin_ = number;
    // The demo's lists show the user's waypoints, as the data tree has them.
    TElementoGPS* listed = &p.carpetaDemo;
    if (datos && datos->CarpetaBalizas())
        listed = datos->CarpetaBalizas();
    // The library's boxes all carry its name.
    const DString title = Get_Idioma_GPS(1);
    switch (number) {
    case 9001:
        InvokeMessageBox(LibText("demo.message", "A message for you."), title, 0, 0, nullptr);
        break;
    case 9002:
        InvokeMessageBox(LibText("demo.replace", "Replace the existing file?"), title, 4, 0, nullptr);
        break;
    case 9003:
        // The box record lives in TPeticiones, so it outlasts this call while the program holds
        // it. It is reset and given the callback on each request.
        p.cajaDemo = TCallbackLumor();
        p.cajaDemo.fn = &DemoBoxAnswered;
        InvokeMessageBox(LibText("demo.save", "Save the changes before leaving?"), title, 0x1003, 0, &p.cajaDemo);
        break;
    case 9004:
        InvokeMessageBox(LibText("demo.closes", "This message closes by itself."), title, 0x1000, 5, nullptr);
        break;
    case 9005:
        InvokeInputText(LibText("B19", "Name"), LibText("demo.waypointname", "The name of the new waypoint"),
                        LibTextWith("demo.waypoint", "Waypoint %s", "1"), 0, false);
        break;
    case 9006:
    case 9007: {
        Vector<DString> options;
        const char* const names[] = {"Fastest", "Shortest", "Economic", "Avoid tolls", "Avoid ferries", "Walking"};
        // 9006 offers the first three routes and 9007 all six, under keys demo.route1 to
        // demo.route6.
        for (int i = 0; i < (number == 9006 ? 3 : 6); ++i)
            options.Add(LibText("demo.route" + std::to_string(i + 1), names[i]));
        InvokeAskRadio(LibText("C3001", "Route"), LibText("demo.routequestion", "How should the route be worked out?"),
                       options, 0, false);
        break;
    }
    case 9008:
    case 9009:
        // Kept in TPeticiones for as long as the program holds the request; 9009 makes it modal.
        p.archivoDemo = TOpenFileNameLumor();
        p.archivoDemo.modal = number == 9009 ? 1 : 0;
        p.archivoDemo.title = LibText("demo.openfile", "Open a file");
        p.archivoDemo.folders = "\\documents";
        p.archivoDemo.filter = LibFilter(nullptr, nullptr, nullptr);
        p.archivoDemo.typeFolders = "\\documents";
        InvokeFileOpen(p.archivoDemo);
        break;
    case 9010:
    case 9011:
    case 9012:
    case 9013:
        // Requests 9010 to 9013 pass one flag bit each; 9012, for example, gives 1 << 2 = 4.
        InvokeAskGeoCode(LibText("R144", "Choose a place"), 1 << (number - 9010), "");
        break;
    case 9014:
        InvokeAskGeoCode(LibText("demo.placename", "Choose a place name"), 0x18, "Noms de lieux NMX.vmap");
        break;
    case 9015:
        InvokeListas(listed, 0x80, nullptr, 0, LibText("data.waypoints", "Waypoints"));
        break;
    case 9016: {
        // Waypoints only (type 2); the list ends with -1.
        static const int kWaypointTypes[] = {2, -1};
        // The int list is passed as the type list pointer. It is static so that it outlives the
        // call.
        InvokeListas(listed, 0x90, reinterpret_cast<const TTipoObjetoGPS*>(kWaypointTypes), 0,
                     LibText("data.waypoints", "Waypoints"));
        break;
    }
    case 9017:
        InvokeListas(listed, 0, nullptr, 0, LibText("data.waypoints", "Waypoints"));
        break;
    case 9018:
        InvokeProperties(bridge, 0);
        break;
    case 9019:
    case 9020:
        // A clock monitor runs the three demo steps over 3000 ms. 9019 is modal and 9020 stays
        // open; LanzaProcesoLento takes ownership of the monitor.
        LanzaProcesoLento(new TMonitorProcReloj(DemoSteps(), 3000, &GetTickCountAdv),
                          LibText("demo.process", "Demo process"), number == 9019);
        break;
    case 9021:
    case 9022: {
        TStringNomFitx file((attachments + (number == 9021 ? "demo_small.png" : "demo_large.jpg")).c_str());
        InvokeFotoViews(file,
                        number == 9021 ? LibText("demo.smallpicture", "Small picture")
                                       : LibText("demo.largepicture", "Large picture"),
                        1);
        break;
    }
    case 9023:
    case 9039: {
        DString note;
        std::string problem;
        // A failed conversion is logged, but the view is still shown with whatever note holds.
        // 9023 uses view mode 1 and 9039 mode 4.
        if (!TTextoEnriquecido::ConvierteArchivo(attachments + "summit.txt", note, problem))
            Log(problem.c_str(), false);
        InvokeTextViews("Summit", note, number == 9023 ? 1 : 4);
        break;
    }
    case 9024: {
        // Each attachment is named by its title, as the single requests name it, not by its file.
        const char* const files[] = {"demo_small.png", "demo_large.jpg", "summit.txt"};
        const DString titles[] = {LibText("demo.smallpicture", "Small picture"),
                                  LibText("demo.largepicture", "Large picture"), DString("Summit")};
        // The three files are queued on the Summit waypoint at positions 1 to 3.
        for (int i = 0; i < 3; ++i) {
            TStringNomFitx file((attachments + files[i]).c_str());
            InvokeEqueueAttachment(summit, file, titles[i], i + 1);
        }
        break;
    }
    case 9025:
        InvokeClosePage(-1);
        break;
    case 9026:
        // The library does not know the program's pages: 0 is the first above the main page.
        InvokeClosePage(0);
        break;
    case 9027:
        InvokeChangeUITheme("outdoor");
        break;
    case 9028:
        InvokeEjecutaComanda(232, "");
        break;
    case 9029:
        InvokeZoomToItModal();
        break;
    case 9030:
        InvokeQuit();
        break;
    case 9031:
    case 9032:
        InvokeDatosModif(nullptr, number == 9031);
        break;
    case 9033:
        InvokeUpdateGraph();
        break;
    case 9034:
        InvokeActuChecks();
        break;
    case 9035:
        InvokeObjetoSelecc();
        break;
    case 9036:
        InvokeSkinChanged();
        break;
    case 9037:
        // Moves to the next language and wraps to 0 after the last. Nothing happens when there are
        // no languages.
        if (GetIdioma_Count() > 0)
            CambiaIdioma((languages.Current() + 1) % GetIdioma_Count());
        break;
    case 9038:
        // Answered by the program's command 9099 once the user gave a password;
        // a cancelled login answers nothing.
        recorder.Open(Recorder::ReqLogin, nullptr, nullptr, number);
        InvokeEjecutaComanda(545, kLoginDemo);
        break;
    case 9040:
        InvokeTextViews("Summit", "", 0);
        break;
    default:
        break;
    }
    requestOrigin_ = 0;
    return true;
}

bool TLumorGPSEngineInterface::LeeRespuestaLogin(const std::string& text, TRespuestaLogin& answer)
{
    static const std::string kPwd = "/pwd=", kFile = " /fitx=", kProvider = " /providerId=", kEnd = "!@";
    if (text.compare(0, kPwd.size(), kPwd) != 0)
        return false;
    // The password is not escaped: the last file key is the real one.
    const size_t file = text.rfind(kFile);
    if (file == std::string::npos || file < kPwd.size())
        return false;
    const size_t fileStart = file + kFile.size();
    const size_t fileEnd = text.find(kEnd, fileStart);
    if (fileEnd == std::string::npos)
        return false;
    // The provider is searched for only after the file's end marker.
    const size_t provider = text.find(kProvider, fileEnd);
    if (provider == std::string::npos)
        return false;
    const size_t providerStart = provider + kProvider.size();
    const size_t providerEnd = text.find(kEnd, providerStart);
    if (providerEnd == std::string::npos)
        return false;
    // answer is written only after every part has been found, so a failed parse leaves it
    // unchanged.
    answer.password = text.substr(kPwd.size(), file - kPwd.size());
    answer.file = text.substr(fileStart, fileEnd - fileStart);
    answer.provider = text.substr(providerStart, providerEnd - providerStart);
    return true;
}

// ---- slow processes ----

void TLumorGPSEngineInterface::LanzaProcesoLento(TMonitorProc* monitor, const DString& message, bool modal)
{
    TPeticiones& p = Peticiones();
    // Takes ownership of the monitor. Finished monitors are kept in terminados rather than
    // destroyed.
    std::unique_ptr<TMonitorProc> owned(monitor);
    const int id = recorder.Open(Recorder::ReqProgress, nullptr, nullptr, requestOrigin_);
    // In modal mode, InvokeProcesosLentos runs the whole process before returning, with CPU100
    // mode on around it. The answer is recorded at once.
    if (modal) {
        bool cancel = false;
        InvokeCPU100mode(true);
        InvokeProcesosLentos(*owned, message, DString(), cancel, ModoProcesoModal, false);
        InvokeCPU100mode(false);
        if (cancel)
            owned->Cancela();
        // The callback's return ends the request; the work ends with it.
        const bool done = owned->Terminado() && !owned->Cancelado();
        recorder.Answer(id, done ? 1 : 0, "", std::string("ProcesosLentos returned ") + (done ? "done" : "early"));
        p.terminados.push_back(std::move(owned));
        return;
    }
    // The previous open process is cancelled and given one more update pass before it is replaced.
    if (p.proceso) {
        // One shown at a time: the one before ends here.
        p.proceso->Cancela();
        ActualizaProcesoLento();
    }
    p.proceso = std::move(owned);
    p.procesoId = id;
    p.procesoMensaje = message;
    // The program may set procesoCancel while the process is open; ActualizaProcesoLento reads it.
    p.procesoCancel = false;
    InvokeCPU100mode(true);
    InvokeProcesosLentos(*p.proceso, message, DString(), p.procesoCancel, ModoProcesoOpen, false);
}

void TLumorGPSEngineInterface::ActualizaProcesoLento()
{
    // Called repeatedly while a process is open; does nothing when none is.
    if (!peticiones_ || !peticiones_->proceso)
        return;
    TPeticiones& p = *peticiones_;
    TMonitorProc& m = *p.proceso;
    if (p.procesoCancel)
        m.Cancela();
    // Refreshes until the monitor reports it has finished. Then it closes the process, turns
    // CPU100 mode off and records 1 for done or 0 for cancelled.
    if (!m.Terminado()) {
        InvokeProcesosLentos(m, p.procesoMensaje, m.Texto_Proceso(true), p.procesoCancel, ModoProcesoRefresh, false);
        return;
    }
    // Kept until the close returned: the page may read it to the end.
    std::unique_ptr<TMonitorProc> done = std::move(p.proceso);
    InvokeProcesosLentos(*done, p.procesoMensaje, done->Texto_Proceso(true), p.procesoCancel, ModoProcesoClose,
                         false);
    InvokeCPU100mode(false);
    const bool cancelled = done->Cancelado();
    recorder.Answer(p.procesoId, cancelled ? 0 : 1, "",
                    std::string("ProcesosLentos closed ") + (cancelled ? "cancelled" : "done"));
    p.terminados.push_back(std::move(done));
}

TMonitorProc* TLumorGPSEngineInterface::ProcesoLentoAbierto() const
{
    return peticiones_ ? peticiones_->proceso.get() : nullptr;
}

// Shown on the splash page, which waits for the monitor: it finishes by itself,
// with no further call. The demo's maps are built in memory and need no wait.
void TLumorGPSEngineInterface::CargaMapas()
{
    if (!showsMapLoading)
        return;
    // The delay is capped at 60 s, and loading always runs as a modal process.
    const uint32_t ms = std::min(mapLoadingDelayMs, 60000u);
    const DString loading = LibText("progress.loadingmap", "Loading map");
    const DString pois = LibText("progress.loadingpois", "Loading points of interest");
    LanzaProcesoLento(new TMonitorProcReloj({loading.c_str(), pois.c_str()}, ms), loading, true);
}

// ---- files, documents, attachments ----

void TLumorGPSEngineInterface::PideArchivoTrack(TOpenFileNameLumor& request)
{
    // The request is reset, so no fields from an earlier use carry over.
    request = TOpenFileNameLumor();
    request.title = LibText("demo.opentrack", "Open track");
    request.folders = "\\documents";
    request.filter = LibFilter("filter.tracks", "Tracks", "*.trk;*.gpx");
    request.typeFolders = "\\documents|\\documents";
    // Origin 554 pairs with the check in FileChosen, which opens the chosen file through
    // AbreDocumento.
    requestOrigin_ = 554;
    InvokeFileOpen(request);
    requestOrigin_ = 0;
}

void TLumorGPSEngineInterface::FileChosen(int origin, const char* path)
{
    recorder.Call(std::string("file chosen for ") + std::to_string(origin) + " " + path);
    // Files chosen for any other origin are only recorded.
    if (origin == 554)
        AbreDocumento(path);
}

bool TLumorGPSEngineInterface::AbreDocumento(const std::string& path)
{
    recorder.Call("open " + path);
    const TStringNomFitx name(path.c_str());
    // Files other than gpx only become the current file; they are not read.
    if (!name.es_extension("gpx")) {
        currentFile_ = name.nom_fitx_ext();
        return true;
    }
    // Open tracks are compared by resolved path, so two spellings of the same file match.
    const std::string file = Path::Resolve(path);
    // A file open already is not opened twice: its track shows again.
    for (TTrack* open : TracksAbiertos())
        if (open->archivo == file) {
            open->Chequea();
            currentFile_ = name.nom_fitx_ext();
            return true;
        }
    TTrackFile::Result read = TTrackFile::Lee(file);
    if (!read.problem.empty())
        Log(read.problem.c_str(), false);
    // Part of a broken file would show on the map as if it were the whole track.
    if (!read.whole || read.points.empty()) {
        Log(("no track opened from " + path).c_str(), false);
        const std::string text = !read.whole ? read.problem : file + ": no track points in it";
        InvokeMessageBox(LibTextWith("error.notrack", "%s; no track opened", text), Get_Idioma_GPS(1), 0x1000, 0,
                         nullptr);
        return false;
    }
    // Titled by the track's own name, or by the file name when the track has none.
    std::string title = read.name.empty() ? std::string(name.nom_fitx_ext().c_str()) : read.name;
    auto track = std::make_unique<TTrack>(title.c_str());
    const size_t count = read.points.size();
    track->AsignaPuntos(std::move(read.points));
    track->archivo = file;
    // Shown on the map, each in the next colour so that they tell apart.
    track->color = (int)(Peticiones().tracks.size() % TTrackRutaBase::kNumColores);
    track->flag |= TElementoGPS::kFlagChecked;
    track->Guardado();
    Log(("track opened: " + title + ", " + std::to_string(count) + " points").c_str(), false);
    if (datos)
        datos->TrackAbierto(track.get());
    // TPeticiones owns the track; datos gets the pointer before the track is moved.
    Peticiones().tracks.push_back(std::move(track));
    if (config)
        config->recentFiles.Nuevo_Archivo(path.c_str());
    currentFile_ = name.nom_fitx_ext();
    InvokeDatosModif(nullptr, false);
    return true;
}

std::vector<TTrack*> TLumorGPSEngineInterface::TracksAbiertos() const
{
    // Non-owning pointers in opening order; empty before any track is opened.
    std::vector<TTrack*> out;
    if (peticiones_)
        for (const auto& t : peticiones_->tracks)
            out.push_back(t.get());
    return out;
}

std::vector<std::string> TLumorGPSEngineInterface::Adjuntos(const TElementoGPS* element) const
{
    std::vector<std::string> files;
    if (!element)
        return files;
    const DString name = element->GetNombre();
    // Library attachments match by name and come first. Attachments added later match by element
    // pointer and follow in the order they were added.
    for (const Attached& a : kAttachments)
        if (name == a.element)
            for (const char* f : a.files)
                if (f)
                    files.push_back(libraryFolder + "/attachments/" + f);
    if (peticiones_)
        for (const auto& a : peticiones_->adjuntos)
            if (a.first == element)
                files.push_back(a.second);
    return files;
}

void TLumorGPSEngineInterface::AnyadeAdjunto(const TElementoGPS* element, const std::string& path)
{
    recorder.Call("attached to " + ElementName(element) + ": " + path);
    // No duplicate check, so a path attached twice is listed twice. The element pointer is stored,
    // not owned.
    Peticiones().adjuntos.emplace_back(element, path);
}

bool TLumorGPSEngineInterface::MuestraAdjuntos(TElementoGPS* element)
{
    const std::vector<std::string> files = Adjuntos(element);
    const DString title = element ? element->GetNombre() : DString();
    // With several files, each is queued under the element's name, numbered from 1.
    if (files.size() > 1) {
        for (size_t i = 0; i < files.size(); ++i) {
            TStringNomFitx file(files[i].c_str());
            InvokeEqueueAttachment(element, file, title, (int)i + 1);
        }
        return true;
    }
    // Returns false when the element has no attachments, or when the element is null.
    if (files.empty())
        return false;
    if (IsNote(files[0])) {
        DString note;
        std::string problem;
        if (!TTextoEnriquecido::ConvierteArchivo(files[0], note, problem))
            Log(problem.c_str(), false);
        InvokeTextViews(title, note, 1);
    } else {
        TStringNomFitx file(files[0].c_str());
        InvokeFotoViews(file, title, 1);
    }
    return true;
}

