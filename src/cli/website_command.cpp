#include "commands.h"

#include "store/project_file.h"
#include "store/project_paths.h"
#include "timetable/distances_script.h"
#include "util/messages.h"
#include "website/viewer_site_files.h"
#include "website/website_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ruvitrax::cli {

namespace {

void printUsage() {
    std::fprintf(stderr,
                 "usage: ruvitrax website PROJECT.ppr OUT_DIR [--no-project-data] [--no-viewer]\n");
}

} // namespace

int runWebsiteCommand(const QStringList& args, std::FILE* out) {
    QStringList paths;
    bool withProjectData = true;
    bool withViewer = true;
    for (const QString& a : args) {
        if (a == QLatin1String("--no-project-data"))
            withProjectData = false;
        else if (a == QLatin1String("--no-viewer"))
            withViewer = false;
        else if (!a.startsWith(QLatin1String("--")))
            paths.append(a);
        else {
            std::fprintf(stderr, "ruvitrax website: unexpected argument \"%s\"\n", qPrintable(a));
            printUsage();
            return 2;
        }
    }
    if (paths.size() != 2) {
        printUsage();
        return 2;
    }
    if (!withProjectData && !withViewer) {
        std::fprintf(stderr, "ruvitrax website: with --no-project-data and --no-viewer there is "
                             "nothing to copy\n");
        printUsage();
        return 2;
    }
    const QFileInfo project(paths[0]);
    if (!project.isFile()) {
        std::fprintf(stderr, "ruvitrax website: %s is not a file\n", qPrintable(paths[0]));
        return 1;
    }
    // The viewer's day files are made from the loaded project; one that cannot be read gets
    // none, and its viewer reads the timetable files.
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    if (withProjectData)
        LoadProject(project.absoluteFilePath(), ProjectAccess::ReadOnly);
    auto flushMessages = [&sink] {
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "message: %s\n", qPrintable(message));
        sink.messages.clear();
    };
    flushMessages();
    SetProjectFile(project.absoluteFilePath());
    const QString target = QDir(paths[1]).absolutePath();
    if (withViewer && ViewerFiles(ProgramDir()).isEmpty()) {
        std::fprintf(stderr, "ruvitrax website: the viewer is missing beside the program (%s)\n",
                     qPrintable(QDir::toNativeSeparators(ProgramDir() + "RuvitraxView")));
        return 1;
    }
    QString error;
    // The site's distances.js must be the one of its distances.ini.
    if (withProjectData && !RefreshDistancesScript(ProjectDir(), &error))
        std::fprintf(stderr,
                     "warning: distances.js is older than distances.ini and could not be "
                     "written again: %s\n",
                     qPrintable(error));
    QTemporaryDir siteWork;
    QList<WebsiteFile> files;
    QStringList skipped;
    const bool listed = WebsiteFilesWithViewerData(withProjectData, withViewer, target,
                                                   siteWork.path(), &files, &error, &skipped);
    flushMessages();
    if (!listed) {
        std::fprintf(stderr, "Error during copying (%s)\n", qPrintable(error));
        return 1;
    }
    for (const QString& file : skipped)
        std::fprintf(stderr, "warning: not copied: %s\n", qPrintable(file));
    if (publishWebsite(files, target, nullptr, &error) != CopyOutcome::Copied) {
        std::fprintf(stderr, "Error during copying (%s)\n", qPrintable(error));
        return 1;
    }
    std::fprintf(out, "%lld files copied to %s\n", static_cast<long long>(files.size()),
                 qPrintable(QDir::toNativeSeparators(target)));
    return 0;
}

} // namespace ruvitrax::cli
