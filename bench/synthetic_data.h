#pragma once
// A made-up data root for the data model's benchmarks: per unit of scale 20,000
// elements straight under one root (waypoints, with a track of 50 points every
// tenth and a folder of 10 waypoints every hundredth), a third of the tracks
// checked. The same scale gives the same root.
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TTrackRutaBase.h"

namespace bench_data {

inline std::unique_ptr<TCarpetaGPS> Root(int scale)
{
    std::unique_ptr<TCarpetaGPS> root(new TCarpetaGPS("Synthetic"));
    const int elements = 20000 * scale;
    for (int i = 0; i < elements; ++i) {
        const std::string name = "E" + std::to_string((i * 7919) % elements);
        const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
        if (i % 100 == 99) {
            auto* f = new TCarpetaGPS(name.c_str());
            for (int k = 0; k < 10; ++k)
                f->Anyade(new TBaliza((name + "." + std::to_string(k)).c_str(), {x + k, y}));
            root->Anyade(f);
        } else if (i % 10 == 9) {
            auto* t = new TTrack(name.c_str());
            std::vector<TPuntoTrack> points;
            for (int k = 0; k < 50; ++k)
                points.push_back({{x + k, y}, (double)k, 0, 0});
            t->AsignaPuntos(std::move(points));
            if (i % 30 == 9)
                t->Chequea();
            root->Anyade(t);
        } else {
            root->Anyade(new TBaliza(name.c_str(), {x, y}));
        }
    }
    return root;
}

} // namespace bench_data
