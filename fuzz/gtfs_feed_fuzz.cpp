// Feeds damaged GTFS feeds to the import: an input that begins like a zip file is read as one,
// any other as a bundle of feed files ("== stops.txt" and so on) in a folder. Every feed must
// be imported or refused with a reason; a crash, a sanitizer report or a hang is a finding.

#include "fuzz_support.h"

#include "gtfs/feed_import.h"

#include <QDir>
#include <QFile>

#include <cstdint>

using namespace ruvitrax;
using namespace ruvitrax::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString feedDir = emptyScratchFolder(QStringLiteral("feed"));
    QString feed = feedDir;
    if (bytes.startsWith("PK\x03\x04")) {
        feed = QDir(feedDir).filePath(QStringLiteral("feed.zip"));
        QFile file(feed);
        if (!file.open(QIODevice::WriteOnly))
            fail("the zip file cannot be written", feed);
        file.write(bytes);
    } else {
        for (const auto& [name, content] : readBundle(bytes)) {
            QFile file(QDir(feedDir).filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                fail("a feed file cannot be written", name);
            file.write(content);
        }
    }
    const QString projectDir = emptyScratchFolder(QStringLiteral("imported"));
    gtfs::ImportSummary summary;
    QString error;
    const bool imported = gtfs::ImportFeed(feed, QDir(projectDir).filePath(QStringLiteral("F.ppr")),
                                           {}, summary, &error);
    if (!imported && error.isEmpty())
        fail("a feed refused without a reason");
    return 0;
}
