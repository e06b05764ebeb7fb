/*
 * Keeps a bounded list of found connections sorted by ascending Minutes and decides where a new
 * one goes. FileConnection walks the items with equal Minutes. When both have the same lines and
 * the setting's same-way rule applies, Prefer chooses between them by first departure and then
 * detailTest; otherwise the later Start and then fewer Transfers go first. After such an
 * insertion, dropOutdoneItems removes later same-line items that the new one outdoes, and every
 * insertion trims the list back to MaxDetailConnections.
 */
#include "planner/found_connections.h"

#include <algorithm>

namespace ruvitrax {

namespace {

using Flags = TFilterFlags;

// Equal only when both have the same number of legs and the same line on each leg, walks included.
bool sameLines(const DetailConnectionItem& a, const DetailConnectionItem& b) {
    if (a.aItems.size() != b.aItems.size())
        return false;
    for (size_t i = 0; i < a.aItems.size(); ++i)
        if (a.aItems[i].LineID != b.aItems[i].LineID)
            return false;
    return true;
}

// Some leg after the first boards at a different station (the legs are as many as the lines).
bool otherTransferStations(const DetailConnectionItem& a, const DetailConnectionItem& b) {
    const size_t legs = std::min(a.aItems.size(), b.aItems.size());
    // Leg 0 is skipped, so differing start stations alone do not count.
    for (size_t i = 1; i < legs; ++i)
        if (a.aItems[i].FromStationID != b.aItems[i].FromStationID)
            return true;
    return false;
}

bool detailTest(const DetailConnectionItem& E, const DetailConnectionItem& N,
                const TSetting& setting) {
    const size_t legs = std::min(E.aItems.size(), N.aItems.size());
    switch (setting.SelfLineWayDetailOption) {
    case Flags::FIRST_DEPARTURE:
    case Flags::LAST_DEPARTURE:
        // Leg 0's departure is left out here because firstDeparture compares it in Prefer. With
        // FIRST_DEPARTURE, second legs at 500 for E and 495 for N prefer N.
        for (size_t i = 1; i < legs; ++i) {
            const int e = E.aItems[i].Departure;
            const int n = N.aItems[i].Departure;
            if (e != n)
                return setting.SelfLineWayDetailOption == Flags::FIRST_DEPARTURE ? n < e : n > e;
        }
        return false;
    case Flags::FIRST_ARRIVAL:
    case Flags::LAST_ARRIVAL:
        // Compares the arrivals of every leg but the last, and the first differing leg decides.
        for (size_t i = 0; i + 1 < legs; ++i) {
            const int e = E.aItems[i].Arrival;
            const int n = N.aItems[i].Arrival;
            if (e != n)
                return setting.SelfLineWayDetailOption == Flags::FIRST_ARRIVAL ? n < e : n > e;
        }
        return false;
    case Flags::SHORTEST:
        return N.RealDriveMinutes < E.RealDriveMinutes;
    case Flags::LONGEST:
        return N.RealDriveMinutes > E.RealDriveMinutes;
    case Flags::EASY_TRANSFER:
        // N wins only with a longer shortest transfer that still fits the easy limit: E 3, N 6 and
        // limit 8 give true, while N 10 gives false.
        return E.MinTransferTime < N.MinTransferTime &&
               N.MinTransferTime <= setting.SelfLineWayEasyTransferMinutes;
    default:
        return false;
    }
}

int firstDeparture(const DetailConnectionItem& item) {
    // An item without legs counts as departing at minute 0.
    return item.aItems.empty() ? 0 : item.aItems.front().Departure;
}

// False for different lines, and also for the same lines when the setting for their station case
// is ALL; such pairs are ordered only by Start and Transfers.
bool sameWayRuleInForce(const DetailConnectionItem& E, const DetailConnectionItem& N,
                        const TSetting& setting) {
    if (!sameLines(E, N))
        return false;
    if (otherTransferStations(E, N))
        return setting.SelfLineWayDifferentStations != Flags::ALL;
    return setting.SelfLineWaySelfStations != Flags::ALL;
}

// After N went before some item: later items with N's lines that N outdoes are dropped.
void dropOutdoneItems(std::vector<DetailConnectionItem>& found, size_t firstLater,
                      const DetailConnectionItem& N, const TSetting& setting) {
    const Flags D = setting.SelfLineWayDifferentStations;
    const Flags Sf = setting.SelfLineWaySelfStations;
    size_t i = firstLater;
    while (i < found.size()) {
        const DetailConnectionItem& X = found[i];
        if (!sameLines(X, N)) {
            ++i;
            continue;
        }
        const bool sameStations = !otherTransferStations(X, N);
        if (Sf == Flags::DIFFERENT_DEPARTURE && D == Flags::ALL && sameStations &&
            Prefer(X, N, setting)) {
            found.erase(found.begin() + std::ptrdiff_t(i));
            // i stays where it is, since erase moved the next item into this slot.
            continue;
        }
        // With LAST_DEPARTURE, at most one outdone item is removed per call.
        if (Sf == Flags::LAST_DEPARTURE && D == Flags::LAST_DEPARTURE && Prefer(X, N, setting)) {
            found.erase(found.begin() + std::ptrdiff_t(i));
            return;
        }
        if (Sf == Flags::LAST_DEPARTURE && D == Flags::ALL && sameStations &&
            Prefer(X, N, setting)) {
            found.erase(found.begin() + std::ptrdiff_t(i));
            return;
        }
        ++i;
    }
}

} // namespace

// The different-stations setting decides the case. FIRST_DEPARTURE prefers the earlier first
// departure (E at 480 and N at 470 gives true), while LAST_DEPARTURE prefers the later one, and
// ties go to detailTest. Under ALL, the same-stations setting decides instead.
bool Prefer(const DetailConnectionItem& E, const DetailConnectionItem& N, const TSetting& setting) {
    const int dE = firstDeparture(E);
    const int dN = firstDeparture(N);
    switch (setting.SelfLineWayDifferentStations) {
    case Flags::ALL:
        if (setting.SelfLineWaySelfStations == Flags::DIFFERENT_DEPARTURE)
            return dE == dN && detailTest(E, N, setting);
        if (setting.SelfLineWaySelfStations == Flags::LAST_DEPARTURE)
            return dE < dN || (dE == dN && detailTest(E, N, setting));
        return false;
    case Flags::DIFFERENT_DEPARTURE:
        return detailTest(E, N, setting);
    case Flags::FIRST_DEPARTURE:
        return dE > dN || (dE == dN && detailTest(E, N, setting));
    case Flags::LAST_DEPARTURE:
        return dE < dN || (dE == dN && detailTest(E, N, setting));
    default:
        return false;
    }
}

void FileConnection(std::vector<DetailConnectionItem>& found, DetailConnectionItem N,
                    const TSetting& setting) {
    // A negative maximum counts as 0, which keeps the list empty.
    const size_t limit = size_t(std::max(setting.MaxDetailConnections, 0));
    // Items that arrive sooner never take part: the walk starts at the first item with N's
    // Minutes or more, found by halving (the list is ascending by Minutes).
    const auto firstToCompare = std::lower_bound(
        found.begin(), found.end(), N.Minutes,
        [](const DetailConnectionItem& E, int minutes) { return E.Minutes < minutes; });
    for (size_t i = size_t(firstToCompare - found.begin()); i < found.size(); ++i) {
        const DetailConnectionItem& E = found[i];
        if (E.Minutes > N.Minutes) {
            // N goes before the first item with more Minutes; if the list grows past the limit,
            // its last item is dropped.
            found.insert(found.begin() + std::ptrdiff_t(i), std::move(N));
            if (found.size() > limit)
                found.pop_back();
            return;
        }
        if (E.Minutes != N.Minutes)
            continue;
        if (!sameWayRuleInForce(E, N, setting)) {
            // A later Start, then fewer Transfers, goes first; otherwise the walk moves past E.
            if (E.Start < N.Start || (E.Start == N.Start && E.Transfers > N.Transfers)) {
                // N is copied rather than moved because dropOutdoneItems still reads it.
                found.insert(found.begin() + std::ptrdiff_t(i), N);
                dropOutdoneItems(found, i + 1, N, setting);
                if (found.size() > limit)
                    found.pop_back();
                return;
            }
            continue;
        }
        // Same-line items with different Transfers are neither compared nor ordered here.
        if (E.Transfers != N.Transfers)
            continue;
        const Flags R = otherTransferStations(E, N) ? setting.SelfLineWayDifferentStations
                                                    : setting.SelfLineWaySelfStations;
        const bool replaceOrDiscard =
            R == Flags::LAST_DEPARTURE || (R == Flags::DIFFERENT_DEPARTURE && E.Start == N.Start);
        if (replaceOrDiscard) {
            if (Prefer(E, N, setting))
                found[i] = std::move(N);
            return;
        }
        // DIFFERENT_DEPARTURE with differing Starts keeps both, with N first when its Start is
        // later.
        if (R == Flags::DIFFERENT_DEPARTURE && E.Start < N.Start) {
            found.insert(found.begin() + std::ptrdiff_t(i), std::move(N));
            if (found.size() > limit)
                found.pop_back();
            return;
        }
    }
    // N falls after every item and is appended only while there is room.
    if (found.size() < limit)
        found.push_back(std::move(N));
}

} // namespace ruvitrax
