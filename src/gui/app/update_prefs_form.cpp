/*
 * Builds the update-preferences dialog, whose German texts and object names are set in the
 * constructor; object names are what the English-text table matches controls by. FormShow loads
 * the stored choices before the dialog is shown, and autoSearch and searchInterval read them back
 * after it closes. OK accepts and Cancel rejects, while the check-now button only emits a signal
 * and leaves the dialog open.
 */
#include "gui/app/update_prefs_form.h"

#include "gui/ui/radio_group.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruvitrax {

TfmUpdatePrefs::TfmUpdatePrefs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUpdatePrefs"));
    setWindowTitle(QStringLiteral("Update-Optionen"));

    cbAutoSearch = new QCheckBox(QStringLiteral("Automatisch nach Updates suchen"), this);
    cbAutoSearch->setObjectName(QStringLiteral("cbAutoSearch"));
    rgAutoSearch = new RadioGroup(this);
    rgAutoSearch->setObjectName(QStringLiteral("rgAutoSearch"));
    // The item order fixes the index meaning, so index 0, 1 and 2 are the stored UI values at
    // every start, daily and weekly.
    rgAutoSearch->setItems({QStringLiteral("Bei Programm-Start"), QStringLiteral("Täglich"),
                            QStringLiteral("Wöchentlich")});
    bbUpdateCheckNow = new QPushButton(QStringLiteral("   Jetzt nach Updates suchen"), this);
    bbUpdateCheckNow->setObjectName(QStringLiteral("bbUpdateCheckNow"));
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    // As default button, OK is triggered by Enter.
    bbOK->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));

    // Forwarded as a signal so whoever holds the dialog runs the search; the dialog's result is
    // unaffected.
    connect(bbUpdateCheckNow, &QPushButton::clicked, this,
            &TfmUpdatePrefs::updateCheckNowRequested);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbAutoSearch);
    layout->addWidget(rgAutoSearch);
    layout->addWidget(bbUpdateCheckNow);
    layout->addLayout(buttons);
}

void TfmUpdatePrefs::FormShow(bool AU, int UI) {
    cbAutoSearch->setChecked(AU);
    rgAutoSearch->setItemIndex(UI);
}

bool TfmUpdatePrefs::autoSearch() const {
    return cbAutoSearch->isChecked();
}

int TfmUpdatePrefs::searchInterval() const {
    return rgAutoSearch->itemIndex();
}

} // namespace ruvitrax
