#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace ruvitrax::test {

CliResult runRuvitrax(const QStringList& args) {
    QProcess p;
    p.start(RUVITRAX_CLI, args);
    p.waitForFinished(120000);
    return CliResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString copySampleTown(const QString& folder) {
    const QDir sample(RUVITRAX_PROGRAM_DIR "/SampleTown");
    QDir().mkpath(folder);
    for (const QString& name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), QDir(folder).filePath(name));
    return QDir(folder).filePath("SampleTown.ppr");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace ruvitrax::test
