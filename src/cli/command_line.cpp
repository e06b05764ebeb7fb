/*
 * Builds each command's argument reader on QCommandLineParser: flag, option and arguments register
 * what is accepted, read() parses once and chooses between help, refusal and going on, and the
 * getters answer from that parse. Each flag and option is also kept in described_, so printHelp
 * lists them in the order they were registered, with help last. Every refusal goes through
 * refuse(), which yields 2.
 */
#include "command_line.h"

#include <algorithm>

namespace ruvitrax::cli {

namespace {

constexpr int kRefused = 2;

} // namespace

CommandLine::CommandLine(const char* command, const char* usage, const char* about)
    : command_(QString::fromLatin1(command)), usage_(QString::fromUtf8(usage)),
      about_(QString::fromUtf8(about)) {
    // With compacted short options, a single dash followed by several letters reads them as
    // separate short options, so long names need "--".
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Registered so that the parser knows -h and --help; read() itself decides on help by looking
    // at the raw arguments.
    parser_.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
}

CommandLine& CommandLine::flag(const char* name, const char* description) {
    parser_.addOption(QCommandLineOption(QString::fromLatin1(name)));
    described_.push_back(
        {QStringLiteral("--") + QString::fromLatin1(name), QString::fromUtf8(description)});
    return *this;
}

CommandLine& CommandLine::option(const char* name, const char* valueName, const char* description) {
    parser_.addOption(
        QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName)));
    described_.push_back(
        {QStringLiteral("--%1 %2").arg(QString::fromLatin1(name), QString::fromLatin1(valueName)),
         QString::fromUtf8(description)});
    return *this;
}

CommandLine& CommandLine::arguments(const QStringList& names, int least, bool lastRepeats) {
    argumentNames_ = names;
    leastArguments_ = least;
    lastRepeats_ = lastRepeats;
    return *this;
}

bool CommandLine::read(const QStringList& args) {
    // QCommandLineParser::parse takes the first element as the program name, so one is put in
    // front of the command's own arguments.
    const bool parsed = parser_.parse(QStringList{QStringLiteral("ruvitrax")} + args);
    // The help is shown whatever else was given: it says what was wrong with the rest.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        printHelp(stdout);
        exitCode_ = 0;
        return false;
    }
    if (!parsed) {
        const QStringList unknown = parser_.unknownOptionNames();
        QString reason = parser_.errorText();
        // One-letter names get one dash ("x" gives "-x") and longer ones get two ("map" gives
        // "--map").
        if (!unknown.isEmpty())
            reason =
                QStringLiteral("unknown option \"%1%2\"")
                    .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                         unknown.first());
        else if (!reason.isEmpty()) // Qt's sentence, in the style of the other refusals
            reason = reason.front().toLower() + reason.mid(1).chopped(reason.endsWith(u'.'));
        exitCode_ = refuse(reason);
        return false;
    }
    const int given = argumentCount();
    // With the names PROJECT.ppr and OUT.zip and least 2: none given is refused with "PROJECT.ppr
    // and OUT.zip is needed", one given with "OUT.zip is needed", and three given with an
    // "unexpected argument" that names the third.
    if (given < leastArguments_ || (given > argumentNames_.size() && !lastRepeats_)) {
        const QStringList positional = parser_.positionalArguments();
        exitCode_ = given > argumentNames_.size()
                        ? refuse(QStringLiteral("unexpected argument \"%1\"")
                                     .arg(positional.at(argumentNames_.size())))
                        : refuse(QStringLiteral("%1 is needed")
                                     .arg(argumentNames_.mid(given, leastArguments_ - given)
                                              .join(QStringLiteral(" and "))));
        return false;
    }
    return true;
}

bool CommandLine::isSet(const char* name) const {
    return parser_.isSet(QString::fromLatin1(name));
}

QString CommandLine::value(const char* name) const {
    return parser_.value(QString::fromLatin1(name));
}

QStringList CommandLine::values(const char* name) const {
    return parser_.values(QString::fromLatin1(name));
}

QString CommandLine::argument(int index) const {
    const QStringList positional = parser_.positionalArguments();
    return index >= 0 && index < positional.size() ? positional.at(index) : QString();
}

std::optional<int> CommandLine::number(const char* name, int low, int high, int fallback) const {
    if (!isSet(name))
        return fallback;
    bool ok = false;
    // The value is trimmed and read as a long long, so surrounding spaces pass and a value beyond
    // int is caught by the range check instead of wrapping; "12x" or an empty value fails ok and
    // is refused.
    const long long given = value(name).trimmed().toLongLong(&ok);
    if (ok && given >= low && given <= high)
        return int(given);
    refuse(QStringLiteral("--%1 takes a number from %2 to %3")
               .arg(QString::fromLatin1(name))
               .arg(low)
               .arg(high));
    return std::nullopt;
}

int CommandLine::refuse(const QString& reason) const {
    std::fprintf(stderr, "ruvitrax %s: %s\n", qPrintable(command_), qPrintable(reason));
    printUsage(stderr);
    return kRefused;
}

void CommandLine::printUsage(std::FILE* to) const {
    std::fprintf(to, "usage: ruvitrax %s\n", usage_.toUtf8().constData());
}

void CommandLine::printHelp(std::FILE* to) const {
    printUsage(to);
    std::fprintf(to, "\n%s\n", about_.toUtf8().constData());
    std::vector<Described> all = described_;
    all.push_back({QStringLiteral("-h, --help"), QStringLiteral("show this help")});
    // Names are padded to the longest one: "--start YYYY-MM-DD" has 18 characters, so "-h, --help"
    // is padded to 18 and the descriptions line up.
    qsizetype width = 0;
    for (const Described& d : all)
        width = std::max(width, d.names.size());
    std::fprintf(to, "\noptions:\n");
    for (const Described& d : all)
        std::fprintf(to, "  %s  %s\n", d.names.leftJustified(width).toUtf8().constData(),
                     d.description.toUtf8().constData());
}

} // namespace ruvitrax::cli
