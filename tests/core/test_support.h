#pragma once

#include "store/table.h"
#include "util/messages.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ruvitrax::test {

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Every file of the folder (not of its subfolders) with its bytes, by name.
std::map<QString, QByteArray> folderBytes(const QString& dir);

// A table file as the program writes it: BOM, the two header lines, names, rows, count.
QByteArray ptfFile(const QByteArray& itemsBetweenParentheses);

// A table file from its column names and rows; each row is its values joined by commas,
// e.g. {"1,\"Markt\""}.
QByteArray ptfTable(const QList<QByteArray>& names, const QList<QByteArray>& rows);

// Texts for test failure output (gtest prints a QString as its code units).
std::string joined(const QStringList& texts);

// A cell as text: "null", "true"/"false", the number or the text.
QString cellText(const FieldRef& field);

// Records every message the core shows while it lives.
class MessageRecorder {
public:
    MessageRecorder() : guard_(&sink_) {}
    const QStringList& messages() const { return sink_.messages; }

private:
    RecordingMessageSink sink_;
    ScopedMessageSink guard_;
};

// Makes a folder refuse new files. Root ignores permission bits, so for root the folder is
// also marked immutable, which binds root as well.
class WriteProtectedFolder {
public:
    explicit WriteProtectedFolder(const QString& path);
    ~WriteProtectedFolder();
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;
    // False when the folder could not be protected (root without chattr).
    bool effective() const;

private:
    QString path_;
    bool immutable_ = false;
};

// Puts the program-wide state back as at program start: every table of dm1() empty with its
// own definitions, no project open, no project file stamped yet, the default project
// parameters, and ProgramDir at the build's folder of default files.
void resetProjectState();

// The largest difference of two same-sized pictures in any colour channel of any pixel (256
// when their sizes differ). Two drawings of the same thing whose shapes were cut at different
// places differ by a few levels at smoothed edges; anything missing or misplaced by far more.
int largestChannelDifference(const QImage& a, const QImage& b);

// A copy of the sample project with the end of one of its files broken off, as by a copy that
// stopped short, opened as the current project. A file the sample lacks is written first; no
// name: the copy stays whole.
class DamagedSampleCopy {
public:
    explicit DamagedSampleCopy(const QString& damagedFile);
    QString path(const QString& name) const;
    // Whether every file holds the bytes it held when the project was opened.
    bool unchanged() const { return folderBytes(dir_.path()) == before_; }

private:
    QTemporaryDir dir_;
    std::map<QString, QByteArray> before_;
};

// A test with a fresh program state and an empty folder for project files.
class ProjectFolderTest : public ::testing::Test {
protected:
    ProjectFolderTest() { resetProjectState(); }
    ~ProjectFolderTest() override { resetProjectState(); }

    QString path(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const { return readBytes(path(name)); }
    bool exists(const QString& name) const;
    // Makes `name` (a .ppr file in the folder) the open project without loading anything.
    void openProjectFile(const QString& name = QStringLiteral("Stadt.ppr")) const;

    QTemporaryDir dir_;
};

} // namespace ruvitrax::test
