/*
 * Snapshots the readable plain files of one folder when the step starts, then has finish() compare
 * a fresh snapshot with it. After finish(), before_ holds only the files whose bytes changed or
 * that vanished, made_ holds the new names, and leftAs_ holds a SHA-256 of each such file as the
 * step left it. undo() checks those hashes against the disk, then writes the old bytes back and
 * deletes the made files. finish() must run before undo(): otherwise before_ still holds every
 * file and leftAs_ is empty, so undo rewrites the whole folder without any check.
 */
#include "store/folder_undo_step.h"

#include "util/safe_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace ruvitrax {

namespace {

QByteArray hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The hash of the file, or nothing when it is not there.
QByteArray hashOfFile(const QString& path) {
    QFile file(path);
    // An unopenable file also yields the empty array, so undo treats it like a file the step
    // removed; a real SHA-256 digest is 32 bytes and never empty.
    return file.open(QIODevice::ReadOnly) ? hashOf(file.readAll()) : QByteArray();
}

std::map<QString, QByteArray> readFolder(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    // Symbolic links and subfolders are skipped, and a file that cannot be opened is left out of
    // the map. A file unreadable before but readable after therefore counts as made.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.emplace(name, file.readAll());
    }
    return files;
}

} // namespace

FolderUndoStep::FolderUndoStep(const QString& folder)
    : folder_(folder), before_(readFolder(folder)) {}

void FolderUndoStep::finish() {
    const std::map<QString, QByteArray> after = readFolder(folder_);
    made_.clear();
    for (const auto& [name, bytes] : after)
        if (!before_.count(name))
            made_.insert(name);
    // Drops each file still present with identical bytes; what stays in before_ is each rewritten
    // or deleted file with its original content.
    for (auto it = before_.begin(); it != before_.end();) {
        const auto now = after.find(it->first);
        if (now != after.end() && now->second == it->second)
            it = before_.erase(it);
        else
            ++it;
    }
    leftAs_.clear();
    for (const QString& name : changedFiles()) {
        const auto now = after.find(name);
        // Example: a file the step deleted has no entry in after, so its hash is the empty array,
        // and undo then requires that it still be absent.
        leftAs_[name] = now == after.end() ? QByteArray() : hashOf(now->second);
    }
}

QStringList FolderUndoStep::changedFiles() const {
    QStringList names;
    for (const auto& [name, bytes] : before_)
        names.append(name);
    for (const QString& name : made_)
        names.append(name);
    names.sort();
    return names;
}

bool FolderUndoStep::undo(QString* error) const {
    const QDir dir(folder_);
    // All checks run before any write, so a refusal leaves the folder untouched.
    for (const auto& [name, hash] : leftAs_)
        if (hashOfFile(dir.filePath(name)) != hash) {
            if (error)
                *error = QStringLiteral("%1 changed since").arg(dir.filePath(name));
            return false;
        }
    // A failed write stops here, with earlier files already restored and no made file removed yet.
    for (const auto& [name, bytes] : before_)
        if (!writeFileSafely(dir.filePath(name), bytes, error))
            return false;
    for (const QString& name : made_)
        if (QFile::exists(dir.filePath(name)) && !QFile::remove(dir.filePath(name))) {
            if (error)
                *error = QStringLiteral("%1 cannot be removed").arg(dir.filePath(name));
            return false;
        }
    return true;
}

} // namespace ruvitrax
