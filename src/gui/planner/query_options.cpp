/*
 * Builds the connection filter dialog and keeps its controls and a TSetting record in step in both
 * directions. Each click writes straight into the record that setting_ points to, which is either
 * the caller's record given by setSetting or ownSetting_. ViewSettings then pushes the whole
 * record back into the controls and enforces the dependent rules, such as clearing and hiding the
 * course option while lines may not repeat. The showing_ flag makes storeChecks return while
 * ViewSettings is filling the boxes. The two radio groups are tables of button and flag pairs that
 * ViewSettings walks to decide which button shows as checked.
 */
#include "gui/planner/query_options.h"

#include "store/project_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ruvitrax {

namespace {

using F = TFilterFlags;

// Sets the Qt object name from a Latin-1 literal and hands the same pointer back, so a control can
// be created, named and assigned in one expression.
template <class T> T* named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

TfmQueryOptions::TfmQueryOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmQueryOptions"));
    setWindowTitle(QStringLiteral("Filter für Verbindungen"));
    resize(635, 588);
    auto* layout = new QVBoxLayout(this);

    gbGeneralSettings =
        named(new QGroupBox(QStringLiteral("Allgemein"), this), "gbGeneralSettings");
    auto* general = new QVBoxLayout(gbGeneralSettings);
    auto check = [&](const char* name, const QString& caption) {
        auto* box = named(new QCheckBox(caption, gbGeneralSettings), name);
        general->addWidget(box);
        // Each general check box reports its click to storeChecks, which rereads every box at once
        // rather than only the clicked one.
        connect(box, &QCheckBox::clicked, this, [this] { storeChecks(); });
        return box;
    };
    cbMultipleTransferStationsVisit = check(
        "cbMultipleTransferStationsVisit",
        QStringLiteral("Verbindungen anzeigen bei denen Umsteige-Stationen mehrfach angefahren "
                       "werden"));
    cbMultiplePassStationsVisit = check(
        "cbMultiplePassStationsVisit",
        QStringLiteral("Verbindungen anzeigen bei denen Stationen mehrfach angefahren werden "));
    cbMultipleLinesVisit =
        check("cbMultipleLinesVisit",
              QStringLiteral("Verbindungen anzeigen bei denen gleiche Linien mehrfach vorkommen"));
    // This is a second clicked handler on the same box; Qt calls handlers in connection order, so
    // storeChecks has already stored the boxes and redisplayed when this one runs.
    connect(cbMultipleLinesVisit, &QCheckBox::clicked, this,
            &TfmQueryOptions::cbMultipleLinesVisitClick);
    cbMultipleCoursesVisit =
        check("cbMultipleCoursesVisit",
              QStringLiteral("Verbindungen anzeigen bei denen gleiche Kurse mehrfach vorkommen"));
    general->setAlignment(cbMultipleCoursesVisit, Qt::AlignLeft);
    // The 24-pixel left margin indents the course option under the line option it depends on;
    // ViewSettings shows it only while MultipleLinesVisit is set.
    cbMultipleCoursesVisit->setContentsMargins(24, 0, 0, 0);
    cbRedundantCoursesVisit = check("cbRedundantCoursesVisit",
                                    QStringLiteral("Verbindungen mit redundanten Kursen anzeigen"));
    // Hidden and disabled, so the user cannot change it; ViewSettings still sets its check from
    // RedundantCoursesVisit, and storeChecks does not write it back.
    cbRedundantCoursesVisit->hide();
    cbRedundantCoursesVisit->setEnabled(false);
    cbExactSearch = check("cbExactSearch", QStringLiteral("Exakte Suche"));
    lExactSearchNote = named(
        new QLabel(QStringLiteral("The exact search finds the fastest connections with 0, 1, 2, "
                                  "... changes; the search depth and the choices of this window "
                                  "do not apply to it."),
                   gbGeneralSettings),
        "lExactSearchNote");
    lExactSearchNote->setWordWrap(true);
    // Indented like the course option; ViewSettings shows the note only while the exact search is
    // on.
    lExactSearchNote->setContentsMargins(24, 0, 0, 0);
    general->addWidget(lExactSearchNote);
    layout->addWidget(gbGeneralSettings);

    gbSelfLineWay =
        named(new QGroupBox(QStringLiteral("Gleicher Linienverlauf + Gleiche Ankunftszeit"), this),
              "gbSelfLineWay");
    auto* lineWay = new QVBoxLayout(gbSelfLineWay);
    // Each radio button stands for one pair of flags written to SelfLineWaySelfStations and
    // SelfLineWayDifferentStations; the pair is kept in lineWayChoices_ so ViewSettings can find
    // the matching button, and a click writes both flags and redisplays, which hides or shows the
    // detail group.
    auto lineWayChoice = [&](const char* name, const QString& caption, F self, F different) {
        auto* button = named(new QRadioButton(caption, gbSelfLineWay), name);
        lineWay->addWidget(button);
        lineWayChoices_.push_back({button, self, different});
        connect(button, &QRadioButton::clicked, this, [this, self, different] {
            setting_->SelfLineWaySelfStations = self;
            setting_->SelfLineWayDifferentStations = different;
            ViewSettings();
        });
    };
    // rbAllAndAll is the only pair with ALL twice; while it is chosen ViewSettings hides the
    // detail group and unchecks all of its buttons.
    lineWayChoice("rbAllAndAll", QStringLiteral("Alle Verbindungen anzeigen"), F::ALL, F::ALL);
    lineWayChoice("rbDifferentAndAll",
                  QStringLiteral("Für alle Verbindungen mit gleichen Umsteigestationen je eine "
                                 "Verbindung für jede Abfahrtszeit anzeigen"),
                  F::DIFFERENT_DEPARTURE, F::ALL);
    lineWayChoice("rbDifferentAndDifferent",
                  QStringLiteral("Je eine Verbindung für jede Abfahrtszeit anzeigen"),
                  F::DIFFERENT_DEPARTURE, F::DIFFERENT_DEPARTURE);
    lineWayChoice("rbLastAndAll",
                  QStringLiteral("Für alle Verbindungen mit gleichen Umsteigestationen die "
                                 "jeweils späteste Verbindung anzeigen"),
                  F::LAST_DEPARTURE, F::ALL);
    lineWayChoice("rbLastAndLast", QStringLiteral("Späteste Verbindung anzeigen"),
                  F::LAST_DEPARTURE, F::LAST_DEPARTURE);
    layout->addWidget(gbSelfLineWay);

    gbDifferentStationsDetailOption =
        named(new QGroupBox(QStringLiteral("Auswahl bei mehreren gefundenen Verbindungen"), this),
              "gbDifferentStationsDetailOption");
    auto* detail = new QVBoxLayout(gbDifferentStationsDetailOption);
    // A detail click writes only SelfLineWayDetailOption and enables the minutes list just for
    // EASY_TRANSFER, without a full redisplay; the button is returned so the caller decides where
    // it goes in the layout.
    auto detailChoice = [&](const char* name, const QString& caption, F option) {
        auto* button = named(new QRadioButton(caption, gbDifferentStationsDetailOption), name);
        detailChoices_.push_back({button, option});
        connect(button, &QRadioButton::clicked, this, [this, option] {
            setting_->SelfLineWayDetailOption = option;
            cbDetailEasyTransferMinutes->setEnabled(option == F::EASY_TRANSFER);
        });
        return button;
    };
    // The easy-transfer button, the minutes list, the "Minuten" label and a stretch share one row,
    // so the choice reads as one sentence across it.
    auto* easyRow = new QHBoxLayout;
    easyRow->addWidget(detailChoice(
        "rbDetailEasyTransfer",
        QStringLiteral("Möglichst Verbindung mit Umsteigezeit von mindestens"), F::EASY_TRANSFER));
    cbDetailEasyTransferMinutes =
        named(new QComboBox(gbDifferentStationsDetailOption), "cbDetailEasyTransferMinutes");
    cbDetailEasyTransferMinutes->addItems(
        {"2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "60"});
    easyRow->addWidget(cbDetailEasyTransferMinutes);
    lDetailEasyTransfer =
        named(new QLabel(QStringLiteral("Minuten"), gbDifferentStationsDetailOption),
              "lDetailEasyTransfer");
    easyRow->addWidget(lDetailEasyTransfer);
    easyRow->addStretch();
    detail->addLayout(easyRow);
    // activated fires only on a choice by the user, not when ViewSettings sets the index; the
    // entry's text is the number itself, e.g. choosing "15" stores 15 minutes.
    connect(cbDetailEasyTransferMinutes, &QComboBox::activated, this, [this] {
        setting_->SelfLineWayEasyTransferMinutes =
            cbDetailEasyTransferMinutes->currentText().toInt();
    });
    // Object name, then caption and flag, for the six detail choices that each take a whole row.
    const std::pair<const char*, std::pair<const char*, F>> others[] = {
        {"rbDetailShortest",
         {"Verbindung mit kürzester Gesamtfahrzeit (ohne Umsteigezeit)", F::SHORTEST}},
        {"rbDetailLongest",
         {"Verbindung mit längster Gesamtfahrzeit (ohne Umsteigezeit)", F::LONGEST}},
        {"rbDetailDifferentDepartureFirst",
         {"Verbindung mit frühester Teilverbindung bei erster Teilverbindung mit "
          "unterschiedlicher Abfahrtszeit",
          F::FIRST_DEPARTURE}},
        {"rbDetailDifferentDepartureLast",
         {"Verbindung mit spätester Teilverbindung bei erster Teilverbindung mit "
          "unterschiedlicher Abfahrtszeit",
          F::LAST_DEPARTURE}},
        {"rbDetailDifferentArrivalFirst",
         {"Verbindung mit frühester Teilverbindung bei erster Teilverbindung mit "
          "unterschiedlicher Ankunftszeit",
          F::FIRST_ARRIVAL}},
        {"rbDetailDifferentArrivalLast",
         {"Verbindung mit spätester Teilverbindung bei erster Teilverbindung mit "
          "unterschiedlicher Ankunftszeit",
          F::LAST_ARRIVAL}},
    };
    for (const auto& [name, choice] : others)
        detail->addWidget(detailChoice(name, QString::fromUtf8(choice.first), choice.second));
    layout->addWidget(gbDifferentStationsDetailOption);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    btSetDefault =
        named(new QPushButton(QStringLiteral("Standard wiederherstellen"), this), "btSetDefault");
    connect(btSetDefault, &QPushButton::clicked, this, &TfmQueryOptions::btSetDefaultClick);
    btClose = named(new QPushButton(QStringLiteral("OK"), this), "btClose");
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btSetDefault);
    buttons->addStretch();
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    // setting_ still points at ownSetting_ here, so InitSettings fills the dialog's own record
    // before any setSetting call and the controls start from the defaults.
    btSetDefaultClick();
}

void TfmQueryOptions::setSetting(TSetting* setting) {
    // A null pointer falls back to ownSetting_, so setting_ is never null afterwards and every
    // handler may dereference it.
    setting_ = setting ? setting : &ownSetting_;
    ViewSettings();
}

void TfmQueryOptions::btSetDefaultClick() {
    // Overwrites the record setting_ points to, which is the caller's record after setSetting, so
    // the defaults reach it at once.
    InitSettings(*setting_);
    ViewSettings();
}

void TfmQueryOptions::storeChecks() {
    // Prevents writes while ViewSettings is filling the boxes, when some of them still hold the
    // previous state.
    if (showing_)
        return;
    setting_->MultipleTransferStationsVisit = cbMultipleTransferStationsVisit->isChecked();
    setting_->MultiplePassStationsVisit = cbMultiplePassStationsVisit->isChecked();
    setting_->MultipleLinesVisit = cbMultipleLinesVisit->isChecked();
    setting_->MultipleCoursesVisit = cbMultipleCoursesVisit->isChecked();
    // Only an actual change of the exact-search flag touches the project choices; if
    // LoadProjectChoices fails, the setting still changes but nothing is saved.
    if (setting_->ExactSearch != cbExactSearch->isChecked()) {
        // The project remembers which search it answers with.
        setting_->ExactSearch = cbExactSearch->isChecked();
        ProjectChoices choices;
        if (LoadProjectChoices(choices)) {
            choices.exactSearch = setting_->ExactSearch;
            SaveProjectChoices(choices);
        }
    }
    ViewSettings();
}

void TfmQueryOptions::cbMultipleLinesVisitClick() {
    // Unchecking the lines option also drops the course option, so checking lines again does not
    // bring the course option back checked.
    if (!cbMultipleLinesVisit->isChecked())
        setting_->MultipleCoursesVisit = false;
    ViewSettings();
}

void TfmQueryOptions::ViewSettings() {
    showing_ = true;
    TSetting& s = *setting_;
    // Enforced here too, so a record arriving through setSetting or InitSettings with courses set
    // but lines cleared is corrected before it is shown.
    if (!s.MultipleLinesVisit)
        s.MultipleCoursesVisit = false;
    cbMultipleTransferStationsVisit->setChecked(s.MultipleTransferStationsVisit);
    cbMultiplePassStationsVisit->setChecked(s.MultiplePassStationsVisit);
    cbMultipleLinesVisit->setChecked(s.MultipleLinesVisit);
    cbMultipleCoursesVisit->setChecked(s.MultipleCoursesVisit);
    cbMultipleCoursesVisit->setVisible(s.MultipleLinesVisit);
    cbRedundantCoursesVisit->setChecked(s.RedundantCoursesVisit);
    cbExactSearch->setChecked(s.ExactSearch);
    // The exact search keeps every fastest connection; the filters belong to the route search.
    for (QWidget* filter : std::initializer_list<QWidget*>{
             cbMultipleTransferStationsVisit, cbMultiplePassStationsVisit, cbMultipleLinesVisit,
             cbMultipleCoursesVisit, gbSelfLineWay, gbDifferentStationsDetailOption})
        filter->setEnabled(!s.ExactSearch);
    lExactSearchNote->setVisible(s.ExactSearch);

    // Radio buttons of a group exclude each other; to show "none", the exclusion pauses.
    bool allAndAll = false;
    for (const LineWayChoice& c : lineWayChoices_) {
        // Both flags must match; e.g. DIFFERENT_DEPARTURE with ALL checks only rbDifferentAndAll,
        // while a pair that no button stands for leaves every button unchecked.
        const bool chosen = c.selfStations == s.SelfLineWaySelfStations &&
                            c.differentStations == s.SelfLineWayDifferentStations;
        c.button->setAutoExclusive(false);
        c.button->setChecked(chosen);
        c.button->setAutoExclusive(true);
        // allAndAll becomes true only when the checked button is the ALL and ALL pair.
        allAndAll =
            allAndAll || (chosen && c.selfStations == F::ALL && c.differentStations == F::ALL);
    }
    gbDifferentStationsDetailOption->setVisible(!allAndAll);
    for (const DetailChoice& c : detailChoices_) {
        c.button->setAutoExclusive(false);
        // While the detail group is hidden all its buttons are unchecked, whatever option the
        // record holds.
        c.button->setChecked(!allAndAll && c.option == s.SelfLineWayDetailOption);
        c.button->setAutoExclusive(true);
    }
    cbDetailEasyTransferMinutes->setEnabled(s.SelfLineWayDetailOption == F::EASY_TRANSFER);
    // findText returns -1 for a value the list lacks, and setCurrentIndex(-1) leaves the list
    // without a current entry; e.g. 15 selects index 9, while 12 shows nothing. In every other
    // case the list keeps what it showed.
    if (!allAndAll && s.SelfLineWayDetailOption == F::EASY_TRANSFER) {
        const int index = cbDetailEasyTransferMinutes->findText(
            QString::number(s.SelfLineWayEasyTransferMinutes));
        cbDetailEasyTransferMinutes->setCurrentIndex(index);
    }
    // Cleared only at the end, so storeChecks stays inert for the whole refill.
    showing_ = false;
}

} // namespace ruvitrax
