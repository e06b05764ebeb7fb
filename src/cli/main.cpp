#include "commands.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: ruvitrax COMMAND [ARGUMENTS]\n"
                     "\n"
                     "commands:\n"
                     "  ptf FILE...    check table files: columns with their types and row count,\n"
                     "                 or why a file is rejected (exit code 1)\n"
                     "  new FOLDER/NAME.ppr\n"
                     "                 create a new project: the project file, daygroups.ptf,\n"
                     "                 prefs.ptf and webloader.htm\n"
                     "  info NAME.ppr  load a project and print its name, LastSave, the row count\n"
                     "                 of every table and the messages of the load\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruvitrax"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("ptf"))
        return ruvitrax::cli::runPtfCommand(args, stdout);
    if (command == QLatin1String("new"))
        return ruvitrax::cli::runNewCommand(args, stdout);
    if (command == QLatin1String("info"))
        return ruvitrax::cli::runInfoCommand(args, stdout);
    std::fprintf(stderr, "ruvitrax: unknown command \"%s\"\n", qPrintable(command));
    printUsage(stderr);
    return 2;
}
