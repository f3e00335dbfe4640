// The altitude graph opened from a long press on the map, as a user opens it:
// the program on the headless window (demo drive, default skin), a long press
// on the car selects the route it drives, the context menu's "Altitude graph"
// row is tapped, and the real time from the frame before to the first frame
// showing the graph is the open. Each process opens it twice, closing it in
// between: the first open and the second. A first open needs a fresh process,
// so each iteration runs the program once in a process of its own (this
// program again, with --altitude-graph-child) and reads its figures.
//
// Counters: first_ms and second_ms (medians over the processes), their ratio
// first_over_second, and startup_ms: the real time from the program's start to
// the main page's first frame, in the same processes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageTrackGraph.h"
#include "pages/menus/TPageContextMenu.h"
#include "pages/start/TPageMain.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char kChildFlag[] = "--altitude-graph-child";
const int kOpens = 2;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Drives the program through the opens as the message loop waits or presents.
class GraphBackend : public THeadlessBackend {
public:
    GraphBackend() : THeadlessBackend(800, 480) { SetFrameLimit(2); }

    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        const Clock::time_point now = Clock::now();
        TPDAUIEngineElementPage* top = Top();
        if (startup < 0 && app && app->mainPage && top == app->mainPage)
            startup = Ms(now - start);
        if (phase_ == Phase::Menu && dynamic_cast<TPageTrackGraph*>(top))
            opens.push_back(Ms(now - lastPresent_)), phase_ = Phase::Graph;
        lastPresent_ = now;
        Step();
    }
    void Wait(int timeoutMs) override
    {
        Step();
        THeadlessBackend::Wait(timeoutMs);
    }
    void Idle() override
    {
        Step();
        THeadlessBackend::Idle();
    }

    TOrbetaAppWinCE* app = nullptr;
    Clock::time_point start = Clock::now();
    double startup = -1;
    std::vector<double> opens;
    std::string failure;

private:
    enum class Phase { Base, Hold, Menu, Graph, Closing, Done };

    TPDAUIEngineElementPage* Top() const
    {
        return app && app->uiEngine ? app->uiEngine->GetTopPage() : nullptr;
    }
    TPageMap* Map() const { return app && app->mainPage ? app->mainPage->LiveMapPage() : nullptr; }

    void Fail(const std::string& what)
    {
        failure = what;
        End();
    }
    // The run ends at once: its virtual time is up.
    void End()
    {
        phase_ = Phase::Done;
        SetTimeLimit(Now() + 1);
    }

    void Step()
    {
        if (busy_ || phase_ == Phase::Done || Now() < waitUntil_)
            return;
        busy_ = true;
        Run();
        busy_ = false;
    }

    void Run()
    {
        TPDAUIEngine* ui = app ? app->uiEngine : nullptr;
        switch (phase_) {
        case Phase::Base: {
            if (!ui || ui->GetPageCount() != 1 || !Map() || Now() < 4000)
                return;
            if ((int)opens.size() == kOpens)
                return End();
            // The car, which the map follows at 70% of its height.
            TPDAUIEngineElement* map = Map()->FindElement("boxGadgetVisor2D", false);
            if (!map)
                return Fail("no map shown");
            const TRectIG r = map->GetScreenRect();
            const int x = (r.left + r.right) / 2, y = r.top + (r.bottom - r.top) * 70 / 100;
            PointerDown(x, y).After(1200).PointerUp(x, y);
            phase_ = Phase::Hold;
            waitUntil_ = Now() + 1900;
            return;
        }
        case Phase::Hold: {
            auto* menu = dynamic_cast<TPageContextMenu*>(Top());
            if (!menu || !menu->lstItems || !menu->lstItems->IsValidIndex(1))
                return Fail("the long press opened no context menu with the graph's row");
            // The middle of row 1 ("Altitude graph"), as the list lays its rows out.
            TPDAUIEngineElementListBox* list = menu->lstItems;
            const TRectIG r = list->GetScreenRect();
            const int y = r.top + list->borders[TPDAUIEngineElement::StateNormal].width + list->padding.top +
                          list->GetRowPitch() + list->rowHeight / 2 -
                          (list->scrollBar.visible ? list->scrollBar.position : 0);
            const int x = (r.left + r.right) / 2;
            PointerDown(x, y).After(80).PointerUp(x, y);
            phase_ = Phase::Menu;
            waitUntil_ = Now() + 2000;
            return;
        }
        case Phase::Menu:
            return Fail("the context menu's row opened no altitude graph");
        case Phase::Graph: {
            auto* graph = dynamic_cast<TPageTrackGraph*>(Top());
            TPDAUIEngineElement* cancel = graph ? graph->FindElement("btnCancel", true) : nullptr;
            if (!cancel)
                return Fail("the graph has no close button");
            const TRectIG r = cancel->GetScreenRect();
            Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            phase_ = Phase::Closing;
            waitUntil_ = Now() + 700;
            return;
        }
        case Phase::Closing:
            if (ui && ui->GetPageCount() == 1)
                phase_ = Phase::Base;
            else
                Fail("the graph did not close");
            return;
        case Phase::Done:
            return;
        }
    }

    Phase phase_ = Phase::Base;
    bool busy_ = false;
    uint32_t waitUntil_ = 0;
    Clock::time_point lastPresent_ = Clock::now();
};

// The program folder as the walk lays it out (the source skins, the library's
// data beside the map's font), its own lock and data folders; removed after.
int RunChild()
{
    char pattern[] = "/tmp/orbeta-bench-graph-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 2;
    const fs::path dir = made, program = dir / "program", source = ORBETA_SOURCE_DIR;
    fs::create_directories(program / "symbols");
    fs::create_directory_symlink(source / "skins", program / "symbols/skins");
    fs::create_directory_symlink(source / "sounds", program / "symbols/sounds");
    fs::copy_file(source / "skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
    const fs::path library = program / "symbols/enginelib";
    fs::create_directories(library / "fonts");
    for (const fs::directory_entry& part : fs::directory_iterator(source / "enginelib/nav/data"))
        fs::create_symlink(part.path(), library / part.path().filename());
    fs::create_symlink(source / "skins/default/DejaVuSans.ttf", library / "fonts/DejaVuSans.ttf");
    fs::create_directories(dir / "locks");
    WinSetLockFolder((dir / "locks").string());
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
    int status = 1;
    {
        auto owned = std::make_unique<GraphBackend>();
        GraphBackend* backend = owned.get();
        backend->SetTimeLimit(60000);
        WinUseBackend(std::move(owned));
        auto app = std::make_unique<TOrbetaAppWinCE>();
        app->programFolder = program.string().c_str();
        app->engine.dataFolder.clear();
        app->engine.libraryFolder = library.string();
        app->engine.config = new TConfig("");
        backend->app = app.get();
        backend->start = Clock::now();
        if (app->Init())
            app->Run();
        if (!backend->failure.empty() || (int)backend->opens.size() != kOpens) {
            std::fprintf(stderr, "altitude graph: %s\n",
                         backend->failure.empty() ? "the opens did not all happen" : backend->failure.c_str());
        } else {
            std::printf("%.3f %.3f %.3f\n", backend->opens[0], backend->opens[1], backend->startup);
            status = 0;
        }
        app.reset();
        WinUseBackend(nullptr);
    }
    fs::remove_all(dir);
    return status;
}

// Runs this program as a child once; false when it gave no figures.
bool ChildFigures(double& first, double& second, double& startup)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), const_cast<char*>(kChildFlag), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, (size_t)n);
    close(out[0]);
    int status = -1;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "%lf %lf %lf", &first, &second, &startup) == 3;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_AltitudeGraphOpen(benchmark::State& state)
{
    std::vector<double> firsts, seconds, startups;
    for (auto _ : state) {
        double first = 0, second = 0, startup = 0;
        if (!ChildFigures(first, second, startup)) {
            state.SkipWithError("the program's run gave no figures (see its message above)");
            break;
        }
        firsts.push_back(first), seconds.push_back(second), startups.push_back(startup);
        state.SetIterationTime(first / 1000);
    }
    const double first = Median(firsts), second = Median(seconds);
    state.counters["first_ms"] = first;
    state.counters["second_ms"] = second;
    state.counters["first_over_second"] = second > 0 ? first / second : 0;
    state.counters["startup_ms"] = Median(startups);
}
BENCHMARK(BM_AltitudeGraphOpen)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
