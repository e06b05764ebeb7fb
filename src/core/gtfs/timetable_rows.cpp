/*
 * Lays out the runs of one timetable as rows of minutes. Each place of the line gets one position,
 * or an arrival and a departure position where some run waits there or allows only one of boarding
 * and alighting. Each run becomes one row of values per position, and rows are ordered by a key
 * that projects a run's first departure back to the first place through the least ride times
 * between places. Repeated runs stay as interval blocks (a first row, an interval row and a last
 * row) unless they have fewer than three runs or their key span meets another run or block; then
 * they are written out run by run.
 */
#include "gtfs/timetable_rows.h"

#include <algorithm>
#include <climits>

namespace ruvitrax::gtfs {

namespace {

// Copies the run with every arrival and departure moved by `minutes`, giving the runs of a block.
Run shifted(const Run& run, int minutes) {
    Run result = run;
    for (RunVisit& visit : result.visits) {
        visit.arrival += minutes;
        visit.departure += minutes;
    }
    return result;
}

// Least minutes from the first place to every place, from the rides between neighbouring
// places; a stretch no run rides adds nothing.
std::vector<int> placeOffsets(const TimetableRuns& runs) {
    const int n = runs.placeCount;
    std::vector<int> least(size_t(std::max(n, 1)), INT_MAX);
    auto look = [&](const Run& run) {
        for (size_t i = 1; i < run.visits.size(); ++i) {
            const RunVisit& a = run.visits[i - 1];
            const RunVisit& b = run.visits[i];
            // Only rides from one place to the next in line order count; a visit that skips places
            // or goes backwards says nothing about a single stretch.
            if (b.place == a.place + 1)
                least[size_t(a.place)] = std::min(least[size_t(a.place)], b.arrival - a.departure);
        }
    };
    for (const Run& run : runs.runs)
        look(run);
    for (const RepeatedRun& repeated : runs.repeated)
        look(repeated.first);
    std::vector<int> offsets(size_t(std::max(n, 1)), 0);
    // Offsets add up the least rides, with a missing stretch counting 0: least rides of 3 and 5
    // give offsets 0, 3 and 8.
    for (int k = 1; k < n; ++k)
        offsets[size_t(k)] =
            offsets[size_t(k - 1)] + (least[size_t(k - 1)] == INT_MAX ? 0 : least[size_t(k - 1)]);
    return offsets;
}

// order is the insertion index; stable_sort already keeps that order for ties.
struct Item {
    long long key = 0;
    int firstTime = 0;
    int order = 0;
    const Run* run = nullptr;
    const RepeatedRun* repeated = nullptr; // an interval block
    size_t block = 0;                      // its index among the blocks
};

} // namespace

TimetableRows buildTimetableRows(const TimetableRuns& runs,
                                 const std::function<int(int minutes)>& intervalId) {
    TimetableRows rows;
    const int n = runs.placeCount;

    // Places where a run waits, or may be used one way only, get an arrival and a departure row.
    std::vector<bool> paired(size_t(std::max(n, 1)), false);
    auto markPairs = [&](const Run& run) {
        for (size_t i = 1; i + 1 < run.visits.size(); ++i) {
            const RunVisit& visit = run.visits[i];
            // First and last visits never pair, since rowOf writes only a departure for the first
            // visit and only an arrival for the last.
            if (visit.arrival != visit.departure || !visit.board || !visit.alight)
                paired[size_t(visit.place)] = true;
        }
    };
    for (const Run& run : runs.runs)
        markPairs(run);
    for (const RepeatedRun& repeated : runs.repeated)
        markPairs(repeated.first);
    std::vector<int> arrivalPosition(size_t(std::max(n, 1))), departurePosition(arrivalPosition);
    // Example: three places with place 1 paired give positionPlaces 0, 1, 1, 2. Place 1 arrives at
    // position 1 and departs at position 2, and the others use one position for both.
    for (int k = 0; k < n; ++k) {
        arrivalPosition[size_t(k)] = int(rows.positionPlaces.size());
        rows.positionPlaces.push_back(k);
        departurePosition[size_t(k)] = arrivalPosition[size_t(k)];
        if (paired[size_t(k)]) {
            departurePosition[size_t(k)] = int(rows.positionPlaces.size());
            rows.positionPlaces.push_back(k);
        }
    }

    const std::vector<int> offsets = placeOffsets(runs);
    auto keyOf = [&](const Run& run) {
        const RunVisit& first = run.visits.front();
        // The key is the time the run would have left the first place: a run leaving place 2
        // (offset 8) at minute 608 gets key 600, so runs that join the line later sort among those
        // that started at its beginning.
        return (long long)first.departure - offsets[size_t(first.place)];
    };

    // Repeated runs whose span another run falls into are written out run by run.
    std::vector<Run> expanded;
    std::vector<const RepeatedRun*> blocks;
    for (const RepeatedRun& repeated : runs.repeated)
        blocks.push_back(&repeated);
    // The loop repeats until a full pass expands nothing, since the runs written out of one block
    // can fall into the span of a block checked earlier. Each expansion removes a block, so the
    // loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t b = 0; b < blocks.size(); ++b) {
            const RepeatedRun& r = *blocks[b];
            const long long low = keyOf(r.first);
            const long long high = low + (long long)(r.count - 1) * r.headway;
            // A block of fewer than three runs is always written out.
            bool crossed = r.count < 3;
            for (const Run& run : runs.runs)
                crossed = crossed || (keyOf(run) >= low && keyOf(run) <= high);
            for (const Run& run : expanded)
                crossed = crossed || (keyOf(run) >= low && keyOf(run) <= high);
            for (size_t o = 0; o < blocks.size() && !crossed; ++o) {
                if (o == b)
                    continue;
                const long long otherLow = keyOf(blocks[o]->first);
                const long long otherHigh =
                    otherLow + (long long)(blocks[o]->count - 1) * blocks[o]->headway;
                // Two blocks whose key spans overlap also count as crossing.
                crossed = otherLow <= high && otherHigh >= low;
            }
            if (crossed) {
                for (int i = 0; i < r.count; ++i)
                    expanded.push_back(shifted(r.first, i * r.headway));
                blocks.erase(blocks.begin() + qsizetype(b));
                changed = true;
                break;
            }
        }
    }

    std::vector<Item> items;
    std::vector<Run> lastRuns; // the closing run of every block
    lastRuns.reserve(blocks.size());
    // Items point into runs.runs and expanded, neither of which changes after this, so the
    // pointers stay valid while the rows are written.
    auto addRun = [&](const Run& run) {
        items.push_back(
            {keyOf(run), run.visits.front().departure, int(items.size()), &run, nullptr, 0});
    };
    for (const Run& run : runs.runs)
        addRun(run);
    for (const Run& run : expanded)
        addRun(run);
    for (size_t b = 0; b < blocks.size(); ++b) {
        const RepeatedRun* block = blocks[b];
        // lastRuns is indexed by the block's position b, which Item.block records.
        lastRuns.push_back(shifted(block->first, (block->count - 1) * block->headway));
        items.push_back({keyOf(block->first), block->first.visits.front().departure,
                         int(items.size()), &block->first, block, b});
    }
    // Ties on the key fall to the earlier first departure, then to insertion order: plain runs,
    // written-out runs, blocks.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.firstTime < b.firstTime;
    });

    const size_t positions = rows.positionPlaces.size();
    auto rowOf = [&](const Run& run) {
        // -1 marks a position the run does not use; at an unpaired place, arrival and departure
        // share one position.
        TripValues values(positions, -1);
        const size_t last = run.visits.size() - 1;
        for (size_t i = 0; i < run.visits.size(); ++i) {
            const RunVisit& visit = run.visits[i];
            if (i > 0 && visit.alight)
                values[size_t(arrivalPosition[size_t(visit.place)])] = visit.arrival;
            if (i < last && visit.board)
                values[size_t(departurePosition[size_t(visit.place)])] = visit.departure;
        }
        return values;
    };
    for (const Item& item : items) {
        rows.trips.push_back(rowOf(*item.run));
        ++rows.runCount;
        if (!item.repeated)
            continue;
        const int id = intervalId(item.repeated->headway);
        // An id below 2 would give a marker of -1 or more, which reads as an unused position or a
        // time. The rows are still written with it, and intervalFailed is set.
        if (id < 2)
            rows.intervalFailed = true;
        // The interval row copies the first run's row and replaces every time with -id, leaving -1
        // where the run has no time.
        TripValues interval = rows.trips.back();
        for (std::optional<int>& value : interval)
            if (value && *value >= 0)
                value = -id;
        rows.trips.push_back(std::move(interval));
        rows.trips.push_back(rowOf(lastRuns[item.block]));
        // Example: a block of 5 runs yields three rows but counts 5 runs, 3 of them shown only by
        // the interval row.
        rows.runCount += item.repeated->count - 1;
        rows.intervalRuns += item.repeated->count - 2;
    }
    return rows;
}

} // namespace ruvitrax::gtfs
