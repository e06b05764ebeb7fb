#include "planner/typed_time.h"

#include <gtest/gtest.h>

using namespace ruvitrax;

namespace {

struct TypedTimeCase {
    const char* typed;
    bool twelveHours;
    bool afternoon;
    int minutes; // -1: no time
};

} // namespace

TEST(TypedTime, TimesAsPeopleTypeThem) {
    const TypedTimeCase cases[] = {
        // Every way of typing six o'clock.
        {"6:00", false, false, 360},
        {"06:00", false, false, 360},
        {"0600", false, false, 360},
        {"600", false, false, 360},
        {"6", false, false, 360},
        {"06", false, false, 360},
        {"6.00", false, false, 360},
        {" 6 : 00 ", false, false, 360},
        // Hours and minutes of other lengths.
        {"18", false, false, 1080},
        {"945", false, false, 585},
        {"1830", false, false, 1110},
        {"6:5", false, false, 365},
        {"0", false, false, 0},
        {"23:59", false, false, 1439},
        // The half of the day typed after the time.
        {"6pm", false, false, 1080},
        {"6 PM", false, false, 1080},
        {"6:30 a.m.", false, true, 390},
        {"12am", false, false, 0},
        {"12 pm", false, false, 720},
        // In 12-hour mode a time without it stays in the field's half of the day.
        {"6", true, true, 1080},
        {"6", true, false, 360},
        {"12:15", true, false, 15},
        {"12:15", true, true, 735},
        {"14:30", true, false, 870},
        {"7a", true, true, 420},
        // No time.
        {"", false, false, -1},
        {"24", false, false, -1},
        {"25:00", false, false, -1},
        {"6:60", false, false, -1},
        {"660", false, false, -1},
        {"12345", false, false, -1},
        {"13pm", false, false, -1},
        {"6:00:00", false, false, -1},
        {"six", false, false, -1},
        {":30", false, false, -1},
    };
    for (const TypedTimeCase& c : cases) {
        const std::optional<int> parsed =
            ParseTypedTime(QString::fromLatin1(c.typed), c.twelveHours, c.afternoon);
        EXPECT_EQ(parsed.value_or(-1), c.minutes)
            << '"' << c.typed << "\" 12-hour " << c.twelveHours << " afternoon " << c.afternoon;
    }
}
