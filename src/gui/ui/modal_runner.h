#pragma once

class QDialog;

namespace ruvitrax {

// Every modal window is shown through here, so that tests can answer a dialog (press OK,
// fill a field) instead of a person.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int run(QDialog& dialog) = 0;
};

// Shows `dialog` through the installed runner; without one, QDialog::exec().
int runModal(QDialog& dialog);
void setModalRunner(ModalRunner* runner);

// Installs a runner for the lifetime of the guard, then restores the previous one.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner* runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner* previous_;
};

} // namespace ruvitrax
