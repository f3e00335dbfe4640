// A program killed while it saves the user's places leaves each file as it was
// before that save or as that save made it, never a mix: a child process saves the
// favourites, the recent places and the itinerary over and over and is killed with
// SIGKILL at random moments (seeded); after each kill every file must read whole
// and be the old or the new version of itself.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <new>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "nav_fixture.h"

namespace {

enum { Favourites, Historic, Itinerary, Files };

// What the child is at, in memory it shares with the parent: for each file, the
// version its last finished save wrote and the version a save under way writes.
struct Progress {
    std::atomic<int> started[Files];
    std::atomic<int> done[Files];
};

// The favourites of version g: one name throughout, a count that changes.
int Count(int g) { return 30 + g % 7; }

// Version g of every file. The itinerary is emptied by going to one place (version
// 2g - 1, all alike) and filled again from the favourites (version 2g).
void SaveVersion(TLumorGPSEngineInterface& f, int g, Progress& p)
{
    const std::string name = "g" + std::to_string(g);
    TListaGeoCodes* list = f.GetMyDestinations(0);
    list->RemoveAll();
    for (int k = 0; k < Count(g); ++k) {
        TGeoCode* stop = new TGeoCode();
        stop->name = name.c_str();
        stop->label = std::to_string(k).c_str();
        stop->street = "Main Street";
        stop->coordinates = TPuntoCoord(0.5 + k * 1e-4, 0.5 + g * 1e-6);
        list->Add(stop);
    }
    p.started[Favourites] = g;
    DString error;
    f.SaveMyDestinations(0, error);
    p.done[Favourites] = g;

    TGeoCode place;
    place.name = name.c_str();
    place.coordinates = TPuntoCoord(0.5, 0.5 + g * 1e-6);
    p.started[Historic] = g;
    p.started[Itinerary] = 2 * g - 1;
    f.Moving_Map_Goto_Geocode(place);
    p.done[Historic] = g;
    p.done[Itinerary] = 2 * g - 1;

    p.started[Itinerary] = 2 * g;
    f.Moving_Map_Goto_Itinerary();
    p.done[Itinerary] = 2 * g;
}

// The version a list holds, or -1 for none (a mix, or something else).
int FavouritesVersion(const TListaGeoCodes& list)
{
    if (list.IsEmpty())
        return -1;
    const int g = std::atoi(list[0]->name.c_str() + 1);
    if (list.Count() != Count(g))
        return -1;
    for (int k = 0; k < list.Count(); ++k)
        if (list[k]->name != ("g" + std::to_string(g)).c_str() || list[k]->label != std::to_string(k).c_str())
            return -1;
    return g;
}

int HistoricVersion(const TListaGeoCodes& list)
{
    return !list.IsEmpty() && list.Count() <= TDestinations::kHistoricMaximum && list[0]->name.c_str()[0] == 'g'
               ? std::atoi(list[0]->name.c_str() + 1)
               : -1;
}

// An empty itinerary is any odd version.
bool ItineraryIs(const TListaGeoCodes& list, int version)
{
    if (version % 2)
        return list.IsEmpty();
    return FavouritesVersion(list) == version / 2;
}

pid_t StartChild(const std::string& folder, int from, Progress* p)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0)
        return child;
    TLumorGPSEngineInterface f;
    navtest::InMemory(f, folder);
    for (int g = from; g < from + 100000; ++g)
        SaveVersion(f, g, *p);
    _exit(0);
}

TEST(DestinationsKill, EveryFileIsTheOldOrTheNewVersion)
{
    testpaths::TempDir dir;
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, shared);
    Progress* p = new (shared) Progress();

    // Version 1 of every file, written whole before anything is killed.
    {
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, dir.path());
        SaveVersion(f, 1, *p);
    }
    int next = 2;

    // How long a child takes to start and save three versions: the kills land
    // anywhere in that.
    const auto began = std::chrono::steady_clock::now();
    {
        const pid_t child = fork();
        if (child == 0) {
            TLumorGPSEngineInterface f;
            navtest::InMemory(f, dir.path());
            for (int g = next; g < next + 3; ++g)
                SaveVersion(f, g, *p);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        next += 3;
    }
    const double runMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();

    std::mt19937 random(20240504);
    // Saving takes most of that time: a third of it is about one version.
    std::uniform_real_distribution<double> moment(0.0, runMs / 2);
    int killedWhileSaving = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const double at = moment(random);
        const pid_t child = StartChild(dir.path(), next, p);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(at));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        int started[Files], done[Files];
        bool saving = false;
        for (int i = 0; i < Files; ++i) {
            started[i] = p->started[i], done[i] = p->done[i];
            saving = saving || started[i] != done[i];
        }
        killedWhileSaving += saving;

        TDestinations files(dir.path());
        const std::vector<std::string> problems = files.Load();
        const std::string when = "kill " + std::to_string(kill) + " at " + std::to_string(at) + " ms";
        ASSERT_TRUE(problems.empty()) << when << ": " << problems[0];
        const int favourites = FavouritesVersion(files.favourites);
        EXPECT_TRUE(favourites == done[Favourites] || favourites == started[Favourites])
            << when << ": favourites version " << favourites << ", the old " << done[Favourites] << ", the new "
            << started[Favourites];
        const int historic = HistoricVersion(files.historic);
        EXPECT_TRUE(historic == done[Historic] || historic == started[Historic])
            << when << ": recent places version " << historic << ", the old " << done[Historic] << ", the new "
            << started[Historic];
        EXPECT_TRUE(ItineraryIs(files.itinerary, done[Itinerary]) || ItineraryIs(files.itinerary, started[Itinerary]))
            << when << ": itinerary of " << files.itinerary.Count() << " stops, the old version " << done[Itinerary]
            << ", the new " << started[Itinerary];
        if (::testing::Test::HasFailure())
            break;
        // What the files hold now is where the next child starts from.
        p->started[Favourites] = p->done[Favourites] = favourites;
        p->started[Historic] = p->done[Historic] = historic;
        const int itinerary = files.itinerary.IsEmpty() ? 2 * historic - 1 : 2 * FavouritesVersion(files.itinerary);
        p->started[Itinerary] = p->done[Itinerary] = itinerary;
        next = std::max(started[Favourites], started[Historic]) + 1;
    }
    // However loaded the machine, some kill lands in the middle of a save.
    EXPECT_GT(killedWhileSaving, 0);
    // A damaged file would have been kept aside: none was.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(".damaged", e.path().extension()) << e.path();
    munmap(shared, sizeof(Progress));
}

} // namespace
