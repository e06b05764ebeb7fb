#include "util/day_sets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ruvitrax;

namespace {

TEST(UtilDaySets, DaysToBitsWeighsFromTheLastCharacter) {
    const std::vector<std::pair<QString, int>> cases = {
        {"0000011", 3},                                    // Saturday and Sunday
        {"1111100", 124},                                  // Monday to Friday
        {"1111111", 127}, {"0000000", 0}, {"1000000", 64}, // Monday
        {"0000001", 1},                                    // Sunday
        {"1000001", 65},  {"0000020", 4},                  // a digit counts with its value
        {"", 0},          {"1", 1},       {"x000001", 1},  // a stray character adds nothing
    };
    for (const auto& [days, bits] : cases) {
        SCOPED_TRACE(days.toStdString());
        EXPECT_EQ(DaysToBits(days), bits);
    }
}

TEST(UtilDaySets, LongTextsKeepOnlyTheBitsAnIntHas) {
    const QString thirtyOne = QString(31, QLatin1Char('1'));
    EXPECT_EQ(DaysToBits(thirtyOne), 0x7FFFFFFF);
    EXPECT_EQ(DaysToBits(QString(40, QLatin1Char('1'))), 0x7FFFFFFF);
}

TEST(UtilDaySets, OverlapMeansASharedDay) {
    EXPECT_TRUE(daysOverlap("1000001", "0000001"));  // Monday+Sunday and Sunday
    EXPECT_TRUE(daysOverlap("1111100", "1000000"));  // working days and Monday
    EXPECT_FALSE(daysOverlap("1111100", "0000011")); // working days and weekend
    EXPECT_FALSE(daysOverlap("0000010", "0000001")); // Saturday and Sunday
    EXPECT_FALSE(daysOverlap("0000000", "1111111"));
}

} // namespace
