/*
 * Builds direct minute and change-count matrices from the parsed lists, then closes them by
 * relaxing every cell a→b through each other station v. directStationDistances must fill the
 * matrices before the passes run. 9999 minutes and 255 changes mark unknown cells.
 */
#include "planner/distance_closure.h"

#include <algorithm>

namespace ruvitrax {

namespace {

constexpr int kUnknown = 9999;
constexpr std::uint8_t kUnknownHops = 255;

} // namespace

StationDistances directStationDistances(const std::vector<DistanceSectionLists>& sections,
                                        int stationSlots) {
    StationDistances d;
    d.stationSlots = stationSlots;
    // A negative slot count gives empty matrices, so every loop below does nothing.
    const size_t n = size_t(std::max(stationSlots, 0));
    d.minutes.assign(n * n, kUnknown);
    d.hops.assign(n * n, kUnknownHops);
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        for (size_t i = 0; i < st.size(); ++i) {
            const int si = st[i];
            // sum holds the known minutes from position i onwards. An unknown segment adds nothing
            // and skips only the cell at its far end: with segments 3, 9999, 4, j = i+1 gets 3, j
            // = i+2 is skipped and j = i+3 gets 7.
            int sum = 0;
            for (size_t j = i + 1; j < st.size(); ++j) {
                const int segment = section.segments[j - 1];
                if (segment != kUnknown)
                    sum += segment;
                const int sj = st[j];
                if (!valid(si) || !valid(sj) || si == sj || segment == kUnknown)
                    continue;
                const size_t cell = size_t(si) * n + size_t(sj);
                if (sum < d.minutes[cell]) {
                    d.minutes[cell] = sum;
                    d.hops[cell] = 0;
                }
            }
        }
        for (const DistanceSectionLists::Skip& skip : section.skips) {
            if (!valid(skip.from) || !valid(skip.to))
                continue;
            const size_t cell = size_t(skip.from) * n + size_t(skip.to);
            // A distance2 triple lowers only the minutes and leaves that cell's change count as it
            // was.
            if (skip.minutes < d.minutes[cell])
                d.minutes[cell] = skip.minutes;
        }
    }
    // Slot 0 stays unknown, and a diagonal already set by a distance2 triple keeps its value.
    for (size_t s = 1; s < n; ++s)
        if (d.minutes[s * n + s] == kUnknown)
            d.minutes[s * n + s] = 0;
    return d;
}

void closeStationDistancesByPasses(StationDistances& d) {
    const size_t n = size_t(std::max(d.stationSlots, 0));
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t a = 1; a < n; ++a) {
            // Rows are updated in place, so later cells of the same pass already build on cells
            // this pass lowered.
            std::int32_t* minutesFromA = &d.minutes[a * n];
            std::uint8_t* hopsFromA = &d.hops[a * n];
            for (size_t b = 1; b < n; ++b) {
                if (b == a)
                    continue;
                for (size_t v = 1; v < n; ++v) {
                    if (v == a || v == b)
                        continue;
                    // Every entry lies between 0 and 9999, so a route through an unknown cell sums
                    // to at least 9999 and can never lower a cell, and no sum overflows.
                    const std::int32_t viaV = minutesFromA[v] + d.minutes[v * n + b];
                    if (viaV < minutesFromA[b]) {
                        minutesFromA[b] = viaV;
                        changed = true;
                    }
                    const std::uint8_t toV = hopsFromA[v];
                    const std::uint8_t fromV = d.hops[v * n + b];
                    if (toV != kUnknownHops && fromV != kUnknownHops) {
                        // The changes on each side plus one change at v: two direct stretches give
                        // 0 + 0 + 1 = 1.
                        const int h = int(toV) + int(fromV) + 1;
                        // h can reach 509, but it is stored only when it is below the current
                        // count, which is at most 255, so it fits in the byte.
                        if (h < hopsFromA[b])
                            hopsFromA[b] = std::uint8_t(h);
                    }
                }
            }
        }
    }
}

} // namespace ruvitrax
