#include "gui/editors/deletion_history.h"

#include "gui/editors/editor_window.h"

#include "store/project_file.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QKeySequence>
#include <QListWidget>
#include <QShortcut>
#include <QWidget>

namespace ruvitrax {

namespace {

bool sameFolder(const QString& a, const QString& b) {
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

} // namespace

DeletionHistory::DeletionHistory(TEditorWindow* window, QListWidget* list)
    : QObject(window), window_(window), list_(list) {
    auto* shortcut = new QShortcut(QKeySequence::Undo, window);
    connect(shortcut, &QShortcut::activated, this, &DeletionHistory::undoLast);
}

bool DeletionHistory::run(const QString& name, const std::function<bool()>& deletion) {
    Step step{name, FolderUndoStep(ProjectDir())};
    const bool deleted = deletion();
    step.files.finish();
    // What a failed deletion wrote before it stopped can be taken back as well.
    if (!step.files.changedNothing())
        steps_.push_back(std::move(step));
    return deleted;
}

void DeletionHistory::undoLast() {
    if (steps_.empty() || !window_->browsing() || !window_->isVisible())
        return;
    const Step& step = steps_.back();
    // Another project was opened meanwhile: these deletions were of that one.
    if (!sameFolder(step.files.folder(), ProjectDir())) {
        steps_.clear();
        return;
    }
    QString error;
    if (!step.files.undo(&error)) {
        ShowMessage(
            QStringLiteral("The deletion of %1 cannot be undone: %2").arg(step.name, error));
        // The deletions before it lie behind the same later change.
        steps_.clear();
        return;
    }
    const QString name = step.name;
    steps_.pop_back();
    LoadProject(ProjectFile(), ProjectAccess::Edit);
    window_->FormShow();
    const QList<QListWidgetItem*> found = list_->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        list_->setCurrentItem(found.first());
}

} // namespace ruvitrax
