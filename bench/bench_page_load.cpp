// Page loading: LoadPage of a 200-element page from its XML form (parse, user
// controls grafted, stylesheet, elements built by tag) against its compiled
// form (records parsed from memory; the file kept from the last load while it
// is unchanged, or read whole each time: "Unkept"), a 500-element page loaded and
// laid out from either form, and one paint of the 200-element page at 800 x 480.
// The pages use the test fixture skin's images and user control.
//
// Then a page built as the default skin builds its pages, at 100 to 50,000
// elements: opened through the engine from its compiled form, laid out,
// closed and deleted (BM_PageCycle, with the nanoseconds per element of each
// stage; BM_PageCycleDeleted: deleted whole, without being closed), beside
// one walk over the same page
// (BM_PageWalk), the floor: what each further pass over the tree costs at that
// size. Time per element should not grow with the page. Instructions per
// element: under callgrind the first timed cycle of each size is collected and
// dumped on its own ("cycle <elements>"): bench/page_cycle_instructions runs
// it under callgrind and divides each dump's total by the elements.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORBETA_BENCH_CALLGRIND 1
#endif
#endif

#include "enginelib/base/WholeFileCache.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/RegisterLabelAndButton.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

namespace fs = std::filesystem;

namespace {

const char kSkin[] = "fixture";
const char kPage[] = "pageBench";
const char kPage500[] = "pageBench500";

// An engine without a window: nothing is shown, nothing waits.
class BenchEngine : public QuietEngine {
public:
    explicit BenchEngine(const std::string& skins, const char* skin = kSkin)
    {
        OnResize(0, 0, 800, 480);
        skinsFolder = skins.c_str();
        DString name(skin), error;
        loaded = LoadSkin(name, "", "", "", error);
        callbacks.userControlFactory = &MakeUserControl;
    }
    bool MessageBox(const char*, const char*) override
    {
        failed = true;
        return true;
    }

    static TPDAUIEngineElement* MakeUserControl(void*, const char* tag)
    {
        auto* control = new TPDAUIEngineElementUserControl();
        control->tag = tag;
        return control;
    }

    bool loaded = false;
    bool failed = false;
};

// total elements (at least 180): a header, a 10 x 8 grid, ten columns of boxes
// with a user control each (three elements), and a scrolling list of the rest.
std::string BenchPageXml(const char* name, int total)
{
    std::ostringstream x;
    int n = 1;  // the page
    x << "<page id=\"" << name << "\" background=\"#183050\" padding=\"4\" paddingInner=\"2\">\n";
    x << " <box id=\"boxTop\" layout=\"Horizontal\" minimumHeight=\"40\" background=\"=fixtureFrame(0 0 6 6)\" "
         "padding=\"6\" paddingInner=\"4\">\n";
    ++n;
    for (int i = 0; i < 8; ++i, ++n)
        x << "  <box id=\"boxTop" << i << "\" flex=\"1\" background=\"" << (i % 2 ? "!fixtureTile" : "#F8A800")
          << "\"/>\n";
    x << " </box>\n";
    x << " <box id=\"boxBody\" layout=\"Horizontal\" flex=\"1\" paddingInner=\"2\">\n";
    x << "  <box id=\"boxGrid\" layout=\"Table\" layoutColumns=\"10\" layoutRows=\"8\" flex=\"2\" paddingInner=\"1\">\n";
    n += 2;
    for (int i = 0; i < 80; ++i, ++n)
        x << "   <box id=\"boxCell" << i << "\" background=\"#" << (i % 3 ? "3060C0" : "C06030")
          << "\" border=\"Solid 1 #000000\"/>\n";
    x << "  </box>\n";
    x << "  <box id=\"boxColumns\" layout=\"HorizontalSpaced\" flex=\"2\">\n";
    ++n;
    for (int c = 0; c < 10; ++c) {
        x << "   <box id=\"boxColumn" << c << "\" layout=\"Vertical\" minimumWidth=\"30\" paddingInner=\"2\">\n";
        ++n;
        for (int r = 0; r < 3; ++r, ++n)
            x << "    <box id=\"boxColumn" << c << "_" << r << "\" minimumHeight=\"20\" background=\"#"
              << (r % 2 ? "F0F0F0" : "60C060") << "\"/>\n";
        x << "    <usercontrol type=\"usercontrolClock\" id=\"ucClock" << c << "\" minimumHeight=\"30\"/>\n";
        n += 3;
        x << "   </box>\n";
    }
    x << "  </box>\n";
    x << "  <box id=\"boxList\" layout=\"VerticalScroll\" flex=\"1\" scrollmode=\"iscroll\">\n";
    ++n;
    for (; n < total; ++n)
        x << "   <box id=\"boxRow" << n << "\" minimumHeight=\"24\" background=\"#C0C8D0\"/>\n";
    x << "  </box>\n";
    x << " </box>\n";
    x << "</page>\n";
    return x.str();
}

// Two skins folders: one with the XML page, one with only its compiled form.
class Skins {
public:
    Skins()
    {
        const fs::path fixture = fs::path(ORBETA_SOURCE_DIR) / "tests/fixtures/skins" / kSkin;
        root = fs::temp_directory_path() / ("orbeta_bench_page_load_" + std::to_string(getpid()));
        for (const char* form : {"xml", "compiled"}) {
            const fs::path folder = root / form / kSkin;
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(fixture)) {
                const bool page = entry.path().extension() == ".xml" && entry.path().filename() != "skin.xml";
                if (!page || std::string(form) == "xml")
                    fs::copy_file(entry.path(), folder / entry.path().filename());
            }
        }
        elements = Make(kPage, 200);
        elements500 = Make(kPage500, 500);
        ok = elements > 0 && elements500 > 0;
        // As an installed skin: its files and folders were last changed long
        // ago, so their listings and its compiled pages are kept rather than
        // read again at every load.
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const char* form : {"xml", "compiled"}) {
            for (const auto& entry : fs::directory_iterator(root / form / kSkin))
                fs::last_write_time(entry.path(), longAgo);
            fs::last_write_time(root / form / kSkin, longAgo);
            fs::last_write_time(root / form, longAgo);
        }
    }
    ~Skins() { fs::remove_all(root); }
    std::string Xml() const { return (root / "xml").string(); }
    std::string Compiled() const { return (root / "compiled").string(); }

    // Writes the page's XML and compiles it as the skin compiler does
    // (skin-compiling mode, scale 1.0); its element count, or 0 on failure.
    int Make(const char* name, int total)
    {
        std::ofstream((root / "xml" / kSkin / (std::string(name) + ".xml")).string()) << BenchPageXml(name, total);
        BenchEngine engine(Xml());
        engine.skinCompiling = 1;
        TPDAUIEngineElementPage page(&engine);
        page.LoadPage(&engine, nullptr, nullptr, name);
        const fs::path out = root / "compiled" / kSkin / (std::string(name) + ".cpage");
        const bool written = engine.loaded && !engine.failed && page.WriteCompiled(out.string().c_str());
        return written ? Count(&page) : 0;
    }

    static int Count(TPDAUIEngineElement* e)
    {
        int n = 1;
        if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
            for (int i = 0; i < box->children.Count(); ++i)
                n += Count(box->children[i]);
        return n;
    }

    fs::path root;
    int elements = 0;
    int elements500 = 0;
    bool ok = false;
};

Skins& TheSkins()
{
    static Skins skins;
    return skins;
}

void LoadPage(benchmark::State& state, const std::string& skins, bool keepFiles = true)
{
    if (!TheSkins().ok) {
        state.SkipWithError("the bench skin could not be made");
        return;
    }
    BenchEngine engine(skins);
    for (auto _ : state) {
        if (!keepFiles)
            TWholeFileCache::Shared().Clear();
        TPDAUIEngineElementPage page(&engine);
        page.LoadPage(&engine, nullptr, nullptr, kPage);
        benchmark::DoNotOptimize(page.children.Count());
    }
    if (engine.failed)
        state.SkipWithError("the page did not load");
    state.counters["elements"] = TheSkins().elements;
    state.SetItemsProcessed(state.iterations() * TheSkins().elements);
}

void BM_LoadPage_Xml(benchmark::State& state) { LoadPage(state, TheSkins().Xml()); }
BENCHMARK(BM_LoadPage_Xml)->Unit(benchmark::kMicrosecond);

void BM_LoadPage_Compiled(benchmark::State& state) { LoadPage(state, TheSkins().Compiled()); }
BENCHMARK(BM_LoadPage_Compiled)->Unit(benchmark::kMicrosecond);

void BM_LoadPage_CompiledUnkept(benchmark::State& state) { LoadPage(state, TheSkins().Compiled(), false); }
BENCHMARK(BM_LoadPage_CompiledUnkept)->Unit(benchmark::kMicrosecond);

// The 500-element page built and placed on the screen (every box laid out).
void LoadAndLayOut(benchmark::State& state, const std::string& skins)
{
    if (!TheSkins().ok) {
        state.SkipWithError("the bench skin could not be made");
        return;
    }
    BenchEngine engine(skins);
    for (auto _ : state) {
        TPDAUIEngineElementPage page(&engine);
        page.LoadPage(&engine, nullptr, nullptr, kPage500);
        page.Layout();
        benchmark::DoNotOptimize(page.children.Count());
    }
    if (engine.failed)
        state.SkipWithError("the page did not load");
    state.counters["elements"] = TheSkins().elements500;
    state.SetItemsProcessed(state.iterations() * TheSkins().elements500);
}

void BM_LoadLayoutPage500_Xml(benchmark::State& state) { LoadAndLayOut(state, TheSkins().Xml()); }
BENCHMARK(BM_LoadLayoutPage500_Xml)->Unit(benchmark::kMicrosecond);

void BM_LoadLayoutPage500_Compiled(benchmark::State& state) { LoadAndLayOut(state, TheSkins().Compiled()); }
BENCHMARK(BM_LoadLayoutPage500_Compiled)->Unit(benchmark::kMicrosecond);

// An application page: it loads its skin page when the engine opens it.
class BenchPage : public TPDAUIEngineElementPage {
public:
    using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* parent, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, parent, kPage);
    }
};

// The page laid out once, then painted (its background, boxes, borders and images).
void BM_PaintPage_800x480(benchmark::State& state)
{
    if (!TheSkins().ok) {
        state.SkipWithError("the bench skin could not be made");
        return;
    }
    BenchEngine engine(TheSkins().Compiled());
    BenchPage page(&engine);
    engine.OpenPage(&page);
    engine.PaintPages();
    for (auto _ : state)
        engine.PaintPages();
    engine.pages.RemoveAll();
}
BENCHMARK(BM_PaintPage_800x480)->Unit(benchmark::kMicrosecond);

// ---- a page like the default skin's, opened and closed ----

const int kCycleSizes[] = {100, 1000, 5000, 50000};

// A section of about budget elements, as the default skin's pages are made: a
// header on the skin's header image holding a title (a translation id) and a
// styled button, then rows on coloured boxes of a label, a button and a
// swatch, or four sections one level deeper. Most elements paint a background.
void CycleSection(std::ostringstream& x, int budget, int depth, int& n)
{
    x << "<box layout=\"Vertical\" background=\"#" << (depth % 2 ? "102039" : "183050")
      << "\" padding=\"4\" paddingInner=\"2\">";
    x << "<box class=\"header\" layout=\"Horizontal\" paddingInner=\"8\"><label class=\"header\" flex=\"1\" "
         "label=\"{C"
      << 100 + n % 50 << "}\"/><button label=\"{C11}\" onCommand=\"more\"/></box>";
    n += 4;
    budget -= 4;
    if (budget <= 40) {
        for (; budget > 0; budget -= 4, n += 4)
            x << "<box layout=\"Horizontal\" background=\"#213C5A\" paddingInner=\"6\"><label flex=\"1\" "
                 "label=\"Row "
              << 10 + n % 90 << "\"/><button label=\"{C12}\" onCommand=\"row\"/><box minimumWidth=\"24\" background=\"#"
              << (n % 3 ? "5AAAF7" : "63D784") << "\"/></box>";
    } else {
        for (int i = 0; i < 4; ++i)
            CycleSection(x, budget / 4, depth + 1, n);
    }
    x << "</box>";
}

std::string CyclePageXml(const std::string& name, int total)
{
    std::ostringstream x;
    int n = 2;  // the page and its list
    x << "<page id=\"" << name << "\" layout=\"Vertical\"><box id=\"boxList\" layout=\"VerticalScroll\" flex=\"1\">";
    while (n < total)
        CycleSection(x, total - n < 400 ? total - n : 400 + (total - n) / 8, 0, n);
    x << "</box></page>";
    return x.str();
}

std::string CyclePageName(int size) { return "pageCycle" + std::to_string(size); }

// Texts written "{...}" are translation ids: they become a word, as the
// application's language tables make them.
int TranslateIds(void*, DString* text, int)
{
    if (text && text->c_str()[0] == '{')
        *text = "Translated";
    return 1;
}

// The default skin's files (linked, not copied) and the compiled pages of
// every size beside them.
class DefaultSkinPages {
public:
    DefaultSkinPages()
    {
        static const bool registered = [] {
            RegisterLabelAndButtonElements(&TPDAUIEngineElementFactory::RegisterTag);
            return true;
        }();
        (void)registered;
        const fs::path skin = fs::path(ORBETA_SOURCE_DIR) / "skins/default";
        root = fs::temp_directory_path() / ("orbeta_bench_page_cycle_" + std::to_string(getpid()));
        const fs::path folder = root / "default";
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(skin))
            if (entry.is_regular_file())
                fs::create_symlink(entry.path(), folder / entry.path().filename());
        ok = true;
        for (int size : kCycleSizes) {
            const int count = Make(folder, size);
            elements[size] = count;
            ok = ok && count > 0;
        }
        // As installed: kept, not read again at every load.
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (int size : kCycleSizes)
            for (const char* ext : {".xml", ".cpage"})
                fs::last_write_time(folder / (CyclePageName(size) + ext), longAgo);
        fs::last_write_time(folder, longAgo);
        fs::last_write_time(root, longAgo);
    }
    ~DefaultSkinPages() { fs::remove_all(root); }

    // Writes the page's XML and compiles it; its element count, or 0.
    int Make(const fs::path& folder, int size)
    {
        const std::string name = CyclePageName(size);
        std::ofstream((folder / (name + ".xml")).string()) << CyclePageXml(name, size);
        BenchEngine engine(root.string(), "default");
        engine.skinCompiling = 1;
        TPDAUIEngineElementPage page(&engine);
        page.LoadPage(&engine, nullptr, nullptr, name.c_str());
        const fs::path out = folder / (name + ".cpage");
        const bool written = engine.loaded && !engine.failed && page.WriteCompiled(out.string().c_str());
        return written ? Skins::Count(&page) : 0;
    }

    fs::path root;
    std::map<int, int> elements;
    bool ok = false;
};

DefaultSkinPages& TheDefaultSkinPages()
{
    static DefaultSkinPages pages;
    return pages;
}

// An application page: it loads its skin page when the engine opens it.
class CyclePage : public TPDAUIEngineElementPage {
public:
    CyclePage(TPDAUIEngine* e, const std::string& name) : TPDAUIEngineElementPage(e), name_(name) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* parent, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, parent, name_.c_str());
    }

private:
    std::string name_;
};

// Nanoseconds of this thread's processor time spent in each stage of the
// cycles run: on a shared machine, what other programs take does not count.
struct StageTimes {
    double open = 0, layout = 0, close = 0;
};

double ThreadNanoseconds()
{
    timespec now = {0, 0};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1e9 + (double)now.tv_nsec;
}

// One page opened (built from its compiled form, labels translated, fonts
// adjusted), laid out, then closed and deleted, as the application shows one;
// or, not closed, deleted whole, as a page the application holds at its end.
void OpenLayOutClose(BenchEngine& engine, const std::string& name, bool close, StageTimes& times)
{
    const double t0 = ThreadNanoseconds();
    auto* page = new CyclePage(&engine, name);
    engine.OpenPage(page);
    const double t1 = ThreadNanoseconds();
    page->Layout();
    benchmark::DoNotOptimize(page->children.Count());
    const double t2 = ThreadNanoseconds();
    if (close) {
        engine.ClosePage(page, true);
    } else {
        engine.pages.RemoveAllEqual(page);
        delete page;
    }
    const double t3 = ThreadNanoseconds();
    times.open += t1 - t0;
    times.layout += t2 - t1;
    times.close += t3 - t2;
}

// What both benchmarks share: the page of the state's size, an engine on the
// default skin that translates, and the per-element counters at the end.
class CycleRun {
public:
    explicit CycleRun(benchmark::State& state)
        : state_(state), pages_(TheDefaultSkinPages()), size_((int)state.range(0)), name(CyclePageName(size_)),
          engine(pages_.root.string(), "default")
    {
        engine.callbacks.translate = &TranslateIds;
        if (!pages_.ok)
            state.SkipWithError("the bench pages could not be made");
    }
    ~CycleRun()
    {
        if (engine.failed)
            state_.SkipWithError("the page did not load");
        const int elements = pages_.elements[size_];
        state_.counters["elements"] = elements;
        state_.counters["ns/element"] = benchmark::Counter(
            (double)elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    CycleRun(const CycleRun&) = delete;
    CycleRun& operator=(const CycleRun&) = delete;
    bool Ok() const { return pages_.ok; }
    // The first run of each size (the one callgrind counts).
    bool FirstRun()
    {
        static std::map<int, bool> seen;
        return !std::exchange(seen[size_], true);
    }
    int Elements() { return pages_.elements[size_]; }

private:
    benchmark::State& state_;
    DefaultSkinPages& pages_;
    const int size_;

public:
    const std::string name;
    BenchEngine engine;
};

void PageCycle(benchmark::State& state, bool close)
{
    CycleRun run(state);
    if (!run.Ok())
        return;
    StageTimes times;
    OpenLayOutClose(run.engine, run.name, close, times);  // the skin's images and the page's file kept from here on
    times = StageTimes();
    bool collect = close && run.FirstRun();
    for (auto _ : state) {
#ifdef ORBETA_BENCH_CALLGRIND
        if (collect) {
            // Calls are counted while not collecting too: the dump counts this cycle's only.
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
        }
#endif
        OpenLayOutClose(run.engine, run.name, close, times);
#ifdef ORBETA_BENCH_CALLGRIND
        if (collect) {
            CALLGRIND_TOGGLE_COLLECT;
            const std::string what = "cycle " + std::to_string(run.Elements());
            CALLGRIND_DUMP_STATS_AT(what.c_str());
        }
#endif
        collect = false;
    }
    // Each stage's share, per element.
    const double per = (double)state.iterations() * run.Elements();
    if (per > 0) {
        state.counters["open"] = times.open / per;
        state.counters["layout"] = times.layout / per;
        state.counters["close"] = times.close / per;
    }
}

void BM_PageCycle(benchmark::State& state) { PageCycle(state, true); }
BENCHMARK(BM_PageCycle)->Arg(100)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_PageCycleDeleted(benchmark::State& state) { PageCycle(state, false); }
BENCHMARK(BM_PageCycleDeleted)->Arg(100)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Every element's label and font read once, depth first.
long long Walk(TPDAUIEngineElement* e)
{
    long long sum = e->label.Length() + e->font.size;
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
        for (int i = 0; i < box->children.Count(); ++i)
            sum += Walk(box->children[i]);
    return sum;
}

void BM_PageWalk(benchmark::State& state)
{
    CycleRun run(state);
    if (!run.Ok())
        return;
    auto* page = new CyclePage(&run.engine, run.name);
    run.engine.OpenPage(page);
    page->Layout();
    for (auto _ : state)
        benchmark::DoNotOptimize(Walk(page));
    run.engine.ClosePage(page, true);
}
BENCHMARK(BM_PageWalk)->Arg(100)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
