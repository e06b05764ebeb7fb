#include "util/work_folder.h"

#include "util/kill_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ruvitrax {

namespace {

const char kLockName[] = ".ruvitrax-work.lock";
const char kOldSuffix[] = "-old";

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool processEnded(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

// True only when the folder has a lock file that no process holds.
bool lockAbandoned(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QLatin1String(kLockName)));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

WorkFolder::WorkFolder(const QString& target, const QString& purpose) {
    const QFileInfo info(target);
    const QString parent = info.absolutePath();
    QByteArray name = QFile::encodeName(QDir(parent).filePath(
        QStringLiteral(".%1-%2-%3-XXXXXX").arg(info.fileName(), purpose).arg(qint64(::getpid()))));
    if (!::mkdtemp(name.data())) {
        error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(parent), systemError());
        return;
    }
    const QString folder = QFile::decodeName(name);
    // The lock file is locked under another name and only then named: a lock file that can be
    // seen is always held while its process lives.
    const QByteArray draft =
        QFile::encodeName(QDir(folder).filePath(QLatin1String(kLockName) + QStringLiteral(".new")));
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(QLatin1String(kLockName)));
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    lockFd_ = ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0 ||
        ::write(lockFd_, pid.constData(), size_t(pid.size())) != pid.size() ||
        ::rename(draft.constData(), lock.constData()) != 0) {
        error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), systemError());
        if (lockFd_ >= 0)
            ::close(lockFd_);
        lockFd_ = -1;
        QDir(folder).removeRecursively();
        return;
    }
    path_ = folder;
}

WorkFolder::~WorkFolder() {
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool WorkFolder::moveIntoPlace(const QString& target, bool replaceTarget, QString* error) {
    auto failed = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(what), systemError());
        return false;
    };
    if (path_.isEmpty())
        return false;
    // The lock file must not come along; the folder's name still says whose it is.
    QFile::remove(QDir(path_).filePath(QLatin1String(kLockName)));
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    KillPoint();
    const bool targetThere = QFileInfo(target).exists() || QFileInfo(target).isSymLink();
    if (!replaceTarget || !targetThere) {
        // rename() takes the place of an empty folder only, so nothing in one is lost.
        if (::rename(from.constData(), to.constData()) != 0)
            return failed(target);
        path_.clear();
        KillPoint();
        return true;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        KillPoint();
        // The work folder's name now holds the old target.
        QDir(path_).removeRecursively();
        path_.clear();
        KillPoint();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(target);
    // No exchange on this file system: the old target goes aside first, where a later run
    // finds it and puts it back should this one end before the new one is in place.
    const QString aside = path_ + QLatin1String(kOldSuffix);
    const QByteArray asideName = QFile::encodeName(aside);
    if (::rename(to.constData(), asideName.constData()) != 0)
        return failed(target);
    KillPoint();
    if (::rename(from.constData(), to.constData()) != 0) {
        const QString reason = systemError();
        ::rename(asideName.constData(), to.constData());
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
        return false;
    }
    path_.clear();
    KillPoint();
    QDir(aside).removeRecursively();
    return true;
}

QStringList RemoveStaleWorkFolders(const QString& parentDir, const QString& purpose) {
    const QDir parent(parentDir);
    // ".<target>-<purpose>-<process ID>-XXXXXX", and "-old" after it for a target put aside.
    const QRegularExpression pattern(QStringLiteral("^\\.(.+)-%1-(\\d+)-[^-]{6}(-old)?$")
                                         .arg(QRegularExpression::escape(purpose)));
    QStringList removed;
    const QStringList names = parent.entryList(
        QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(2).toLongLong();
        if (pid == ::getpid())
            continue;
        const QString folder = parent.filePath(name);
        if (!processEnded(pid) && !lockAbandoned(folder))
            continue;
        // A swap cut off after the old target was put aside: the old target comes back.
        const QString target = parent.filePath(match.captured(1));
        if (match.hasCaptured(3) && !QFileInfo::exists(target) && !QFileInfo(target).isSymLink() &&
            QDir().rename(folder, target)) {
            removed.append(name);
            continue;
        }
        if (QDir(folder).removeRecursively())
            removed.append(name);
    }
    return removed;
}

} // namespace ruvitrax
