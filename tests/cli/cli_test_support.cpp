/*
 * Starts the built command-line tool as a child process with QProcess and gathers its exit code,
 * output and whether it ended by a signal. It runs the tool three ways: plainly, with an
 * environment variable naming the kill point to die at, or killed after a delay. Beside these are
 * file helpers the tests share: a hashed snapshot of a folder tree, reading and writing whole
 * files, and copying the sample project into a folder.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace ruvitrax::test {

namespace {

CliResult finish(QProcess& p) {
    // Waits up to 120000 ms; the result is gathered whether or not the process ended in that time.
    p.waitForFinished(120000);
    // A process ended by a signal, such as the SIGKILL of the kill-point runs, reports CrashExit
    // and so sets killed.
    return CliResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError()),
                     p.exitStatus() == QProcess::CrashExit};
}

} // namespace

CliResult runRuvitrax(const QStringList& args) {
    QProcess p;
    p.start(RUVITRAX_CLI, args);
    return finish(p);
}

CliResult runRuvitraxKilledAt(const QStringList& args, int step) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool reads this variable and stops itself at that numbered kill point.
    env.insert(QStringLiteral("RUVITRAX_KILL_AT"), QString::number(step));
    p.setProcessEnvironment(env);
    p.start(RUVITRAX_CLI, args);
    return finish(p);
}

CliResult runRuvitraxKilledAfter(const QStringList& args, int milliseconds) {
    QProcess p;
    p.start(RUVITRAX_CLI, args);
    // If the process fails to start or ends within the delay, nothing is killed; otherwise kill()
    // ends it and finish collects what it printed.
    if (p.waitForStarted() && !p.waitForFinished(milliseconds))
        p.kill();
    return finish(p);
}

QMap<QString, QByteArray> folderSnapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    // Hidden and System take in dot files and special files too, and Subdirectories walks the
    // whole tree.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(dir).relativeFilePath(entry.filePath());
        // A link is recorded by its target rather than by the bytes it leads to.
        if (entry.isSymLink()) {
            files.insert(name, "-> " + QFile::encodeName(entry.symLinkTarget()));
            continue;
        }
        QFile f(entry.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // A file that cannot be opened still gets an entry, the hash of no bytes, so its presence
        // still counts.
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
        files.insert(name, hash.result().toHex());
    }
    return files;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString copySampleTown(const QString& folder) {
    const QDir sample(RUVITRAX_PROGRAM_DIR "/SampleTown");
    QDir().mkpath(folder);
    // Only the top-level files are copied, and QFile::copy does not overwrite, so files already in
    // the folder under the same name are kept.
    for (const QString& name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), QDir(folder).filePath(name));
    return QDir(folder).filePath("SampleTown.ppr");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper returns from writeFile only; the calling test goes on but is
    // marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace ruvitrax::test
