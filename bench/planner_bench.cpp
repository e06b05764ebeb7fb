// The planner on generated towns of 100 to 2,000 stations: building the search data (the sparse
// closure, and its ratio against the passes over every triple of stations), and the time of
// single queries with the query window's default limits and with the deepest search, and of the
// exact search on the same queries. And how soon a cancel takes effect in the deepest search the
// query window offers (depth 1000, nine changes, a thousand connections, no time limit) on the
// town of `ruvitrax generate --stations 2000 --lines 200 --trips-per-hour 6` (goal: 0.2 s).
// And how well a one-second limit holds in the deepest search on the 2,000-station town
// (goal: every search phase within 1.05 s).

#include "big_town.h"
#include "generator/network_generator.h"
#include "gtfs/station_walks.h"
#include "planner/build_search_data.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "store/data_module.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/station_places.h"
#include "util/messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace ruvitrax;

namespace {

// Lines grow with the town: about one line per 18 stations, six trips an hour on working days.
NetworkShape townOf(int stations) {
    NetworkShape shape;
    shape.stations = stations;
    shape.lines = std::max(5, stations / 18);
    shape.tripsPerHour = 6;
    shape.randomStart = 42;
    return shape;
}

// Walks from every station to its three nearest ones and back, timed at a walking pace.
int addWalksToNearest() {
    std::vector<std::pair<int, StationPlace>> places;
    Table& stations = dm1().cdsStations;
    stations.open();
    for (stations.first(); !stations.eof(); stations.next()) {
        const int id = int(stations.fieldByName("ID").asInteger());
        if (const auto place = StationPlaceOf(id))
            places.push_back({id, *place});
    }
    std::map<int, std::map<int, int>> walks; // from -> to -> minutes
    for (const auto& [id, place] : places) {
        std::vector<std::pair<double, int>> near;
        for (const auto& [other, there] : places)
            if (other != id)
                near.push_back({DistanceMetres(place, there), other});
        const size_t nearest = std::min<size_t>(3, near.size());
        std::partial_sort(near.begin(), near.begin() + std::ptrdiff_t(nearest), near.end());
        for (size_t k = 0; k < nearest; ++k) {
            const int minutes = gtfs::walkMinutes(near[k].first);
            if (minutes > kLongestWalk)
                continue;
            walks[id][near[k].second] = minutes;
            walks[near[k].second][id] = minutes;
        }
    }
    int count = 0;
    for (const auto& [from, out] : walks) {
        std::vector<Walk> list;
        for (const auto& [to, minutes] : out)
            list.push_back({from, to, minutes});
        count += int(list.size());
        if (!SetWalksFrom(from, list)) {
            std::fprintf(stderr, "cannot write the walks\n");
            std::exit(1);
        }
    }
    return count;
}

class Towns {
public:
    // Opens the generated town of `stations` stations as the current project, with walks
    // between near stations when asked.
    void open(int stations, bool withWalks = false) {
        auto& path = paths_[{stations, withWalks}];
        if (path.isEmpty()) {
            path = QDir(folder_.path())
                       .filePath(QStringLiteral("town%1%2/Town.ppr")
                                     .arg(stations)
                                     .arg(withWalks ? QStringLiteral("walks") : QString()));
            QString error;
            if (!GenerateNetwork(townOf(stations), path, &error)) {
                std::fprintf(stderr, "cannot generate a town: %s\n", qPrintable(error));
                std::exit(1);
            }
            if (withWalks)
                walkCount = addWalksToNearest();
        } else if (ProjectFile() != path) {
            LoadProject(path);
        }
    }
    int walkCount = 0;

private:
    QTemporaryDir folder_;
    std::map<std::pair<int, bool>, QString> paths_;
};

Towns& towns() {
    static Towns t;
    return t;
}

// The machine may be shared: besides the wall clock, the time this thread had the processor.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double wallMilliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct BuildTimes {
    double wall = 0;
    double cpu = 0;
    double firstWall = 0; // the first build of a planner, which also takes its memory
};
std::map<std::pair<int, int>, BuildTimes> buildTimes; // (stations, closure) -> per rebuild

void BM_BuildSearchData(benchmark::State& state) {
    const int stations = int(state.range(0));
    const auto closure = DistanceClosure(state.range(1));
    towns().open(stations);
    // The query front end rebuilds its search data every time it is shown; the first build
    // of a planner is timed on its own.
    TSearchData data;
    BuildTimes total;
    const double firstStart = wallMilliseconds();
    BuildSearchData(data, closure);
    total.firstWall = wallMilliseconds() - firstStart;
    for (auto _ : state) {
        const double wall = wallMilliseconds();
        const double cpu = threadCpuMilliseconds();
        BuildSearchData(data, closure);
        total.cpu += threadCpuMilliseconds() - cpu;
        total.wall += wallMilliseconds() - wall;
        benchmark::DoNotOptimize(data.StationMinutes.data());
    }
    const double runs = double(state.iterations());
    buildTimes[{stations, int(closure)}] = {total.wall / runs, total.cpu / runs, total.firstWall};
}

struct Query {
    QString from;
    QString to;
    QTime time;
};

// 200 queries between stations that lines serve, at times from 06:00 to 20:00.
std::vector<Query> randomQueries(int count) {
    std::vector<QString> served;
    Table& stations = dm1().cdsStations;
    Table& lineStations = dm1().cdsLineStations;
    stations.open();
    lineStations.open();
    lineStations.setIndexName(QStringLiteral("idxStationID"));
    for (stations.first(); !stations.eof(); stations.next())
        if (lineStations.findKey({FieldValue(stations.fieldByName("ID").asInteger())}))
            served.push_back(stations.fieldByName("Station").asString());
    std::uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<Query> queries;
    while (int(queries.size()) < count) {
        const QString& from = served[next() % served.size()];
        const QString& to = served[next() % served.size()];
        if (from == to)
            continue;
        const int minute = 6 * 60 + int(next() % (14 * 60));
        queries.push_back({from, to, QTime(minute / 60, minute % 60)});
    }
    return queries;
}

struct QueryTimes {
    double median = 0;
    double p95 = 0;
};
std::map<std::pair<int, int>, QueryTimes> queryTimes; // (stations, depth; 0 exact) -> times
std::map<int, QueryTimes> walkQueryTimes;             // stations -> exact search with walks

// Runs the 200 queries on the open town; depth 0 asks for the exact search. A third argument
// of 1 adds walks between near stations.
void BM_Query(benchmark::State& state) {
    const int stations = int(state.range(0));
    const int depth = int(state.range(1));
    const bool withWalks = state.range(2) != 0;
    towns().open(stations, withWalks);
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    TPlanner planner;
    planner.BuildSearchData();
    const std::vector<Query> queries = randomQueries(200);
    TSetting setting;
    InitSettings(setting);
    setting.DaysText = QStringLiteral("Working days");
    setting.IsDoubleDays = DayGroupsOverlap();
    setting.SearchDepth = std::max(depth, 1);
    setting.ExactSearch = depth == 0;
    setting.MaxSearchSeconds = TSetting::kUnlimitedSeconds;
    if (setting.ExactSearch) {
        // The exact search builds its timetable on the first query of a day; time it apart.
        setting.StartStation = queries.front().from;
        setting.EndStation = queries.front().to;
        const double buildStart = wallMilliseconds();
        planner.SearchConnections(setting);
        state.counters["first_query_ms"] = wallMilliseconds() - buildStart;
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t found = 0;
    for (auto _ : state) {
        wall.clear();
        cpu.clear();
        found = 0;
        for (const Query& q : queries) {
            setting.StartStation = q.from;
            setting.EndStation = q.to;
            setting.StartTime = q.time;
            const double wallStart = wallMilliseconds();
            const double cpuStart = threadCpuMilliseconds();
            planner.SearchConnections(setting);
            cpu.push_back(threadCpuMilliseconds() - cpuStart);
            wall.push_back(wallMilliseconds() - wallStart);
            found += planner.FoundConnections.empty() ? 0 : 1;
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = wall[wall.size() / 2];
    state.counters["p95_ms"] = wall[wall.size() * 95 / 100];
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_p95_ms"] = cpu[cpu.size() * 95 / 100];
    state.counters["max_ms"] = wall.back();
    state.counters["answered"] = double(found);
    const QueryTimes times{wall[wall.size() / 2], wall[wall.size() * 95 / 100]};
    if (withWalks)
        walkQueryTimes[stations] = times;
    else
        queryTimes[{stations, depth}] = times;
}

// Records when the search lets the front end process its events, and cancels once the search
// has run for `cancelAfterMs`.
class CancelAfter : public ProgressCallback {
public:
    explicit CancelAfter(double cancelAfterMs) : cancelAfterMs_(cancelAfterMs) {}
    bool step() override {
        const double now = wallMilliseconds();
        if (last_ >= 0)
            longestGap = std::max(longestGap, now - last_);
        last_ = now;
        if (start < 0)
            start = now;
        if (pressedAt < 0 && now - start >= cancelAfterMs_) {
            pressedAt = now;
            return false;
        }
        return true;
    }
    double start = -1;
    double pressedAt = -1;
    double longestGap = 0;

private:
    double cancelAfterMs_;
    double last_ = -1;
};

void BM_CancelDeepSearch(benchmark::State& state) {
    static QTemporaryDir folder;
    static const QString project = generateBigTown(folder.path());
    if (ProjectFile() != project)
        LoadProject(project);
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    TPlanner planner;
    planner.BuildSearchData();
    const TSetting setting = bigTownQuery();
    double returned = 0;
    double gap = 0;
    for (auto _ : state) {
        CancelAfter cancel(double(state.range(0)));
        planner.setProgressCallback(&cancel);
        planner.SearchConnections(setting);
        const double end = wallMilliseconds();
        planner.setProgressCallback(nullptr);
        returned = cancel.pressedAt < 0 ? -1 : end - cancel.pressedAt;
        gap = cancel.longestGap;
    }
    // A cancel pressed just after the front end looked waits for the next look, then for the
    // search to unwind.
    state.counters["cancel_to_return_ms"] = returned;
    state.counters["longest_gap_ms"] = gap;
    state.counters["worst_cancel_ms"] = gap + std::max(returned, 0.0);
}

struct LimitTimes {
    double median = 0;
    double longest = 0;
    int queries = 0;
};
LimitTimes limitTimes;

// The deepest search with the query window's one-second limit: Brook Corner 2 to Fountain
// Place at 15:24 (a question that used to overrun the limit by a third) and random questions,
// each timed from the start of its search to its answer.
void BM_OneSecondLimit(benchmark::State& state) {
    towns().open(2000);
    RecordingMessageSink quiet;
    ScopedMessageSink guard(&quiet);
    TPlanner planner;
    planner.BuildSearchData();
    std::vector<Query> queries = {
        {QStringLiteral("Brook Corner 2"), QStringLiteral("Fountain Place"), QTime(15, 24)}};
    for (const Query& q : randomQueries(int(state.range(0))))
        queries.push_back(q);
    TSetting setting;
    InitSettings(setting);
    setting.DaysText = QStringLiteral("Working days");
    setting.IsDoubleDays = DayGroupsOverlap();
    setting.SearchDepth = 1000;
    setting.MaxDetailConnections = 1000;
    setting.MaxSearchSeconds = 1;
    std::vector<double> wall;
    for (auto _ : state) {
        wall.clear();
        for (const Query& q : queries) {
            setting.StartStation = q.from;
            setting.EndStation = q.to;
            setting.StartTime = q.time;
            const double start = wallMilliseconds();
            planner.SearchConnections(setting);
            wall.push_back(wallMilliseconds() - start);
        }
    }
    std::sort(wall.begin(), wall.end());
    limitTimes = {wall[wall.size() / 2], wall.back(), int(wall.size())};
    state.counters["median_ms"] = limitTimes.median;
    state.counters["longest_ms"] = limitTimes.longest;
}

} // namespace

BENCHMARK(BM_CancelDeepSearch)
    ->Arg(500)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSearchData)
    ->Args({2000, int(DistanceClosure::Least)})
    ->Args({400, int(DistanceClosure::Least)})
    ->Args({400, int(DistanceClosure::Passes)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSecondLimit)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query)
    ->ArgsProduct({{100, 500, 2000}, {0, 10, 1000}, {0}})
    ->Args({500, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetProgramDir(QCoreApplication::applicationDirPath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& [key, times] : buildTimes)
        std::printf("BuildSearchData, %d stations, %s: rebuild %.1f ms (processor %.1f ms), "
                    "first build %.1f ms\n",
                    key.first, key.second == int(DistanceClosure::Least) ? "sparse" : "passes",
                    times.wall, times.cpu, times.firstWall);
    const auto least = buildTimes.find({400, int(DistanceClosure::Least)});
    const auto passes = buildTimes.find({400, int(DistanceClosure::Passes)});
    if (least != buildTimes.end() && passes != buildTimes.end())
        std::printf("BuildSearchData on 400 stations: the passes take %.0f times as long (by "
                    "processor time %.0f)\n",
                    passes->second.wall / least->second.wall,
                    passes->second.cpu / least->second.cpu);
    for (int stations : {100, 500, 2000}) {
        const auto exact = queryTimes.find({stations, 0});
        const auto routes = queryTimes.find({stations, 10});
        if (exact == queryTimes.end() || routes == queryTimes.end())
            continue;
        std::printf("Query on %d stations: exact search median %.3f ms, 95th percentile %.3f ms; "
                    "route search (depth 10) median %.3f ms, 95th percentile %.3f ms; the exact "
                    "search %.1f times as fast at the median\n",
                    stations, exact->second.median, exact->second.p95, routes->second.median,
                    routes->second.p95, routes->second.median / exact->second.median);
    }
    if (limitTimes.queries > 0)
        std::printf("One-second limit, depth 1000, 2000 stations, %d questions: search phase "
                    "median %.0f ms, longest %.0f ms (goal: 1050 ms)\n",
                    limitTimes.queries, limitTimes.median, limitTimes.longest);
    for (const auto& [stations, times] : walkQueryTimes) {
        const auto plain = queryTimes.find({stations, 0});
        std::printf("Exact search on %d stations with %d walks: median %.3f ms, 95th percentile "
                    "%.3f ms",
                    stations, towns().walkCount, times.median, times.p95);
        if (plain != queryTimes.end())
            std::printf("; without walks median %.3f ms, 95th percentile %.3f ms",
                        plain->second.median, plain->second.p95);
        std::printf("\n");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MiB\n", usage.ru_maxrss / 1024);
    return 0;
}
