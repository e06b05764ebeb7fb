/*
 * Builds a modal notice telling the user that a new project must be saved before data is entered.
 * It holds a read-only text box and an OK button that accepts the dialog. Whoever runs it just
 * waits for OK or close.
 */
#include "gui/app/first_save_dlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruvitrax {

TDlgFirstSave::TDlgFirstSave(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DlgFirstSave"));
    setWindowTitle(QStringLiteral("Hinweis"));

    mInfo = new QPlainTextEdit(this);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    mInfo->setReadOnly(true);
    mInfo->setFrameShape(QFrame::Box);
    // The text is kept as separate lines joined with newlines, so the empty QString becomes a
    // blank line between the two paragraphs.
    mInfo->setPlainText(QStringList{
        QStringLiteral("Bevor Sie mit den Eingaben für das neue Projekt"),
        QStringLiteral("beginnen können, muß dieses zunächst gespeichert"),
        QStringLiteral("werden. "),
        QString(),
        QStringLiteral("Wählen Sie im nachfolgenden Dialog ein möglichst "),
        QStringLiteral("leeres Verzeichnis"),
        QStringLiteral("aus und vergeben Sie einen Dateinamen."),
    }
                            .join(QLatin1Char('\n')));

    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mInfo);
    layout->addWidget(bbOK, 0, Qt::AlignHCenter);
    resize(360, 220);
}

} // namespace ruvitrax
