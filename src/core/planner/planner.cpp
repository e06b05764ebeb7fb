/*
 * Builds the planner's search data and caches, and keeps a running search responsive. Long loops
 * call processPendingMessagesNowAndThen, which reads the clock only now and then. It calls
 * processPendingMessages, which refreshes the progress panel and asks the progress callback
 * whether to go on.
 */
#include "planner/planner.h"

#include "planner/connections_text.h"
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
    // The owned monotonic clock is the default; setClock replaces it without freeing it.
    clock_ = steadyClock_.get();
}

TPlanner::~TPlanner() = default;

bool TPlanner::BuildSearchData(DistanceClosure closure) {
    const bool built = ruvitrax::BuildSearchData(data_, closure);
    // Both caches get one slot per line slot of the new data, and the exact search objects are
    // dropped with them.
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

namespace {

// A cancel is to take effect within a fifth of a second: long loops look at the clock every
// few trips and let the front end process its events this often.
constexpr qint64 kPumpEveryMs = 20;
constexpr unsigned kVisitsPerClockLook = 64;
constexpr unsigned kVisitsPerPump = 4096;

} // namespace

void TPlanner::showProgress() {
    if (!view_ || !setting_)
        return;
    const qint64 elapsedMs = elapsedMilliseconds();
    const int elapsed = int(elapsedMs / 1000);
    // Shows the panel after more than 5 seconds while the exact search runs or the level lags a
    // rising share of SearchDepth. With depth 10 at 6 seconds, the bar is 10 * 92 / 100 = 9; from
    // 14 seconds on it is the full depth.
    if (!view_->isPanelVisible() && elapsed > 5 &&
        (exactRunning_ ||
         qint64(progressLevel_) < qint64(setting_->SearchDepth) * (elapsed + 86) / 100))
        view_->showPanel();
    if (view_->isPanelVisible())
        view_->update(progressLevel_, elapsed, durationText(elapsedMs));
}

void TPlanner::processPendingMessages() {
    lastPumpMs_ = clock_->milliseconds();
    showProgress();
    if (progress_ && !progress_->step())
        CancelRequested = true;
}

void TPlanner::processPendingMessagesNowAndThen(unsigned& visits) {
    ++visits;
    if (visits % kVisitsPerClockLook != 0)
        return;
    // The clock is read on every 64th visit only; since 4096 is a multiple of 64, a pump comes on
    // that visit at the latest, whatever the clock says.
    if (visits >= kVisitsPerPump || clock_->milliseconds() - lastPumpMs_ >= kPumpEveryMs) {
        visits = 0;
        processPendingMessages();
    }
}

} // namespace ruvitrax
