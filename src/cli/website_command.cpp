/*
 * Implements the website subcommand, which builds a browsable site from a project and the viewer
 * installed beside the program. After the flags are read, the project is optionally loaded
 * read-only and distances.js is brought up to date. WebsiteFilesWithViewerData then lists every
 * file for the target and writes generated viewer data into a temporary folder. publishWebsite
 * copies that list into the target folder.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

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

int runWebsiteCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("website", "website PROJECT.ppr OUT_DIR [--no-project-data] [--no-viewer]",
                     "Copies the web viewer and the project's files into a folder that can be "
                     "opened in a\nbrowser or uploaded; the folder is replaced only when the new "
                     "site is complete.");
    line.flag("no-project-data", "leave out the project's files")
        .flag("no-viewer", "leave out the viewer's files")
        .arguments({QStringLiteral("PROJECT.ppr"), QStringLiteral("OUT_DIR")});
    if (!line.read(args))
        return line.exitCode();
    const QStringList paths{line.argument(0), line.argument(1)};
    const bool withProjectData = !line.isSet("no-project-data");
    const bool withViewer = !line.isSet("no-viewer");
    // At least one of the two parts must be copied. With both flags set, the refusal's exit code
    // is returned.
    if (!withProjectData && !withViewer)
        return line.refuse(
            QStringLiteral("with --no-project-data and --no-viewer there is nothing to copy"));
    const QFileInfo project(paths[0]);
    // Checked before anything is loaded, so a missing path or a folder path fails with 1 at once.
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
    printMessages(sink);
    // Set whether or not the project was loaded, so the project paths used below refer to this
    // project.
    SetProjectFile(project.absoluteFilePath());
    const QString target = QDir(paths[1]).absolutePath();
    // Checked only when the viewer is wanted. Without viewer files the command stops with 1 before
    // any file is listed.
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
    // The temporary folder is removed when it goes out of scope at return. The files listed into
    // it are therefore published before that.
    QTemporaryDir siteWork;
    QList<WebsiteFile> files;
    QStringList skipped;
    const bool listed = WebsiteFilesWithViewerData(withProjectData, withViewer, target,
                                                   siteWork.path(), &files, &error, &skipped);
    printMessages(sink);
    if (!listed) {
        std::fprintf(stderr, "Error during copying (%s)\n", qPrintable(error));
        return 1;
    }
    // Skipped files do not stop the site; they are only named as warnings.
    for (const QString& file : skipped)
        std::fprintf(stderr, "warning: not copied: %s\n", qPrintable(file));
    if (publishWebsite(files, target, nullptr, &error) != CopyOutcome::Copied) {
        std::fprintf(stderr, "Error during copying (%s)\n", qPrintable(error));
        return 1;
    }
    // The count is the number of listed files that were handed to publishWebsite.
    std::fprintf(out, "%lld files copied to %s\n", static_cast<long long>(files.size()),
                 qPrintable(QDir::toNativeSeparators(target)));
    return 0;
}

} // namespace ruvitrax::cli
