#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace ruvitrax {

class TfmMain;

// Every window of the program, created once at start in a fixed order and kept until the
// program ends. Windows find each other here: the main window its editors, the editors the
// main window.
class WindowRegistry {
public:
    WindowRegistry();
    ~WindowRegistry(); // destroys the windows in the reverse order of their creation
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // Creates the windows and the data module in the start order.
    void createWindows();

    const QList<QWidget*>& windows() const { return windows_; }
    // The window of a class, by its name without namespace ("TfmMain"); null when none.
    QWidget* window(const QString& className) const;
    template <class T> T* find() const {
        for (QWidget* window : windows_)
            if (auto* found = qobject_cast<T*>(window))
                return found;
        return nullptr;
    }
    TfmMain* mainWindow() const;

private:
    template <class T> T* add(std::unique_ptr<T> window) {
        T* raw = window.get();
        windows_.append(raw);
        owned_.push_back(std::move(window));
        return raw;
    }

    std::vector<std::unique_ptr<QWidget>> owned_;
    QList<QWidget*> windows_;
};

} // namespace ruvitrax
