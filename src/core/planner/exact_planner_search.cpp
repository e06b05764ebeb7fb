#include "planner/exact_search.h"
#include "planner/exact_service_days.h"
#include "planner/planner.h"

namespace ruvitrax {

int TPlanner::searchExact(const TSetting& setting, SearchProgressView* view) {
    beginSearch(setting);
    const TSetting& s = *setting_;
    if (view)
        view->begin(s.MaxDetailConnections, s.MaxSearchSeconds);
    view_ = view;
    exactRunning_ = true;
    progressLevel_ = 0;
    const ExactServiceDays days = ServiceDaysAround(s);
    if (!exactTimetable_ || !(exactDays_ == days)) {
        exactRouter_.reset();
        exactTimetable_ = BuildExactTimetable(days, timetables_.intervals());
        exactRouter_ = std::make_unique<ExactRouter>(*exactTimetable_);
        exactDays_ = days;
    }
    ExactQuery query;
    query.fromStation = startStation_;
    query.toStation = endStation_;
    query.departure = startMinutes_;
    query.maxTransfers = s.MaxTransfers;
    query.transferMinutes = std::max(s.MinTransferTime, 0);
    query.maxConnections = s.MaxDetailConnections;
    query.horizonMinutes = SearchBoundMinutes;
    // Between two departure times the window stays live, the cancel button and the time limit
    // act, and a long search shows the progress panel with the connections kept so far.
    auto step = [&](int, int kept) {
        progressLevel_ = kept;
        processPendingMessages();
        if (CancelRequested) {
            CancelRequested = false;
            return false;
        }
        // A limit of N seconds ends the search when N seconds have passed, as the other
        // search's evaluation does.
        return elapsedSeconds() < s.MaxSearchSeconds;
    };
    const int searched = FindExactConnections(*exactRouter_, query, FoundConnections, step);
    view_ = nullptr;
    if (!FoundConnections.empty() && int(FoundConnections.size()) >= s.MaxDetailConnections)
        SearchBoundMinutes = FoundConnections.back().Minutes;
    return searched;
}

} // namespace ruvitrax
