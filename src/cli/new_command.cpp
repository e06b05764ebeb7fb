/*
 * Creates a new project from the program's default files. The name must end in .ppr in any letter
 * case, the four files the project would consist of must not exist yet, and CreateProject then
 * writes them. Recorded messages are printed whatever the outcome. Each failure result has its own
 * message and exit code 1; on success the project file's path is printed on standard output.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "store/project_creation.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax::cli {

int runNewCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("new", "new FOLDER/NAME.ppr",
                     "Creates a new project: the project file, daygroups.ptf, prefs.ptf and "
                     "webloader.htm.");
    line.arguments({QStringLiteral("FOLDER/NAME.ppr")});
    if (!line.read(args))
        return line.exitCode();
    if (QFileInfo(line.argument(0)).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) !=
        0)
        return line.refuse(QStringLiteral("\"%1\" is not a project file: its name must end in .ppr")
                               .arg(line.argument(0)));
    const QFileInfo target(line.argument(0));
    const QString folder = target.absolutePath();
    // projectFile is absolute: work/city.ppr run from a folder D becomes D/work/city.ppr, which is
    // the path printed at the end.
    const QString projectFile = QDir(folder).filePath(target.fileName());

    // A new project never replaces the files of one that is already there.
    for (const QString& name : {target.fileName(), QStringLiteral("daygroups.ptf"),
                                QStringLiteral("prefs.ptf"), QStringLiteral("webloader.htm")}) {
        // Any one existing file stops the command with exit code 1 before anything is written; the
        // folder itself is not tested here.
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
            std::fprintf(stderr, "ruvitrax new: %s already exists\n",
                         qPrintable(QDir(folder).filePath(name)));
            return 1;
        }
    }

    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    const CreateProjectResult result = CreateProject(projectFile);
    printMessages(sink);
    switch (result) {
    case CreateProjectResult::Created:
        break;
    case CreateProjectResult::DefaultsUnreadable:
        std::fprintf(stderr,
                     "ruvitrax new: the default files beside the program in %s cannot "
                     "be read\n",
                     qPrintable(ProgramDir()));
        return 1;
    case CreateProjectResult::FolderNotCreated:
        std::fprintf(stderr, "ruvitrax new: cannot create the folder %s\n", qPrintable(folder));
        return 1;
    case CreateProjectResult::WriteFailed:
        std::fprintf(stderr, "ruvitrax new: the project could not be written into %s\n",
                     qPrintable(folder));
        return 1;
    }
    std::fprintf(out, "%s\n", qPrintable(projectFile));
    return 0;
}

} // namespace ruvitrax::cli
