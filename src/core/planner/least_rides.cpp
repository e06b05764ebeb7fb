/*
 * Computes the fewest rides between all station slots as a byte matrix by repeated sweeps. The
 * distance1 lists and distance2 triples are collected once. Each sweep then walks every list and
 * triple whose read rows have fallen, lowering rows with lowerRides and lowerByOneRide until
 * nothing falls. Timestamps from one shared clock decide which lists and triples need another
 * walk.
 */
#include "planner/least_rides.h"

#include <algorithm>
#include <set>

namespace ruvitrax {

namespace {

constexpr int kUnknown = 9999;

// Rides between stations as rows of bytes (255: unknown). The loops work in blocks of 16 bytes,
// read whole before written, which lets the compiler use vector registers for them.
constexpr size_t kRideBlock = 16;

// target = min(target, source); whether something fell.
bool lowerRides(std::uint8_t* target, const std::uint8_t* source, size_t length) {
    // The XOR of old and new bytes is nonzero only where a byte fell, so OR-ing them tells whether
    // any byte changed without a branch per byte.
    std::uint8_t fell = 0;
    size_t w = 0;
    for (; w + kRideBlock <= length; w += kRideBlock) {
        std::uint8_t block[kRideBlock];
        for (size_t k = 0; k < kRideBlock; ++k)
            block[k] = std::min(target[w + k], source[w + k]);
        for (size_t k = 0; k < kRideBlock; ++k) {
            fell |= std::uint8_t(target[w + k] ^ block[k]);
            target[w + k] = block[k];
        }
    }
    for (; w < length; ++w) {
        const std::uint8_t lowest = std::min(target[w], source[w]);
        fell |= std::uint8_t(target[w] ^ lowest);
        target[w] = lowest;
    }
    return fell != 0;
}

std::uint8_t oneRideMore(std::uint8_t rides) {
    // Saturates at unknown: 3 gives 4, while 254 and 255 both give 255, so a byte never wraps to
    // 0.
    return std::uint8_t(std::min(rides, std::uint8_t(kNoRide - 1)) + 1);
}

// target = min(target, source + 1), where an unknown source stays unknown.
bool lowerByOneRide(std::uint8_t* target, const std::uint8_t* source, size_t length) {
    std::uint8_t fell = 0;
    size_t w = 0;
    for (; w + kRideBlock <= length; w += kRideBlock) {
        std::uint8_t block[kRideBlock];
        for (size_t k = 0; k < kRideBlock; ++k)
            block[k] = std::min(target[w + k], oneRideMore(source[w + k]));
        for (size_t k = 0; k < kRideBlock; ++k) {
            fell |= std::uint8_t(target[w + k] ^ block[k]);
            target[w + k] = block[k];
        }
    }
    for (; w < length; ++w) {
        const std::uint8_t lowest = std::min(target[w], oneRideMore(source[w]));
        fell |= std::uint8_t(target[w] ^ lowest);
        target[w] = lowest;
    }
    return fell != 0;
}

} // namespace

size_t rideRowStride(int stationSlots) {
    const size_t n = size_t(std::max(stationSlots, 0));
    // For example 30 slots round up to 32 bytes, and 0 slots give 0.
    return (n + kRideBlock - 1) / kRideBlock * kRideBlock;
}

void leastRides(const std::vector<DistanceSectionLists>& sections, int stationSlots, size_t stride,
                std::vector<std::uint8_t>& rides) {
    const size_t n = size_t(std::max(stationSlots, 0));
    rides.resize(n * stride);
    std::fill(rides.begin(), rides.end(), kNoRide);
    for (size_t a = 0; a < n; ++a)
        rides[a * stride + a] = 0;
    auto row = [&rides, stride](int station) { return &rides[size_t(station) * stride]; };
    auto valid = [stationSlots](int s) { return s > 0 && s < stationSlots; };
    std::set<std::vector<int>> lists; // station and flag per position, each list once
    std::vector<std::pair<int, int>> skips;
    for (const DistanceSectionLists& section : sections) {
        const std::vector<int>& st = section.stations;
        if (st.size() >= 2) {
            std::vector<int> key;
            for (size_t j = 0; j < st.size(); ++j) {
                const bool alight = j > 0 && section.segments[j - 1] != kUnknown && valid(st[j]);
                // Each position packs the station times two, plus 1 if one may get off there.
                // Station 7 after a known segment gives 15. An invalid station becomes 0 and is
                // never a boarding or alighting point.
                key.push_back((valid(st[j]) ? st[j] : 0) * 2 + (alight ? 1 : 0));
            }
            lists.insert(std::move(key));
        }
        for (const DistanceSectionLists::Skip& skip : section.skips)
            if (valid(skip.from) && valid(skip.to) && skip.from != skip.to &&
                skip.minutes != kUnknown)
                skips.emplace_back(skip.from, skip.to);
    }
    // A list or triple needs another walk only when a row it reads fell since its last walk.
    std::vector<std::int64_t> fellAt(n, 0);
    std::int64_t clock = 1;
    std::vector<std::vector<int>> ordered(lists.begin(), lists.end());
    // Walk times start at -1 and fall times at 0, so every list and triple is walked in the first
    // sweep.
    std::vector<std::int64_t> listWalkedAt(ordered.size(), -1);
    std::vector<std::int64_t> skipWalkedAt(skips.size(), -1);
    std::vector<std::uint8_t> afterBoarding(stride);
    for (bool fell = true; fell;) {
        fell = false;
        for (size_t i = 0; i < ordered.size(); ++i) {
            const std::vector<int>& list = ordered[i];
            const bool stale = std::any_of(list.begin(), list.end(), [&](int position) {
                // Only alighting positions are read, through lowerByOneRide below; a boarding-only
                // position's row is written but not read.
                return position % 2 && fellAt[size_t(position / 2)] > listWalkedAt[i];
            });
            if (!stale)
                continue;
            listWalkedAt[i] = clock++;
            std::fill(afterBoarding.begin(), afterBoarding.end(), kNoRide);
            // Walking backwards, afterBoarding holds the fewest rides after boarding at position
            // j: one more than the best row of any later alighting station.
            for (size_t j = list.size(); j-- > 0;) {
                const int station = list[j] / 2;
                // The last position boards nothing. The row is lowered before its own station
                // joins afterBoarding, since one cannot get off where one boarded.
                if (station > 0 && j + 1 < list.size() &&
                    lowerRides(row(station), afterBoarding.data(), stride)) {
                    fellAt[size_t(station)] = clock++;
                    fell = true;
                }
                if (list[j] % 2)
                    lowerByOneRide(afterBoarding.data(), row(station), stride);
            }
        }
        for (size_t i = 0; i < skips.size(); ++i) {
            const auto [from, to] = skips[i];
            // A triple reads only its target row, so it is skipped unless that row fell since its
            // last walk.
            if (fellAt[size_t(to)] <= skipWalkedAt[i])
                continue;
            skipWalkedAt[i] = clock++;
            if (lowerByOneRide(row(from), row(to), stride)) {
                fellAt[size_t(from)] = clock++;
                fell = true;
            }
        }
    }
}

} // namespace ruvitrax
