/*
 * Checks the status texts for an output image of a given width and height. The size text shows the
 * pixel count with the locale's thousands separators. The memory text shows four bytes per pixel
 * in the largest binary unit reached, with up to two decimals in the locale's style. For 800 x
 * 600, the 480,000 pixels take 1,920,000 bytes, and 1,920,000 / 1,048,576 gives about 1.83 MB.
 */
#include "linemap/output_status.h"

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

struct StatusCase {
    int width;
    int height;
    const char* english; // size and memory in an English locale
    const char* memory;
    const char* germanMemory;
};

TEST(OutputStatus, SizeWithThousandsSeparatorsAndMemoryInTheShortestUnit) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const StatusCase cases[] = {
        {10, 10, "Image size: 100 pixel", "400 Bytes", "400 Bytes"},
        {16, 16, "Image size: 256 pixel", "1 KB", "1 KB"},
        {800, 600, "Image size: 480,000 pixel", "1.83 MB", "1,83 MB"},
        {1024, 256, "Image size: 262,144 pixel", "1 MB", "1 MB"},
        {384, 256, "Image size: 98,304 pixel", "384 KB", "384 KB"},
        {1500, 1200, "Image size: 1,800,000 pixel", "6.87 MB", "6,87 MB"},
        {30000, 17000, "Image size: 510,000,000 pixel", "1.9 GB", "1,9 GB"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(OutputImageSizeText(c.width, c.height, english).toStdString(), c.english);
        EXPECT_EQ(OutputImageMemoryText(c.width, c.height, english).toStdString(),
                  std::string("Storage location (display/clipboard): ") + c.memory);
        EXPECT_EQ(OutputImageMemoryText(c.width, c.height, german).toStdString(),
                  std::string("Storage location (display/clipboard): ") + c.germanMemory);
    }
    // The German locale turns the separators into dots, while the label itself stays in English.
    EXPECT_EQ(OutputImageSizeText(1500, 1200, german), "Image size: 1.800.000 pixel");
}

} // namespace
} // namespace ruvitrax
