/*
 * Shared setup for the fuzz targets. It starts one offscreen GUI application with a silent message
 * sink and an asker that answers No, splits an input into named files, and keeps a scratch copy of
 * the sample town found beside the program. openSampleWith ties these together: it restores the
 * scratch copy to the sample, writes the input's files over it and loads the project. Every
 * scratch folder lives under one process-wide temporary root, and a folder is emptied each time it
 * is asked for, so files from one input do not reach the next. Failures of this setup abort the
 * process through fail.
 */
#include "fuzz_support.h"

#include "util/messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace ruvitrax::fuzz {

namespace {

class SilentSink : public MessageSink {
public:
    void showMessage(const QString&) override {}
};

class NoAsker : public QuestionAsker {
public:
    Answer ask(const QString&, bool) override { return Answer::No; }
};

// A name must be 1 to 64 characters from the allowed set, with "." and ".." excluded. No slash can
// pass, so "stations.ptf" is accepted while "../x" and "a/b" are dropped.
bool plainName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    return pattern.match(name).hasMatch() && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// The root is created on first use and removed at process exit.
QTemporaryDir& scratchRoot() {
    static QTemporaryDir root;
    return root;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("a scratch file cannot be written", path);
    file.write(bytes);
}

// A copy of the sample town in a temporary folder, put back as it was before every input.
class ScratchProject {
public:
    ScratchProject();
    // Restores the sample's files, removes any other file, then writes `files` over them.
    void prepare(const FileBundle& files);
    QString projectFile() const;

private:
    QString dir_;
    FileBundle sample_;
};

} // namespace

// The platform must be set before the application is constructed. argc and argv are static because
// QGuiApplication keeps references to them for its whole lifetime.
void startApplication() {
    // Made once and never destroyed: Qt's own globals go at exit, before or after ours.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    static SilentSink sink;
    static NoAsker no;
    setMessageSink(&sink);
    setQuestionAsker(&no);
}

// Each line is kept with its newline, and only a last line without one has none. For "junk\n==
// a.txt\nx\n== b\ny", the part "junk\n" has an empty name and is dropped, a.txt gets "x\n" and b
// gets "y". A repeated name keeps its later part, and empty input gives an empty bundle.
FileBundle readBundle(const QByteArray& bytes) {
    FileBundle files;
    QString name;
    QByteArray content;
    auto keep = [&] {
        if (plainName(name))
            files[name] = content;
    };
    qsizetype at = 0;
    while (at <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        const QByteArray line = bytes.mid(at, end - at + (last ? 0 : 1));
        if (line.startsWith("== ")) {
            keep();
            // Trimming means "== a.txt \r\n" names "a.txt".
            name = QString::fromUtf8(line.mid(3).trimmed());
            content.clear();
        } else {
            content += line;
        }
        if (last)
            break;
        at = end + 1;
    }
    keep();
    return files;
}

ScratchProject::ScratchProject() {
    const QString source =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("SampleTown"));
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("the sample town beside the program cannot be read", path);
        sample_[QDir(source).relativeFilePath(path)] = file.readAll();
    }
    if (!sample_.count(QStringLiteral("SampleTown.ppr")))
        fail("no sample town beside the program", source);
    dir_ = emptyScratchFolder(QStringLiteral("SampleTown"));
}

// Three steps run in order. Files that the sample lacks are deleted, every sample file is
// rewritten to undo edits, and then the bundle goes on top. Bundle names are plain, so they land
// at the top level.
void ScratchProject::prepare(const FileBundle& files) {
    QDir dir(dir_);
    // Whatever the last input wrote goes; the sample's files come back.
    QDirIterator it(dir_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!sample_.count(dir.relativeFilePath(path)))
            QFile::remove(path);
    }
    for (const auto& [name, bytes] : sample_) {
        const QString path = dir.filePath(name);
        // Subfolders of the sample must exist before their files can be written, even on the first
        // call when the folder is empty.
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, bytes);
    }
    for (const auto& [name, bytes] : files)
        writeFile(dir.filePath(name), bytes);
}

QString ScratchProject::projectFile() const {
    return QDir(dir_).filePath(QStringLiteral("SampleTown.ppr"));
}

// The static project is built only after startApplication has run, because its constructor reads
// the application's folder.
bool openSampleWith(const QByteArray& bytes, ProjectAccess access) {
    startApplication();
    static ScratchProject project;
    project.prepare(readBundle(bytes));
    return LoadProject(project.projectFile(), access);
}

// Asking twice for the same name, as the GTFS target does with "feed" for every input, wipes
// whatever the earlier call left there.
QString emptyScratchFolder(const QString& name) {
    if (!scratchRoot().isValid())
        fail("no temporary folder");
    QDir folder(QDir(scratchRoot().path()).filePath(name));
    folder.removeRecursively();
    if (!QDir().mkpath(folder.path()))
        fail("a scratch folder cannot be made", folder.path());
    return folder.path();
}

// abort rather than exit, so the fuzzer records a finding.
void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace ruvitrax::fuzz
