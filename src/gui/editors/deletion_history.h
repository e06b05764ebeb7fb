#pragma once

#include "store/folder_undo_step.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace ruvitrax {

// The deletions of an editor window that Ctrl+Z takes back, last first, while the program runs.
// Each remembers the project files its deletion changed; taking it back writes them as they
// were and loads the project again, so the station or line returns with its stops, timetable
// cells, places and walks exactly. A deletion whose files changed again later is not taken back.
class DeletionHistory : public QObject {
    Q_OBJECT
public:
    // `mayUndo` says whether the window takes Ctrl+Z now (browsing, not editing a field).
    DeletionHistory(QWidget* window, std::function<bool()> mayUndo);

    // Runs the deletion of `name` and remembers what it changed; its result is the deletion's.
    bool run(const QString& name, const std::function<bool()>& deletion);
    bool canUndo() const { return !steps_.empty(); }

public Q_SLOTS:
    void undoLast();

Q_SIGNALS:
    // The project was loaded again with the entry back.
    void undone(const QString& name);

private:
    struct Step {
        QString name;
        FolderUndoStep files;
    };
    QWidget* window_;
    std::function<bool()> mayUndo_;
    std::vector<Step> steps_;
};

} // namespace ruvitrax
