/*
 * Checks UpdateSearchDue against a table of cases. When the first argument is false nothing is
 * due. Interval 0 is due at each start, 1 is daily, 2 is weekly, and any other value is never due.
 * A missing recorded day makes the daily and weekly checks due.
 */
#include "util/update_due.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

struct DueCase {
    const char* what;
    bool au;
    int ui;
    QDate ud;
    QDate today;
    bool due;
};

// 2024-03-13 is a Wednesday in ISO week 11.
const QDate kWednesday(2024, 3, 13);

// Daily compares whole dates, so the same day of the month a month later is due. Weekly expects
// the same week number a year later to be not due, and likewise 31 Dec 2024 with 2 Jan 2025, both
// in week 1.
TEST(UpdateSearchDue, FollowsTheIntervalRules) {
    const DueCase cases[] = {
        {"never without AU, even at every start", false, 0, kWednesday.addDays(-30), kWednesday,
         false},
        {"never without AU, daily", false, 1, kWednesday.addDays(-1), kWednesday, false},
        {"at every start: the same day too", true, 0, kWednesday, kWednesday, true},
        {"daily: same day", true, 1, kWednesday, kWednesday, false},
        {"daily: next day", true, 1, kWednesday, kWednesday.addDays(1), true},
        {"daily: same day of the month, next month", true, 1, kWednesday, kWednesday.addMonths(1),
         true},
        {"weekly: Monday and Sunday of the same week", true, 2, QDate(2024, 3, 11),
         QDate(2024, 3, 17), false},
        {"weekly: Sunday to the next Monday", true, 2, QDate(2024, 3, 17), QDate(2024, 3, 18),
         true},
        {"weekly: same week number a year later", true, 2, QDate(2023, 3, 15), kWednesday, false},
        {"weekly: 31 Dec 2024 already lies in week 1 of 2025", true, 2, QDate(2024, 12, 31),
         QDate(2025, 1, 2), false},
        {"unknown interval", true, 3, kWednesday.addDays(-100), kWednesday, false},
        {"daily: no recorded day", true, 1, QDate(), kWednesday, true},
        {"weekly: no recorded day", true, 2, QDate(), kWednesday, true},
    };
    for (const DueCase& c : cases)
        EXPECT_EQ(UpdateSearchDue(c.au, c.ui, c.ud, c.today), c.due) << c.what;
}

} // namespace
} // namespace ruvitrax
