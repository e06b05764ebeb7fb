#pragma once

#include <QString>
#include <QTime>

#include <cstdint>

namespace ruvitrax {

// How the result list chooses among connections with the same lines and the same arrival.
enum class TFilterFlags : std::uint8_t {
    ALL,
    DIFFERENT_DEPARTURE,
    FIRST_DEPARTURE,
    LAST_DEPARTURE,
    FIRST_ARRIVAL,
    LAST_ARRIVAL,
    SHORTEST,
    LONGEST,
    EASY_TRANSFER,
};

// Every parameter of one journey query; the query front end owns and fills it.
struct TSetting {
    static constexpr int kUnlimitedSeconds = 2147483647;

    bool View12Hours = false;
    QTime StartTime{0, 0}; // only hour and minute count
    QString StartStation;
    QString EndStation;
    QString DaysText;
    int DaysIndex = 0;
    bool IsDoubleDays = false;
    int SearchDepth = 10;
    int MaxTransfers = 3;
    int MinTransferTime = 1;
    int MaxDetailConnections = 5;
    int MaxSearchSeconds = 60;
    bool RedundantCoursesVisit = true;
    bool MultipleTransferStationsVisit = false;
    bool MultiplePassStationsVisit = false;
    bool MultipleLinesVisit = true;
    bool MultipleCoursesVisit = false;
    TFilterFlags SelfLineWayDifferentStations = TFilterFlags::LAST_DEPARTURE;
    TFilterFlags SelfLineWaySelfStations = TFilterFlags::LAST_DEPARTURE;
    TFilterFlags SelfLineWayDetailOption = TFilterFlags::EASY_TRANSFER;
    int SelfLineWayEasyTransferMinutes = 5;
    // The round-based search for the fastest connections instead of the route search; off, so
    // that every query answers as it always has unless the user asks for it.
    bool ExactSearch = false;

    // The requested departure in minutes after midnight.
    int startMinutes() const { return StartTime.hour() * 60 + StartTime.minute(); }
};

// Puts the filter fields back to their defaults (the "restore defaults" of the filter window).
void InitSettings(TSetting& setting);

} // namespace ruvitrax
