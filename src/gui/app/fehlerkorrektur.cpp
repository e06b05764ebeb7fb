/*
 * Shows a help page from the program folder and offers a button that runs the project file repair.
 * The constructor builds the browser and the button. Each showEvent loads the page, or a notice
 * naming the absent path, before the dialog appears. Button1Click calls RepairProjectFiles only
 * once a project file is set.
 */
#include "gui/app/fehlerkorrektur.h"

#include "store/project_paths.h"
#include "store/project_repair.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ruvitrax {

TfmFehlerkorrektur::TfmFehlerkorrektur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmFehlerkorrektur"));
    setWindowTitle(QStringLiteral("fmFehlerkorrektur"));
    // The page is plain HTML of the viewer; a text browser shows it without a web engine.
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Clicked links are not followed, so the page cannot move the browser elsewhere.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setMinimumSize(560, 360);
    Button1 = new QPushButton(QStringLiteral("Projektdateien aktualisieren "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfmFehlerkorrektur::Button1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(buttons);
    resize(764, 541);
}

// The page is loaded on every show, not only the first, so a page replaced on disk while the
// program runs is picked up.
void TfmFehlerkorrektur::showEvent(QShowEvent* event) {
    const QString page = ProgramDir() + QStringLiteral("RuvitraxView/projektfiles_update.htm");
    if (QFileInfo::exists(page))
        WebBrowser1->setSource(QUrl::fromLocalFile(page));
    else
        WebBrowser1->setPlainText(QStringLiteral("The explanation page %1 is missing.").arg(page));
    QDialog::showEvent(event);
}

void TfmFehlerkorrektur::Button1Click() {
    if (ProjectFile().isEmpty()) {
        ShowMessage(QStringLiteral("No project loaded"));
        return;
    }
    RepairProjectFiles();
}

} // namespace ruvitrax
