/*
 * Shows the line network of the last search as indented text. setResults stores only pointers to
 * the query window's data; showEvent sets the caption, fills the count list from the number of
 * found connections and empties the text, and the Start button merges the chosen number of
 * connections into a network and writes it out. Before setResults both the show handling and the
 * button do nothing.
 */
#include "gui/planner/connection_network_form.h"

#include "gui/planner/result_views.h"
#include "planner/found_connections.h"
#include "planner/line_net.h"
#include "planner/line_net_text.h"
#include "planner/result_view_names.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ruvitrax {

TfmConnectionNetwork::TfmConnectionNetwork(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmConnectionNetwork"));
    resize(784, 561);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbViewCount = new QComboBox(this);
    cbViewCount->setObjectName(QStringLiteral("cbViewCount"));
    btShowChart = new QPushButton(QStringLiteral("Start"), this);
    btShowChart->setObjectName(QStringLiteral("btShowChart"));
    connect(btShowChart, &QPushButton::clicked, this, &TfmConnectionNetwork::btShowChartClick);
    top->addWidget(cbViewCount);
    top->addWidget(btShowChart);
    top->addStretch();
    layout->addLayout(top);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Monospace hint keeps a fixed-width font where Courier New is missing, so the indentation
    // of the net text lines up.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    Memo1->setFont(font);
    layout->addWidget(Memo1, 1);
}

void TfmConnectionNetwork::setResults(const TSetting* setting,
                                      const std::vector<DetailConnectionItem>* found) {
    setting_ = setting;
    found_ = found;
}

void TfmConnectionNetwork::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring from minimized, are skipped so the
    // chosen count and the text survive.
    if (event->spontaneous() || !setting_ || !found_)
        return;
    SetResultViewCaption(this, *setting_, QStringLiteral("Verbindungs-Netzdiagramm"));
    FillViewCountList(cbViewCount, int(found_->size()));
    Memo1->clear();
}

void TfmConnectionNetwork::btShowChartClick() {
    if (!found_)
        return;
    // The count comes from the list's text; text that is not a number gives 0.
    const auto net = BuildLineNet(*found_, cbViewCount->currentText().toInt());
    // When no network is built the text is emptied rather than left from an earlier run.
    Memo1->setPlainText(net ? LineNetText(*net, ResultViewNamesFromProject(*found_)) : QString());
}

} // namespace ruvitrax
