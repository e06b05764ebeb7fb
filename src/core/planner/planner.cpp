#include "planner/planner.h"

#include "planner/exact_search.h"
#include "store/data_module.h"
#include "util/messages.h"

#include <chrono>

namespace ruvitrax {

namespace {

class SteadyClock : public SearchClock {
public:
    qint64 milliseconds() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

TPlanner::TPlanner() : steadyClock_(std::make_unique<SteadyClock>()) {
    clock_ = steadyClock_.get();
}

TPlanner::~TPlanner() = default;

bool TPlanner::BuildSearchData(DistanceClosure closure) {
    const bool built = ruvitrax::BuildSearchData(data_, closure);
    routePositions_.resize(data_.lineSlots);
    timetables_.free();
    timetables_.resize(data_.lineSlots);
    timetables_.setIntervals(IntervalMinutesById());
    timetables_.setLineConnections(LineConnectionIdsByKey());
    exactRouter_.reset();
    exactTimetable_.reset();
    return built;
}

void TPlanner::releaseSearchTables() {
    FreeRoutePositionCache();
    FreeTimetableCache();
    exactRouter_.reset();
    exactTimetable_.reset();
}

qint64 TPlanner::elapsedMilliseconds() const {
    return clock_->milliseconds() - searchStartMs_;
}

void TPlanner::processPendingMessages() {
    if (progress_ && !progress_->step())
        CancelRequested = true;
}

} // namespace ruvitrax
