#pragma once

#include "gui/ui/file_dialogs.h"
#include "gui/ui/modal_runner.h"
#include "gui/ui/url_opener.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <ostream>

class QDialog;

// Readable failure output for Qt's text types.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(QChar c, std::ostream* out) {
    if (c.isNull())
        *out << "(dropped)";
    else
        *out << '\'' << QString(c).toStdString() << '\'';
}

namespace ruvitrax::test {

// Answers every modal window: records its class, lets the test act on it, returns a result.
class ScriptedModalRunner : public ModalRunner {
public:
    ScriptedModalRunner() : guard_(this) {}
    int run(QDialog& dialog) override;

    QStringList shown;
    int result = 1; // QDialog::Accepted
    std::function<void(QDialog&)> onShow;

private:
    ScopedModalRunner guard_;
};

// Hands out the queued paths, one per question; an empty text (or an empty queue) cancels.
class ScriptedFileChooser : public FileChooser {
public:
    ScriptedFileChooser() : guard_(this) {}
    QString choose(QWidget* parent, const FileDialogSettings& dialog) override;

    QStringList answers;
    QStringList filtersSeen;

private:
    ScopedFileChooser guard_;
};

class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(bool succeeds = true) : succeeds_(succeeds), guard_(this) {}
    bool open(const QUrl& url) override {
        opened.append(url);
        return succeeds_;
    }
    QList<QUrl> opened;

private:
    bool succeeds_;
    ScopedUrlOpener guard_;
};

// The program's settings, emptied: a first start.
void clearProgramSettings();
// Sets one value of the program's settings.
void setProgramSetting(const QString& key, const QVariant& value);

// Where the tests keep the program's settings; set by the test program's main.
QString& testSettingsDir();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// The folder the program runs from in the build tree, with the default files beside it.
QString programDir();

} // namespace ruvitrax::test
