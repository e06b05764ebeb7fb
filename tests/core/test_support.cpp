/*
 * Helpers for the core tests: whole-file reads and writes that throw on failure, builders for
 * table files in the program's text format, folder snapshots, a folder that refuses new files for
 * an object's lifetime, a sample project copy with one file cut short, a reset of program-wide
 * state, and a pixel comparison. ProjectFolderTest calls resetProjectState when it is built and
 * again when it is destroyed, so each test starts with no project open and leaves none behind.
 */
#include "test_support.h"
#include "test_paths.h"

#include "store/data_module.h"
#include "store/prj_params.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/unreadable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ruvitrax::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // Throwing instead of returning empty bytes keeps a missing file from passing for an empty
    // one.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write also counts as a failure, so a test never goes on with half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ptfFile(const QByteArray& items) {
    return QByteArray("\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                      "porTables[porTables.length] = new Array(\r\n") +
           items + ");\r\n";
}

QString cellText(const FieldRef& field) {
    if (field.isNull())
        return QStringLiteral("null");
    if (field.type() == FieldType::Boolean)
        return field.asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    return field.asString();
}

std::string joined(const QStringList& texts) {
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Each name is quoted and followed by a comma, and each row by a comma and CRLF, and the column
// count closes the items. For example, the name StationID and the rows 3 and 5 give the quoted
// name and a comma, CRLF, 3 and a comma, CRLF, 5 and a comma, CRLF, then 1; ptfFile then adds the
// header and the closing ); CRLF.
QByteArray ptfTable(const QList<QByteArray>& names, const QList<QByteArray>& rows) {
    QByteArray items;
    for (const QByteArray& name : names)
        items += '"' + name + "\",";
    items += "\r\n";
    for (const QByteArray& row : rows)
        items += row + ",\r\n";
    items += QByteArray::number(names.size());
    return ptfFile(items);
}

WriteProtectedFolder::WriteProtectedFolder(const QString& path) : path_(path) {
    // Owner read and execute only: the folder can still be listed and entered, but a non-root user
    // cannot create files in it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // immutable_ records whether chattr succeeded, so the destructor undoes only what was done.
    if (geteuid() == 0)
        immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
}

WriteProtectedFolder::~WriteProtectedFolder() {
    // The immutable flag has to go first, because while it is set not even root can change the
    // permissions back.
    if (immutable_)
        QProcess::execute("chattr", {"-i", path_});
    QFile::setPermissions(path_,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool WriteProtectedFolder::effective() const {
    return geteuid() != 0 || immutable_;
}

std::map<QString, QByteArray> folderBytes(const QString& dir) {
    std::map<QString, QByteArray> files;
    // QDir::Files leaves out subfolders and the . and .. entries; QDir::Hidden adds hidden files.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files[name] = readBytes(QDir(dir).filePath(name));
    return files;
}

DamagedSampleCopy::DamagedSampleCopy(const QString& damagedFile) {
    const QDir sample(QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown"));
    for (const QString& name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), path(name));
    if (!damagedFile.isEmpty()) {
        // The sample remembers no new stations.
        const QByteArray bytes = QFile::exists(path(damagedFile))
                                     ? readBytes(path(damagedFile))
                                     : ptfTable({"StationID"}, {"3", "5"});
        // This drops the last 12 bytes. For the built table, the tail is a comma, CRLF, 5, a
        // comma, CRLF, 1);, CRLF, which is exactly 12 bytes, so the file ends right after the 3 of
        // the first row.
        writeBytes(path(damagedFile), bytes.left(bytes.size() - 12));
    }
    // The snapshot is taken after the damage and before loading, so unchanged() tells whether
    // loading wrote to any file.
    before_ = folderBytes(dir_.path());
    LoadProject(path(QStringLiteral("SampleTown.ppr")));
}

QString DamagedSampleCopy::path(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

void resetProjectState() {
    for (Table* table : dm1().allTables()) {
        table->close();
        table->setFilter(QString());
        table->setFiltered(false);
        table->setIndexName(QString());
        table->setIndexFieldNames(QString());
        // Each table gets its own definitions back before it is created empty, which undoes
        // whatever a test changed. It is then closed again so that no table stays open.
        Tdm1::defineTable(*table);
        table->createEmpty();
        table->close();
    }
    SetProjectFile(QString());
    resetProjectFileStamped();
    forgetUnreadableFiles();
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    prjParams() = TPrjParams();
}

QString ProjectFolderTest::path(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

void ProjectFolderTest::write(const QString& name, const QByteArray& bytes) const {
    writeBytes(path(name), bytes);
}

bool ProjectFolderTest::exists(const QString& name) const {
    return QFileInfo::exists(path(name));
}

void ProjectFolderTest::openProjectFile(const QString& name) const {
    SetProjectFile(path(name));
}

int largestChannelDifference(const QImage& a, const QImage& b) {
    // 256 is above any single channel's difference, which is at most 255, so pictures of different
    // sizes fail every tolerance.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace ruvitrax::test
