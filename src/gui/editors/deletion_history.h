#pragma once

#include "store/folder_undo_step.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QListWidget;

namespace ruvitrax {

class TEditorWindow;

// The deletions of an editor window that Ctrl+Z takes back, last first, while the program runs.
// Each remembers the project files its deletion changed; taking it back writes them as they
// were and loads the project again, so the station or line returns with its stops, timetable
// cells, places and walks exactly. A deletion whose files changed again later is not taken back.
class DeletionHistory : public QObject {
    Q_OBJECT
public:
    // Ctrl+Z counts while the window is shown and browsing; after an undo the window is
    // shown afresh with the entry back and chosen in `list`.
    DeletionHistory(TEditorWindow* window, QListWidget* list);

    // Runs the deletion of `name` and remembers what it changed; its result is the deletion's.
    bool run(const QString& name, const std::function<bool()>& deletion);
    bool canUndo() const { return !steps_.empty(); }

public Q_SLOTS:
    void undoLast();

private:
    struct Step {
        QString name;
        FolderUndoStep files;
    };
    TEditorWindow* window_;
    QListWidget* list_;
    std::vector<Step> steps_;
};

} // namespace ruvitrax
