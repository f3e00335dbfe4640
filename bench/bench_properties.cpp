// The properties editor and the file chooser at the sizes a user meets:
// - an object of 50, 100 and 200 fields opened up to its painted frame
//   (the page read from its skin page, one row per field of mixed kinds built,
//   laid out and painted), beside the floor of that frame in the same run:
//   painting the same open page again;
// - a folder of 1,000 to 10,000 files listed, sorted and painted for the first
//   time in the file chooser, beside the floor of reading that folder with the
//   library's directory iterator alone.
// Page transitions off, 800 x 480.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/TOrbetaApp.h"
#include "enginelib/base/Path.h"
#include "enginelib/base/TIteradorFitx.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TValCampo.h"
#include "pages/pickers/TPageFileOpen.h"
#include "pages/properties/TPageProperties.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace {

// Root of the source tree, taken from the ORBETA_SOURCE_DIR macro; the library data and the skins
// are both read from under it.
const std::string kSource = ORBETA_SOURCE_DIR;

// The translate callback below casts the engine's user data back to this type, so the Screen's app
// must be a BenchApp.
class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

// An object of n fields: text boxes, read-only values with units, check
// boxes and option lists in turn.
class ManyFields : public TElementoGPS {
public:
    explicit ManyFields(int n) : TElementoGPS("Many fields"), count(n) {}
    void GetCampos(TCampos& out) const override
    {
        // Field ids start at 1000, so field % 4 cycles 0, 1, 2, 3 from the first field: 1000 is a
        // text box, 1001 a read-only number in metres, 1002 a check box, 1003 an option list.
        for (int i = 0; i < count; ++i)
            out.Add(new TDatosCampo(1000 + i));
    }
    bool Retorna_Val_Campo(int field, TValCampo& v) const override
    {
        v.valor = field;
        v.texto = ("Value " + std::to_string(field)).c_str();
        v.unidades = (field % 4 == 1) ? UnidadMetros : UnidadNinguna;
        return true;
    }
    // Only the numeric fields (1001, 1005, ...) are read-only; every other kind is editable.
    int EsEditable(int field) const override { return field % 4 != 1; }
    bool TieneOpciones(int field) const override { return field % 4 == 3; }
    int TipoEditor(int field) const override
    {
        switch (field % 4) {
        case 1:
            return EditorNumero;
        case 2:
            return EditorCheck;
        case 3:
            return EditorOpciones;
        default:
            return EditorTexto;
        }
    }
    int count;
};

// Shared fixture: one app and one engine with the default skin loaded, and a blank page kept at
// the bottom so that closing benchmark pages always leaves one page open.
struct Screen {
    Screen()
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.engine.dataFolder.clear();
        app.engine.libraryFolder = kSource + "/enginelib/nav/data";
        // The data and library folders are set before Inicializa0 so that the initialisation reads
        // them.
        app.engine.Inicializa0();
        app.uiEngine = &engine;
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = (kSource + "/skins").c_str();
        DString name("default"), error;
        engine.LoadSkin(name, "", "", "", error);
        engine.skinSettings.screenPageTransitionsEnabled = 0;
        engine.callbacks.userData = &app;
        // The lambda captures nothing, so it converts to a plain function pointer; it reaches the
        // app through userData set just above and always reports success.
        engine.callbacks.translate = [](void* user, DString* text, int) {
            static_cast<BenchApp*>(user)->engine.Sustituye_Id_Idioma(*text);
            return 1;
        };
        // The blank page makes the page count 1, which CloseTop treats as the empty state.
        engine.OpenPage(&under);
        engine.PaintPages();
    }
    ~Screen()
    {
        CloseTop();
        // Only the blank member page is left by now; it is removed from the list without being
        // deleted because the Screen owns it.
        engine.pages.RemoveAll();
        app.uiEngine = nullptr;
    }
    void CloseTop()
    {
        // Each page above the bottom one is detached, dropped from the page list and deleted, in
        // that order.
        while (engine.GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = engine.GetTopPage();
            top->Detach();
            engine.pages.RemoveAllEqual(top);
            delete top;
        }
    }
    class Blank : public TPDAUIEngineElementPage {
    public:
        Blank() : TPDAUIEngineElementPage(nullptr) {}
        void OnLoad(TPDAUIEngine*, TPDAUIEngineElementPage*, TPDAUIEngineElement*, TPDAUIEngineXml*,
                    TFicheroITV*) override
        {
        }
    };
    BenchApp app;
    QuietEngine engine;
    Blank under;
};

Screen& TheScreen()
{
    // Built on first use and shared by every benchmark in the process, so the skin is loaded only
    // once.
    static Screen screen;
    return screen;
}

void BM_PropertiesOpenToFrame(benchmark::State& state)
{
    Screen& s = TheScreen();
    // The element outlives every page opened in the loop, since the pages are given its address.
    ManyFields element((int)state.range(0));
    for (auto _ : state) {
        auto* page = new TPageProperties(&s.app, &element, 3);
        page->answersLibrary = false;
        s.engine.OpenPage(page);
        s.engine.PaintPages();
        // The row check and the closing of the page are untimed, so each iteration measures
        // building, opening and painting the page.
        state.PauseTiming();
        // A page with fewer bound rows than fields did not build every row, and its timing would
        // not be comparable.
        if ((int)page->bound.size() < element.count) {
            state.SkipWithError("rows missing");
            break;
        }
        s.CloseTop();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PropertiesOpenToFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PropertiesRepaintFloor(benchmark::State& state)
{
    Screen& s = TheScreen();
    ManyFields element((int)state.range(0));
    // The page is opened and painted once outside the loop; only the invalidate-and-repaint cycle
    // is timed.
    auto* page = new TPageProperties(&s.app, &element, 3);
    page->answersLibrary = false;
    s.engine.OpenPage(page);
    s.engine.PaintPages();
    for (auto _ : state) {
        page->Invalidate();
        s.engine.PaintPages();
    }
    // The page is deleted here, while the element it points to is still alive.
    s.CloseTop();
}
BENCHMARK(BM_PropertiesRepaintFloor)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A folder of n files (and a few folders) under a device root of its own.
struct Folder {
    explicit Folder(int n)
    {
        char pattern[] = "/tmp/orbeta-bench-files-XXXXXX";
        // mkdtemp writes the unique name into pattern in place, so the same buffer holds the
        // created path.
        root = mkdtemp(pattern) ? pattern : "";
        for (int i = 0; i < 20; ++i)
            mkdir((root + "/folder" + std::to_string(i)).c_str(), 0755);
        for (int i = 0; i < n; ++i) {
            // 7919 is prime and shares no factor with 1,000, 2,500, 5,000 or 10,000, so the names
            // form a shuffled permutation of 0..n-1. For i = 1 and n = 1000 this gives
            // track919.gpx, so the chooser must sort them. Two files in three end in .gpx, the
            // rest in .kml.
            const std::string name = root + "/track" + std::to_string((i * 7919) % n) + (i % 3 ? ".gpx" : ".kml");
            if (FILE* f = std::fopen(name.c_str(), "w"))
                std::fclose(f);
        }
    }
    ~Folder() { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root;
};

void BM_FileOpenListToFrame(benchmark::State& state)
{
    Screen& s = TheScreen();
    Folder folder((int)state.range(0));
    // The device root is global; it is restored after the loop so that later benchmarks see the
    // previous one.
    const std::string saved = Path::DeviceRoot();
    Path::SetDeviceRoot(folder.root);
    TOpenFileNameLumor request;
    request.folders = "\\";
    request.filter = "Tracks|*.gpx;*.kml|All files|*.*";
    for (auto _ : state) {
        auto* page = new TPageFileOpen(&s.app, request);
        page->answersLibrary = false;
        s.engine.OpenPage(page);
        s.engine.PaintPages();
        state.PauseTiming();
        // The 20 subfolders may also appear among the rows; only the n files are required.
        if (page->rowNames.Count() < state.range(0)) {
            state.SkipWithError("rows missing");
            break;
        }
        s.CloseTop();
        state.ResumeTiming();
    }
    Path::SetDeviceRoot(saved);
    state.SetComplexityN(state.range(0));
    // Items are counted as files listed, so throughput reads in files per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FileOpenListToFrame)
    ->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FolderReadFloor(benchmark::State& state)
{
    Folder folder((int)state.range(0));
    const std::string saved = Path::DeviceRoot();
    Path::SetDeviceRoot(folder.root);
    for (auto _ : state) {
        // Lists every entry under the device root; subfolders are read but not counted, matching
        // the files the chooser lists.
        TIteradorFitx it("\\*");
        int n = 0;
        while (it.Siguiente())
            n += it.EsCarpeta() ? 0 : 1;
        // Keeps the count alive so the loop is not optimised away.
        benchmark::DoNotOptimize(n);
    }
    Path::SetDeviceRoot(saved);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FolderReadFloor)
    ->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
