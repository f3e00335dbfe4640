// The data tree page on a window-less engine with the default skin: opening a
// folder of N children that stands among other rows (the rows after it move
// once), and a filtered rebuild of a tree of N elements (the whole tree
// searched). Each beside its floor in the same run: the library's children
// query and the rows made from it, without the page; and, for the opening, the
// rows put in one at a time at their places, as a list is filled the plain way.
// Sizes 1x and 4x show how each grows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/TOrbetaApp.h"
#include "enginelib/base/DString.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace {

const std::string kSource = ORBETA_SOURCE_DIR;
using Row = TPDAUIEngineElementListBox::ListBoxItem;

class BenchApp : public TOrbetaApp {
public:
    void PlatformHook() override {}
};

DString Name(const char* stem, int i)
{
    DString name(stem);
    name << " " << i;
    return name;
}

// The page open on a root the test builds (not the library's data).
struct TreeScreen {
    TreeScreen()
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.engine.dataFolder.clear();
        app.engine.libraryFolder = kSource + "/enginelib/nav/data";
        app.engine.Inicializa0();
        app.engine.Inicializa2_hWnd(nullptr, nullptr, nullptr);
        DString error;
        app.engine.Inicializa1(error);
        app.engine.Inicializa2(error);
        app.uiEngine = &engine;
        engine.OnResize(0, 0, 800, 480);
        engine.skinsFolder = (kSource + "/skins").c_str();
        DString name("default");
        engine.LoadSkin(name, "", "", "", error);
        engine.skinSettings.screenPageTransitionsEnabled = 0;
    }
    ~TreeScreen()
    {
        engine.pages.RemoveAll();
        if (page) {
            page->Detach();
            delete page;
        }
        app.uiEngine = nullptr;
    }
    void Open(TElementoGPS* root)
    {
        page = new TPageArbolDeDatos(&app, root, TPageArbolDeDatos::ViewBrowse, nullptr, false, DString("Bench"),
                                     false);
        engine.OpenPage(page);
    }
    BenchApp app;
    QuietEngine engine;
    TPageArbolDeDatos* page = nullptr;
};

// A root holding 500 leaves, the folder "Big" of n leaves, then 2000 leaves.
std::unique_ptr<TCarpetaGPS> WideTree(int n, TCarpetaGPS*& big)
{
    std::unique_ptr<TCarpetaGPS> root(new TCarpetaGPS("Root"));
    for (int i = 0; i < 500; ++i)
        root->Anyade(new TElementoGPS(Name("Before", i).c_str()));
    big = new TCarpetaGPS("Big");
    root->Anyade(big);
    for (int i = 0; i < n; ++i)
        big->Anyade(new TElementoGPS(Name("Child", i).c_str()));
    for (int i = 0; i < 2000; ++i)
        root->Anyade(new TElementoGPS(Name("After", i).c_str()));
    return root;
}

// Opening the folder: the rows of its n children go in after its row.
void BM_DataTreeExpand(benchmark::State& state)
{
    TreeScreen s;
    TCarpetaGPS* big = nullptr;
    std::unique_ptr<TCarpetaGPS> root = WideTree((int)state.range(0), big);
    s.Open(root.get());
    for (auto _ : state) {
        const int rows = s.page->ExpandElement(big);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        s.page->CollapseElement(big);
        state.ResumeTiming();
    }
    state.counters["rows"] = (double)s.page->lstItems->items.Count();
}

// Its floor: the library's children query and a row made of each child.
void BM_DataTreeExpandFloor(benchmark::State& state)
{
    TCarpetaGPS* big = nullptr;
    std::unique_ptr<TCarpetaGPS> root = WideTree((int)state.range(0), big);
    for (auto _ : state) {
        VectorP<TElementoGPS> children(10, 10, false);
        big->Hijos(children, TOpcionesHijos(false, false, false, true, false, true, true, false, -1));
        Vector<Row> rows(64, 64);
        for (int i = 0; i < children.Count(); ++i) {
            Row row;
            row.label = children[i]->GetNombre();
            row.data = children[i];
            rows.Add(row);
        }
        benchmark::DoNotOptimize(rows.Count());
    }
}

// The plain way: each row put in at its place among the list's rows.
void BM_DataTreeExpandOneByOne(benchmark::State& state)
{
    TCarpetaGPS* big = nullptr;
    std::unique_ptr<TCarpetaGPS> root = WideTree((int)state.range(0), big);
    Vector<Row> list(10, 10);
    for (int i = 0; i < 2501; ++i)
        list.Add(Row(Name("Row", i), nullptr, nullptr));
    for (auto _ : state) {
        VectorP<TElementoGPS> children(10, 10, false);
        big->Hijos(children, TOpcionesHijos(false, false, false, true, false, true, true, false, -1));
        for (int i = 0; i < children.Count(); ++i) {
            Row row;
            row.label = children[i]->GetNombre();
            row.data = children[i];
            list.Insert(row, 501 + i);
        }
        state.PauseTiming();
        list.RemoveRange(501, children.Count());
        state.ResumeTiming();
    }
}

// A tree of n elements: folders of 1000 leaves each, one in ten named "Walk".
std::unique_ptr<TCarpetaGPS> DeepTree(int n)
{
    std::unique_ptr<TCarpetaGPS> root(new TCarpetaGPS("Root"));
    for (int f = 0; f < n / 1000; ++f) {
        auto* folder = new TCarpetaGPS(Name("Folder", f).c_str());
        root->Anyade(folder);
        for (int i = 0; i < 1000; ++i)
            folder->Anyade(new TElementoGPS(Name(i % 10 == 7 ? "Walk" : "Drive", f * 1000 + i).c_str()));
    }
    return root;
}

// The filtered rebuild: every row gone, the whole tree searched again.
void BM_DataTreeFilteredRebuild(benchmark::State& state)
{
    TreeScreen s;
    std::unique_ptr<TCarpetaGPS> root = DeepTree((int)state.range(0));
    s.Open(root.get());
    s.page->filter = "walk";
    for (auto _ : state) {
        s.page->lstItems->RemoveAll();
        s.page->ExpandElement(root.get());
        benchmark::DoNotOptimize(s.page->lstItems->items.Count());
    }
    state.counters["rows"] = (double)s.page->lstItems->items.Count();
    state.counters["shown"] = (double)s.page->lstItems->CountVisibleItems();
}

// Its floor: the same walk of the tree with the same search, no rows.
void BM_DataTreeFilteredRebuildFloor(benchmark::State& state)
{
    std::unique_ptr<TCarpetaGPS> root = DeepTree((int)state.range(0));
    const BMString search("walk");
    for (auto _ : state) {
        int found = 0;
        VectorP<TElementoGPS> folders(10, 10, false);
        root->Hijos(folders, TOpcionesHijos(false, false, false, true, false, true, true, false, -1));
        for (int f = 0; f < folders.Count(); ++f) {
            VectorP<TElementoGPS> children(10, 10, false);
            folders[f]->Hijos(children, TOpcionesHijos(false, false, false, true, false, true, true, false, -1));
            for (int i = 0; i < children.Count(); ++i)
                found += search.Find(children[i]->GetNombre()) >= 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_DataTreeExpand)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataTreeExpandFloor)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataTreeExpandOneByOne)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataTreeFilteredRebuild)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataTreeFilteredRebuildFloor)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
