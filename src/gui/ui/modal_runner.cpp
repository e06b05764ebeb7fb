/*
 * Keeps one process-wide runner pointer that runModal checks before falling back to QDialog::exec.
 * The scoped guard restores the previous pointer when it ends, so guards can nest.
 */
#include "gui/ui/modal_runner.h"

#include <QDialog>

namespace ruvitrax {

namespace {
ModalRunner* installedRunner = nullptr;
}

int runModal(QDialog& dialog) {
    if (installedRunner)
        return installedRunner->run(dialog);
    return dialog.exec();
}

void setModalRunner(ModalRunner* runner) {
    installedRunner = runner;
}

ScopedModalRunner::ScopedModalRunner(ModalRunner* runner) : previous_(installedRunner) {
    installedRunner = runner;
}

ScopedModalRunner::~ScopedModalRunner() {
    installedRunner = previous_;
}

} // namespace ruvitrax
