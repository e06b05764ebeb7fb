#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace ruvitrax {

// What one editing step changed among the files of the project folder, kept so that the step
// can be taken back in the same session. A deletion reaches into many tables and timetables
// at once; putting their files back as they were restores all of it exactly, whatever the
// cascade touched.
class FolderUndoStep {
public:
    // Reads the folder's files (not those of its subfolders) before the step.
    explicit FolderUndoStep(const QString& folder);

    // After the step: keeps only the files it changed, made or removed.
    void finish();
    bool changedNothing() const { return before_.empty() && made_.empty(); }
    // The names of the files the step changed, made or removed, sorted.
    QStringList changedFiles() const;

    const QString& folder() const { return folder_; }

    // Writes back every changed or removed file as it was and removes those the step made.
    // Refused, changing nothing, when one of those files changed again since the step: taking
    // the step back would lose that later work. False, with the reason, when a file cannot be
    // written or removed; the files already put back stay put back.
    bool undo(QString* error = nullptr) const;

private:
    QString folder_;
    std::map<QString, QByteArray> before_; // by file name
    std::set<QString> made_;
    std::map<QString, QByteArray> leftAs_; // a hash of each file as the step left it; empty: gone
};

} // namespace ruvitrax
