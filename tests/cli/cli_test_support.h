#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ruvitrax::test {

// What a run of the command-line tool printed and returned.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
    bool killed = false; // ended by a signal, not by returning
};

// Runs the built `ruvitrax` as a real process and waits for it.
CliResult runRuvitrax(const QStringList& args);
// The same, stopped dead (SIGKILL) at its `step`-th kill point (see util/kill_point.h).
CliResult runRuvitraxKilledAt(const QStringList& args, int step);
// The same, stopped dead `milliseconds` after it was started (when still running).
CliResult runRuvitraxKilledAfter(const QStringList& args, int milliseconds);

// Every file below `dir`, hidden ones too, by path relative to it, with a hash of its bytes
// (a link by where it leads): two snapshots are equal when the folders hold the same.
QMap<QString, QByteArray> folderSnapshot(const QString& dir);

QByteArray readFile(const QString& path);
// Copies the sample project's files into `folder` (made if missing); returns its .ppr file.
QString copySampleTown(const QString& folder);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace ruvitrax::test
