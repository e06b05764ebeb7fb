#pragma once

#include <QStringList>

#include <cstdio>

namespace ruvitrax::cli {

// Each command takes its own arguments (after the command name) and returns the exit code.
int runPtfCommand(const QStringList& args, std::FILE* out);
int runNewCommand(const QStringList& args, std::FILE* out);
int runInfoCommand(const QStringList& args, std::FILE* out);
int runQueryCommand(const QStringList& args, std::FILE* out);
int runGenerateCommand(const QStringList& args, std::FILE* out);
int runImportGtfsCommand(const QStringList& args, std::FILE* out);
int runExportGtfsCommand(const QStringList& args, std::FILE* out);
int runTimetableCommand(const QStringList& args, std::FILE* out);
int runWebsiteCommand(const QStringList& args, std::FILE* out);
int runRepairCommand(const QStringList& args, std::FILE* out);
int runMapCommand(const QStringList& args, std::FILE* out); // needs a QGuiApplication
int runNamesCommand(const QStringList& args, std::FILE* out);

} // namespace ruvitrax::cli
