#include "commands.h"

#include "store/project_creation.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

void printMessages(const QStringList& messages) {
    for (const QString& message : messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
}

} // namespace

int runNewCommand(const QStringList& args, std::FILE* out) {
    if (args.size() != 1 ||
        QFileInfo(args.first()).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "usage: ruvitrax new FOLDER/NAME.ppr\n");
        return 2;
    }
    const QFileInfo target(args.first());
    const QString folder = target.absolutePath();
    const QString projectFile = QDir(folder).filePath(target.fileName());

    // A new project never replaces the files of one that is already there.
    for (const QString& name : {target.fileName(), QStringLiteral("daygroups.ptf"),
                                QStringLiteral("prefs.ptf"), QStringLiteral("webloader.htm")}) {
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
            std::fprintf(stderr, "ruvitrax new: %s already exists\n",
                         qPrintable(QDir(folder).filePath(name)));
            return 1;
        }
    }

    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    const CreateProjectResult result = CreateProject(projectFile);
    printMessages(sink.messages);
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
