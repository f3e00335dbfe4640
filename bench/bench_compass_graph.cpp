// The compass and the profile graph as the map screen paints them: the compass
// in its three looks at a turned course (its timer repaints it up to twenty
// times a second), beside pixman turning the same dial and arrow; the profile
// graph with a long track, beside cairo filling and stroking the same profile.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/TOrbetaApp.h"
#include "display/usercontrols/TUserControlCompass.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/nav_fixture.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Converts the degree angles below into the radians pixman's rotation needs.
constexpr double kPi = 3.14159265358979323846;

// A page holding what a benchmark places on it.
class HostPage : public TPDAUIEngineElementPage {
public:
    explicit HostPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    // Ignores the XML node and file it is given; it parses its own one-line page description and
    // passes that node to the base OnLoad, so the host page is always a black, absolutely laid-out
    // page.
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        std::string text = "<page id=\"pageHost\" layout=\"Absolute\" background=\"#000000\"/>";
        TPDAUIEngineXml node;
        node.Parse(&text[0]);
        TPDAUIEngineElementPage::OnLoad(e, p, par, &node, nullptr);
    }
};

// The application on the headless engine with the default skin and the library started.
class BenchApp : public TOrbetaApp {
public:
    // The library is set up in memory and started before the UI engine exists, and control tags
    // are registered before the skin and page load. The forced field values, 33 and 75, match the
    // angles the pixman floor turns its dial (−33°) and arrow (75°) by, so both benches paint the
    // same course.
    BenchApp()
    {
        navtest::InMemory(engine);
        navtest::Start(engine);
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        ui = new TestEngine(800, 480);
        uiEngine = ui;
        ui->skinsFolder = (testpaths::SourceDir() + "/skins").c_str();
        DString name("default"), error;
        ui->LoadSkin(name, "", "", "", error);
        ui->callbacks.userData = this;
        // The lambda gets the app back through userData, which is set on the line above, and
        // routes each text through the engine's language substitution.
        ui->callbacks.translate = [](void* user, DString* text, int) {
            static_cast<BenchApp*>(user)->engine.Sustituye_Id_Idioma(*text);
            return 1;
        };
        host = new HostPage(ui);
        ui->OpenPage(host);
        TValCampo course;
        course.valor = 33;
        engine.fields.forced[47] = course;
        course.valor = 75;
        engine.fields.forced[313] = course;
    }
    // The host is taken out of the engine's page list before it is deleted, and the engine is
    // deleted after the host, so no step reaches a freed page or engine.
    ~BenchApp() override
    {
        ui->pages.RemoveAllEqual(host);
        delete host;
        delete ui;
        uiEngine = nullptr;
    }
    void PlatformHook() override {}
    template <class T>
    T* Place(T* control, int width, int height)
    {
        // The control is added to the page before it gets its bounds, at the page's origin.
        host->AddChild(control, nullptr, nullptr);
        control->SetBounds(0, 0, width, height);
        return control;
    }

    TestEngine* ui = nullptr;
    HostPage* host = nullptr;
};

// A 32-bit DIB with a device context painting into it for the Target's lifetime. The destructor
// ends painting before the members are destroyed.
struct Target {
    TDibIG dib;
    IDC dc;
    Target(int w, int h)
    {
        dib.Crea(w, h, 32);
        dc.BeginPaintDib(&dib);
    }
    ~Target() { dc.EndPaintDib(); }
};

void BM_CompassPaint(benchmark::State& state)
{
    // Indexed by the benchmark argument: 0 is 128×128, 1 is 56×56 and 2 is 240×32. The label
    // chosen further down uses the same index.
    static const int kSizes[][2] = {{128, 128}, {56, 56}, {240, 32}};
    const int* size = kSizes[state.range(0)];
    BenchApp app;
    TUserControlCompass* compass = app.Place(new TUserControlCompass(&app), size[0], size[1]);
    Target t(size[0], size[1]);
    // Only Paint is timed; the app, control and target are built once, outside the loop.
    for (auto _ : state)
        compass->Paint(&t.dc, 0, 0);
    state.SetLabel(state.range(0) == 0 ? "dial" : state.range(0) == 1 ? "rose" : "tape");
}
BENCHMARK(BM_CompassPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The floor of the dial: the dial and the arrow turned and blended with
// pixman alone (bilinear), from premultiplied copies made once.
void BM_PixmanDialFloor(benchmark::State& state)
{
    BenchApp app;
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<pixman_image_t*> images;
    for (const char* name : {"commonCompas", "commonCompasArrow1"}) {
        const TDibIG* d = app.ui->resources.GetImage(name);
        // A missing image becomes a 1×1 image of zeroed pixels, so pixman still gets a valid
        // source. The height is taken as its absolute value, so a negative DIB height still counts
        // rows.
        const int w = d ? d->Width() : 1, h = d ? std::abs(d->Height()) : 1;
        pixels.emplace_back(size_t(w) * h);
        for (int y = 0; d && y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColorIG c = d->GetPixel(x, y);
                pixels.back()[size_t(y) * w + x] = c.ToARGB(255);
            }
        // Growing the outer vector moves the inner vectors, which keep their buffers, so this data
        // pointer stays valid for the image's life.
        images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.back().data(), w * 4));
        pixman_image_set_filter(images.back(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    Target t(128, 128);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 128, 128,
                                                   reinterpret_cast<uint32_t*>(t.dib.Row(0)), t.dib.RowStep());
    for (int i = 0; i < 2; ++i) {
        const double a = (i == 0 ? -33 : 75) * kPi / 180;
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        // The transform is built in pixman's destination-to-source direction, which is why the
        // rotation is given as the cosine and sine of −a.
        pixman_transform_translate(&m, nullptr, pixman_double_to_fixed(-62), pixman_double_to_fixed(-62));
        pixman_transform_rotate(&m, nullptr, pixman_double_to_fixed(std::cos(-a)), pixman_double_to_fixed(std::sin(-a)));
        pixman_transform_translate(&m, nullptr, pixman_double_to_fixed(64), pixman_double_to_fixed(64));
        pixman_image_set_transform(images[i], &m);
    }
    for (auto _ : state)
        for (pixman_image_t* img : images)
            pixman_image_composite32(PIXMAN_OP_OVER, img, nullptr, dst, 0, 0, 0, 0, 2, 2, 124, 124);
    // The images are released before the pixel buffers they point into are destroyed at the end of
    // the function.
    pixman_image_unref(dst);
    for (pixman_image_t* img : images)
        pixman_image_unref(img);
}
BENCHMARK(BM_PixmanDialFloor)->Unit(benchmark::kMicrosecond);

// A profile of about n points: the demo route sampled every 6000 / n metres.
TRuta* LongTrack(int points) { return TRuta::DeLaEtapa(0, std::max(0.5, 6000.0 / points)); }

void BM_GraphPaint(benchmark::State& state)
{
    BenchApp app;
    std::unique_ptr<TRuta> track(LongTrack((int)state.range(0)));
    TUserControlGraficas_2011B* graph = app.Place(new TUserControlGraficas_2011B(&app, track.get(), 2), 400, 200);
    Target t(400, 200);
    for (auto _ : state)
        graph->Paint(&t.dc, 0, 0);
    // Reports the points the track really has, which can differ from the requested count.
    state.counters["points"] = (double)track->Puntos().size();
}
BENCHMARK(BM_GraphPaint)->Arg(500)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of the graph: cairo filling and stroking the same profile on the
// same surface, with no axes or labels.
void BM_CairoProfileFloor(benchmark::State& state)
{
    std::unique_ptr<TRuta> track(LongTrack((int)state.range(0)));
    const auto& pts = track->Puntos();
    // Reads pts[0], so the track must hold at least one point.
    double lo = pts[0].altitude, hi = lo;
    for (const TPuntoTrack& p : pts)
        lo = std::min(lo, p.altitude), hi = std::max(hi, p.altitude);
    // Maps the profile into a 354×176 area whose left edge is x = 40 and whose baseline is y =
    // 182. The 1.0 floors keep a flat or zero-length track from dividing by zero. For example,
    // with lo 100 and hi 300, a point at altitude 200 lands at y = 182 − 0.5 × 176 = 94.
    const double w = 354, h = 176, length = std::max(1.0, track->Length()), span = std::max(1.0, hi - lo);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
    for (auto _ : state) {
        // The context is created and destroyed on every pass, so its cost is part of the timing.
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.03, 0.1, 0.2);
        cairo_paint(cr);
        // The fill path starts on the baseline at the left, follows the profile, and returns to
        // the baseline at the right end before closing.
        cairo_move_to(cr, 40, 182);
        for (const TPuntoTrack& p : pts)
            cairo_line_to(cr, 40 + p.distance / length * w, 182 - (p.altitude - lo) / span * h);
        cairo_line_to(cr, 40 + w, 182);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.35, 0.6, 0.3, 0.45);
        cairo_fill(cr);
        // cairo_fill consumes the path, so the outline is traced again for the stroke, with a move
        // to the first point.
        for (size_t i = 0; i < pts.size(); ++i) {
            const double x = 40 + pts[i].distance / length * w, y = 182 - (pts[i].altitude - lo) / span * h;
            i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
        }
        cairo_set_source_rgb(cr, 0.15, 0.4, 0.15);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_destroy(cr);
        // The flush makes sure each pass's drawing is finished on the surface before the next pass
        // begins.
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoProfileFloor)->Arg(500)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
