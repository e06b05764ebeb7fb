#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// A hidden folder beside `target` (in the same parent, so on the same file system) in which a
// new version of `target` is made before it takes the target's place:
// ".<target name>-<purpose>-<process ID>-XXXXXX". While the process runs, the folder also holds
// a lock file with the process ID that the process keeps locked, so that a later run can tell
// the folders of a process that ended (killed, crashed) from those of one still at work.
// The folder is removed with the object unless it was released.
class WorkFolder {
public:
    WorkFolder(const QString& target, const QString& purpose);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString errorString() const { return error_; }

    // Puts the folder in the target's place. `replaceTarget`: a target that is there is
    // exchanged with the folder in one step where the file system can do so (else it is put
    // aside first, see RemoveStaleWorkFolders) and then removed; otherwise the target must be
    // missing or an empty folder, and a folder with anything in it is never touched.
    bool moveIntoPlace(const QString& target, bool replaceTarget, QString* error);

private:
    QString path_;
    QString error_;
    int lockFd_ = -1;
};

// The work folders of `purpose` in `parentDir`, for any target, whose process has ended:
// removed, and their names returned. When a target is missing and one of them is the old
// target that a swap had put aside (named "...-old"), it is put back instead of removed.
QStringList RemoveStaleWorkFolders(const QString& parentDir, const QString& purpose);

} // namespace ruvitrax
