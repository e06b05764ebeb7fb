/*
 * Entry point of the command-line tool. It decides from the raw arguments whether the command will
 * draw, prepares a headless GUI environment when it does, creates the matching Qt application
 * object, and hands the remaining arguments to one run function per command. Each run function
 * receives the arguments after the command word and writes its normal output to standard output;
 * its return value becomes the process's exit code. Here, exit code 2 is used for a missing or
 * unknown command, and 0 for help and version.
 */
#include "commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The usage text goes to standard output when asked for with --help, and to standard error when it
// accompanies a missing or unknown command.
void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: ruvitrax COMMAND [ARGUMENTS]\n"
                 "       ruvitrax --help | --version\n"
                 "\n"
                 "commands:\n"
                 "  ptf FILE...    check table files: columns with their types and row count,\n"
                 "                 or why a file is rejected (exit code 1)\n"
                 "  new FOLDER/NAME.ppr\n"
                 "                 create a new project: the project file, daygroups.ptf,\n"
                 "                 prefs.ptf and webloader.htm\n"
                 "  info NAME.ppr  load a project and print its name, LastSave, the row count\n"
                 "                 of every table and the messages of the load\n"
                 "  names NAME.ppr stations|lines|days|maps\n"
                 "                 print the project's names of that kind, one per line\n"
                 "  query NAME.ppr --from NAME --to NAME --day TEXT --time HH:MM\n"
                 "        [--depth N] [--max-transfers N] [--max-connections N]\n"
                 "        [--max-seconds N] [--12h] [--json] [--exact]\n"
                 "        [--view table|bar|schedule --out FILE.(png|jpg|svg|pdf) [--width W]]\n"
                 "                 search journeys and print them as the query window does\n"
                 "                 (or as JSON); an unknown station or day gives exit code 2;\n"
                 "                 --exact finds the fastest connections (0, 1, 2, ...\n"
                 "                 changes) and goes on into the next morning; --view draws\n"
                 "                 the connection table, bar chart or graphic schedule\n"
                 "  generate --stations N --lines M --trips-per-hour K [--seed S]\n"
                 "        FOLDER/NAME.ppr\n"
                 "                 write a synthetic project with timetables into an empty\n"
                 "                 folder; the same arguments give the same files\n"
                 "  import-gtfs FEED(.zip|FOLDER) OUT/NAME.ppr [--week-of YYYY-MM-DD]\n"
                 "        [--route-type N...] [--agency ID] [--walk-radius METRES]\n"
                 "                 turn a GTFS feed into a new project in an empty folder\n"
                 "  export-gtfs NAME.ppr OUT.zip --start YYYY-MM-DD --end YYYY-MM-DD\n"
                 "        [--agency-name TEXT] [--agency-url URL] [--timezone ZONE]\n"
                 "        [--route-type N]\n"
                 "                 write the project's timetables as a GTFS feed; every\n"
                 "                 station a timetable serves needs a place\n"
                 "  timetable export NAME.ppr --line NAME --day GROUP --direction 1|2\n"
                 "        [--out FILE.csv]\n"
                 "  timetable import NAME.ppr FILE.csv --line NAME --day GROUP\n"
                 "        --direction 1|2\n"
                 "                 a timetable as CSV: a row per position, the station, then\n"
                 "                 a cell per course; import checks the cells as the editor\n"
                 "                 does and writes nothing when one is refused\n"
                 "  website NAME.ppr OUT_DIR [--no-project-data] [--no-viewer]\n"
                 "                 copy the web viewer and the project's files into a\n"
                 "                 folder that can be opened in a browser or uploaded\n"
                 "  repair NAME.ppr\n"
                 "                 compute distances.ini and distances.js again from the\n"
                 "                 timetables and drop stations and lines without a name\n"
                 "  map NAME.ppr --list\n"
                 "  map NAME.ppr --map NAME --out FILE.(png|jpg|bmp|svg|pdf)\n"
                 "        [--zoom FACTOR | --width PIXELS | --height PIXELS]\n"
                 "        [--layers raster,image,lines,stations,interchanges]\n"
                 "                 list the line maps, or draw one into a picture, an SVG or\n"
                 "                 a PDF file; an unknown map gives exit code 2\n");
}

} // namespace

int main(int argc, char** argv) {
    // Drawing maps and result views needs fonts, which need a GUI application; it runs without
    // a screen.
    auto given = [&](const char* option) {
        // Scans argv[2] onward, the arguments after the command word, for an exact match of the
        // option; a spelling such as --map=NAME would not match.
        return std::any_of(argv + 2, argv + argc,
                           [&](const char* a) { return std::strcmp(a, option) == 0; });
    };
    // Drawing commands are map always, import-gtfs only with --map, and query only with --view.
    // For example, a query with --view bar sets draws, while the same query printed as text does
    // not and runs with a plain QCoreApplication.
    const bool draws = argc > 1 && (std::strcmp(argv[1], "map") == 0 ||
                                    (std::strcmp(argv[1], "import-gtfs") == 0 && given("--map")) ||
                                    (std::strcmp(argv[1], "query") == 0 &&
                                     std::any_of(argv + 2, argv + argc, [](const char* a) {
                                         return std::strcmp(a, "--view") == 0;
                                     })));
    // The offscreen platform is set only when no platform has been chosen, so an explicit
    // QT_QPA_PLATFORM still wins.
    if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session the GUI application warns that it has no runtime folder; a
    // private one for this run keeps standard error for what went wrong.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (draws && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The temporary folder is owned by runtimeDir, which is declared before app, so it
        // outlives the application object and is removed only when main returns; if it cannot be
        // created, the variable stays unset.
        runtimeDir = std::make_unique<QTemporaryDir>();
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    std::unique_ptr<QCoreApplication> app;
    // Only the drawing commands pay for a QGuiApplication; both kinds are held through the
    // QCoreApplication base, so the rest of main treats them alike.
    if (draws)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruvitrax"));
    // The program name is dropped, so args starts with the command word.
    QStringList args = QCoreApplication::arguments().mid(1);
    // Help and version are recognised only as the first argument; after a command word they belong
    // to that command's own options. No arguments at all prints the usage to standard error with
    // exit code 2, while --help or -h prints it to standard output with exit code 0.
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        std::fprintf(stdout, "ruvitrax %s\n", RUVITRAX_VERSION);
        return 0;
    }
    // takeFirst removes the command word, so for example "ruvitrax info p.ppr" passes just p.ppr
    // to runInfoCommand.
    const QString command = args.takeFirst();
    if (command == QLatin1String("ptf"))
        return ruvitrax::cli::runPtfCommand(args, stdout);
    if (command == QLatin1String("new"))
        return ruvitrax::cli::runNewCommand(args, stdout);
    if (command == QLatin1String("info"))
        return ruvitrax::cli::runInfoCommand(args, stdout);
    if (command == QLatin1String("query"))
        return ruvitrax::cli::runQueryCommand(args, stdout);
    if (command == QLatin1String("generate"))
        return ruvitrax::cli::runGenerateCommand(args, stdout);
    if (command == QLatin1String("import-gtfs"))
        return ruvitrax::cli::runImportGtfsCommand(args, stdout);
    if (command == QLatin1String("export-gtfs"))
        return ruvitrax::cli::runExportGtfsCommand(args, stdout);
    if (command == QLatin1String("timetable"))
        return ruvitrax::cli::runTimetableCommand(args, stdout);
    if (command == QLatin1String("website"))
        return ruvitrax::cli::runWebsiteCommand(args, stdout);
    if (command == QLatin1String("repair"))
        return ruvitrax::cli::runRepairCommand(args, stdout);
    if (command == QLatin1String("map"))
        return ruvitrax::cli::runMapCommand(args, stdout);
    if (command == QLatin1String("names"))
        return ruvitrax::cli::runNamesCommand(args, stdout);
    // Command words are compared case-sensitively, so Info is unknown as well.
    std::fprintf(stderr, "ruvitrax: unknown command \"%s\"\n", qPrintable(command));
    printUsage(stderr);
    return 2;
}
