#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <vector>

namespace ruvitrax::cli {

// How every command reads its arguments, so that all of them answer alike: "--help" (or "-h")
// prints the command's help on standard output and ends with 0; an unknown option, an option
// without its value, too few or too many arguments print the reason and the usage on standard
// error and end with 2.
class CommandLine {
public:
    // `usage` is what follows "usage: ruvitrax " (further lines as they are printed);
    // `about` says in a sentence or two what the command does.
    CommandLine(const char* command, const char* usage, const char* about);

    CommandLine& flag(const char* name, const char* description);
    CommandLine& option(const char* name, const char* valueName, const char* description);
    // The arguments that are not options, named as in the usage ("PROJECT.ppr"); fewer than
    // `least` or more than all of them are refused, unless the last may come again and again.
    CommandLine& arguments(const QStringList& names, int least, bool lastRepeats = false);
    CommandLine& arguments(const QStringList& names) { return arguments(names, int(names.size())); }

    // Reads what follows the command name. False when the command is to end now with
    // exitCode(): the help was shown or the arguments were refused.
    bool read(const QStringList& args);
    int exitCode() const { return exitCode_; }

    bool isSet(const char* name) const;
    QString value(const char* name) const;
    QStringList values(const char* name) const; // each time the option was given
    QString argument(int index) const;          // empty beyond those given
    int argumentCount() const { return int(parser_.positionalArguments().size()); }

    // The option as a whole number from `low` to `high`, `fallback` when it is not given;
    // nothing (and the refusal printed) when it is something else.
    std::optional<int> number(const char* name, int low, int high, int fallback) const;

    // Prints "ruvitrax COMMAND: reason" and the usage on standard error; returns the exit
    // code of a refused command line.
    int refuse(const QString& reason) const;
    void printUsage(std::FILE* to) const;
    void printHelp(std::FILE* to) const;

private:
    struct Described {
        QString names; // "--from NAME"
        QString description;
    };

    QString command_;
    QString usage_;
    QString about_;
    QCommandLineParser parser_;
    std::vector<Described> described_;
    QStringList argumentNames_;
    int leastArguments_ = 0;
    bool lastRepeats_ = false;
    int exitCode_ = 0;
};

} // namespace ruvitrax::cli
