/*
 * Builds the web viewer's own data files for a website and merges them into the list of files to
 * publish. For each day group in dm1().cdsDayGroups, dayScript turns that group's exact timetable
 * into a script that appends one object to rvDays. Stop data goes in as number lists, and trip
 * times use the letter encoding of appendNumber. viewerSiteFiles writes one such file per group
 * into the work folder, then writes rv_site.js, which maps group IDs to those file names and lists
 * the project's files. WebsiteFilesWithViewerData puts these files into WebsiteCopyList's result
 * in place of the viewer's own rv_site.js.
 */
#include "website/viewer_site_files.h"

#include "planner/exact_search_data.h"
#include "planner/timetable_cache.h"
#include "store/data_module.h"
#include "store/project_paths.h"
#include "util/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ruvitrax {

namespace {

const QString kSiteFile = QStringLiteral("rv_site.js");

// Moves the cursor and sets the index of the shared cdsDayGroups table. Any later user of that
// table finds it open, ordered by idxID and positioned past its last row.
std::vector<int> dayGroupIds() {
    std::vector<int> ids;
    Table& groups = dm1().cdsDayGroups;
    groups.open();
    groups.setIndexName(QStringLiteral("idxID"));
    for (groups.first(); !groups.eof(); groups.next())
        ids.push_back(int(groups.fieldByName(QStringLiteral("ID")).asInteger()));
    return ids;
}

// Writes the values as a bracketed list with no spaces: {3, 7} gives [3,7], and an empty range
// gives [].
template <typename Values> void appendList(QByteArray& out, const Values& values) {
    out += '[';
    bool first = true;
    for (const auto value : values) {
        if (!first)
            out += ',';
        out += QByteArray::number(value);
        first = false;
    }
    out += ']';
}

// Whole numbers of 0 and more as text that a browser reads back faster than it parses numbers:
// five bits per letter, lowest first; a letter of the first alphabet means more follow.
void appendNumber(QByteArray& out, int value) {
    static const char more[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ6789.,";
    static const char last[] = "abcdefghijklmnopqrstuvwxyz012345";
    // Negative values are written as 0. Example: 40 is 32 or more, so more[40 & 31], which is
    // more[8], is written and v becomes 1; then last[1] ends the number. Values below 32 take a
    // single letter from last.
    unsigned v = unsigned(std::max(value, 0));
    while (v >= 32) {
        out += more[v & 31];
        v >>= 5;
    }
    out += last[v];
}

// rvDays[rvDays.length] = {"group":ID,"routes":[...]}; with a route per line: line, direction,
// the stations, timetable positions and board/alight flags of its stops, then the times of its
// trips one trip after another as text: per trip its first time and the minutes from each stop
// to the next.
QByteArray dayScript(int group) {
    const std::unique_ptr<ExactTimetable> tt =
        BuildExactTimetable({{}, {group}, {}}, IntervalMinutesById());
    QByteArray out =
        "rvDays[rvDays.length] = {\"group\":" + QByteArray::number(group) + ",\"routes\":[\r\n";
    bool firstRoute = true;
    for (const ExactTimetable::Route& route : tt->routes) {
        const ExactTimetable::LineConnection& lc =
            tt->lineConnections[size_t(route.lineConnection)];
        // Copies this route's slice out of a per-stop array that covers the whole timetable:
        // positions firstStop through firstStop + stopCount - 1.
        const auto stops = [&](const auto& perStop) {
            return std::vector<int>(perStop.begin() + route.firstStop,
                                    perStop.begin() + route.firstStop + route.stopCount);
        };
        std::vector<int> stations = stops(tt->stopStation);
        // stopStation holds indexes into stationIds, but the file carries the station IDs
        // themselves.
        for (int& s : stations)
            s = tt->stationIds[size_t(s)];
        if (!firstRoute)
            out += ",\r\n";
        firstRoute = false;
        out += '[' + QByteArray::number(lc.lineId) + ',' + QByteArray::number(lc.direction) + ',';
        appendList(out, stations);
        out += ',';
        appendList(out, stops(tt->stopPosition));
        out += ',';
        appendList(out, stops(tt->stopFlags));
        out += ",\"";
        // All trips of a route share one string with no separator. Each trip takes exactly
        // stopCount numbers, which is how a reader splits them. Example: times 480, 485, 492 are
        // written as 480, 5, 7.
        for (int trip = 0; trip < route.tripCount; ++trip) {
            const int* times = tt->timesOfTrip(route, trip);
            appendNumber(out, times[0]);
            for (int stop = 1; stop < route.stopCount; ++stop)
                appendNumber(out, times[stop] - times[stop - 1]);
        }
        out += "\"]";
    }
    out += "]};\r\n";
    return out;
}

// rv_site.js and the day files, written into `workDir`; empty on failure.
QList<WebsiteFile> viewerSiteFiles(const QString& workDir, const QList<WebsiteFile>& projectFiles,
                                   QString* error) {
    const QDir work(workDir);
    QList<WebsiteFile> written;
    // A file is recorded only after it has been written. On any failure writeFileSafely fills
    // error and the caller returns an empty list, so a successful result always ends with
    // rv_site.js and is never empty.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        if (!writeFileSafely(work.filePath(name), bytes, error))
            return false;
        written.append({work.filePath(name), name});
        return true;
    };
    QJsonObject days;
    for (int group : dayGroupIds()) {
        const QString name = QStringLiteral("rv_days_%1.js").arg(group);
        if (!write(name, dayScript(group)))
            return {};
        // The keys are group IDs as text, because JSON object keys are strings.
        days.insert(QString::number(group), name);
    }
    QJsonArray files;
    for (const WebsiteFile& file : projectFiles)
        files.append(file.target);
    const QJsonObject site{{QStringLiteral("files"), files}, {QStringLiteral("days"), days}};
    // rv_site.js is written after all day files, because its days object names only files that
    // were written successfully.
    if (!write(kSiteFile,
               "var rvSite = " + QJsonDocument(site).toJson(QJsonDocument::Compact) + ";\r\n"))
        return {};
    return written;
}

} // namespace

bool WebsiteFilesWithViewerData(bool withProjectData, bool withViewerFiles,
                                const QString& targetDir, const QString& workDir,
                                QList<WebsiteFile>* files, QString* error, QStringList* skipped) {
    *files = WebsiteCopyList(withProjectData, withViewerFiles, skipped);
    const auto isSiteFile = [](const WebsiteFile& f) { return f.target == kSiteFile; };
    // publishWebsite carries the target's existing entries into the new site. Dropping the
    // viewer's rv_site.js from the list therefore keeps the one already published. When the target
    // has none, the viewer's own copy stays in the list.
    if (!withProjectData) {
        if (QFileInfo(QDir(targetDir).filePath(kSiteFile)).isFile())
            files->removeIf(isSiteFile);
        return true;
    }
    // ProjectDataFiles runs again here without skipped, so files that are left out are reported
    // only once, through the WebsiteCopyList call.
    const QList<WebsiteFile> siteFiles =
        viewerSiteFiles(workDir, ProjectDataFiles(ProjectDir()), error);
    if (siteFiles.isEmpty())
        return false;
    // After the viewer's rv_site.js is removed, the generated one in workDir is the only entry
    // with that target.
    files->removeIf(isSiteFile);
    *files += siteFiles;
    return true;
}

} // namespace ruvitrax
