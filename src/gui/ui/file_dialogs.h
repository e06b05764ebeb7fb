#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace ruvitrax {

// How a window asks for a file: a named object per dialog, so that the English text table
// reaches its filter by name like any control, and the window keeps the folder and file name
// for the next time.
class FileDialogSettings : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save, Folder };
    FileDialogSettings(QObject* parent, const QString& name, Mode mode);

    Mode mode;
    // "Description|pattern" pairs separated by "|", e.g. "Ruvitrax Project (*.ppr)|*.PPR".
    QString filter;
    QString defaultExt; // without the dot; added to a typed name that has no extension
    QString initialDir;
    QString fileName; // for Folder: the folder
    QString title;    // the dialog's caption; empty for the platform's own
    // The filter (in Qt's form) chosen last; the dialog opens with it.
    QString selectedFilter;
    // A save dialog whose name takes the extension of the filter the user chooses.
    bool extensionFollowsFilter = false;

    // The filter as Qt's file dialogs write it: "Ruvitrax Project (*.ppr)".
    QString qtFilter() const;
    // `path` with the default extension when it has none.
    QString withDefaultExt(const QString& path) const;
};

// The file name with the extension of the filter's first pattern ("PNG (*.png)" gives .png);
// unchanged when the filter names no single extension.
QString fileNameForFilter(const QString& fileName, const QString& qtFilter);
// The filter of a Qt filter list ("A (*.a);;B (*.b)") whose patterns hold the file's extension;
// empty when none does.
QString filterForFileName(const QString& qtFilters, const QString& fileName);

// "Text file|*.txt|All|*.*" becomes "Text file (*.txt);;All (*.*)"; a description that already
// names its pattern in parentheses stays as it is.
QString qtFileFilter(const QString& filter);

// Asks the user for a file; returns an empty text when they cancel. Tests install a chooser
// that answers without a person.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString choose(QWidget* parent, const FileDialogSettings& dialog) = 0;
};

// Asks through the installed chooser (without one, Qt's file dialog) and remembers the
// chosen file name in `dialog`.
QString chooseFile(QWidget* parent, FileDialogSettings& dialog);
void setFileChooser(FileChooser* chooser);

class ScopedFileChooser {
public:
    explicit ScopedFileChooser(FileChooser* chooser);
    ~ScopedFileChooser();
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
    FileChooser* previous_;
};

} // namespace ruvitrax
