#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ruvitrax::test {

// What a run of the command-line tool printed and returned.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built `ruvitrax` as a real process and waits for it.
CliResult runRuvitrax(const QStringList& args);

QByteArray readFile(const QString& path);
// Copies the sample project's files into `folder` (made if missing); returns its .ppr file.
QString copySampleTown(const QString& folder);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace ruvitrax::test
