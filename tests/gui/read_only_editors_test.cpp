/*
 * Checks that each project editor switches to browsing when a file it writes or numbers rows from
 * cannot be read, and edits again once the project reads well. The editors table gives each window
 * a factory, the controls that start or make a change, and the project files it depends on; both
 * tests walk this table. For each window and file, a damaged copy of the sample project is made
 * and the window is shown. Every change control must then be disabled, a notice must name the
 * file, and closing must leave the sample unchanged.
 */
#include "gui/editors/edit_lines.h"
#include "gui/editors/edit_linestations.h"
#include "gui/editors/edit_project.h"
#include "gui/editors/edit_stations.h"
#include "gui/linemap/edit_line_network_plans.h"
#include "gui/timetable/edit_timetable.h"
#include "util/messages.h"

#include "editor_test_support.h"
#include "test_support.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ruvitrax {
namespace {

// One row of the table: a name for trace output, a factory for a fresh window, and two name lists.
struct Editor {
    const char* name;
    std::function<std::unique_ptr<TEditorWindow>()> make;
    QStringList changers; // what starts or makes a change
    QStringList files;    // what the window writes or numbers rows from
};

// Each list is one string split at every single space, so a name must not contain spaces and the
// list must not hold doubled spaces.
template <class Window> Editor editor(const char* name, const char* changers, const char* files) {
    return {name, [] { return std::make_unique<Window>(); },
            QString::fromLatin1(changers).split(u' '), QString::fromLatin1(files).split(u' ')};
}

// The rows are built afresh on each call, and each factory makes a new window every time it runs.
std::vector<Editor> editors() {
    return {
        editor<TfmEditStations>(
            "stations", "btNewStation btStationEdit btStationDelete",
            "stations.ptf newstations.ptf line_stations.ptf line_connections.ptf"),
        editor<TfmEditLines>("lines", "btNewLine btLineEdit btLineDelete",
                             "lines.ptf line_stations.ptf line_connections.ptf line_graphic.ptf"),
        editor<TfmEditLineStations>(
            "line stations", "btStationEdit",
            "stations.ptf newstations.ptf line_stations.ptf line_connections.ptf"),
        editor<TfmEditProject>("project options", "pcRubrik btSave btCancel",
                               "SampleTown.ppr prefs.ptf daygroups.ptf line_connections.ptf"),
        editor<TfmEditTimeTable>("timetables", "btTimeTableEdit",
                                 "line_stations.ptf line_connections.ptf intervals.ptf"),
        editor<TfmEditLineNetworkPlans>(
            "line maps", "btNewLineMap btLineMapEdit btLineMapDelete bbLineMapWork",
            "line_maps.ptf line_map_prefs.ptf line_map_lines.ptf line_map_line_sections.ptf "
            "line_map_line_intersections.ptf line_map_line_text_visible.ptf "
            "line_map_line_text_color.ptf line_map_line_text_offset.ptf"),
    };
}

class ReadOnlyEditors : public test::ProjectFolderTest {
protected:
    RecordingMessageSink messages;
    ScopedMessageSink guard{&messages};
};

} // namespace

TEST_F(ReadOnlyEditors, AWindowOnlyShowsWhileAFileItWritesCouldNotBeRead) {
    for (const Editor& editor : editors()) {
        for (const QString& file : editor.files) {
            SCOPED_TRACE(std::string(editor.name) + " with " + file.toStdString());
            // The project state is reset before each damaged copy, so no earlier project carries
            // over.
            test::resetProjectState();
            test::DamagedSampleCopy sample(file);
            const std::unique_ptr<TEditorWindow> window = editor.make();
            test::showActive(window.get());
            for (const QString& name : editor.changers) {
                auto* control = window->findChild<QWidget*>(name);
                ASSERT_TRUE(control) << name.toStdString();
                EXPECT_FALSE(control->isEnabled()) << name.toStdString();
                // A window may also hide what it cannot do; a shown control is clicked anyway.
                if (control->isVisible())
                    test::clickOn(control);
            }
            auto* notice = window->findChild<QLabel*>("lReadOnly");
            ASSERT_TRUE(notice);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_TRUE(notice->text().contains(file)) << notice->text().toStdString();
            EXPECT_TRUE(window->browsing());
            window->close();
            // Neither clicking the disabled controls nor closing may have written to the sample.
            EXPECT_TRUE(sample.unchanged());
        }
    }
}

TEST_F(ReadOnlyEditors, OnceTheProjectReadsWellTheWindowEditsAgainAsBefore) {
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.name);
        test::resetProjectState();
        const std::unique_ptr<TEditorWindow> window = editor.make();
        // Reads whether each change control is enabled, in table order, looking each one up by
        // name.
        const auto enabledChangers = [&] {
            QList<bool> enabled;
            for (const QString& name : editor.changers)
                enabled.append(window->findChild<QWidget*>(name)->isEnabled());
            return enabled;
        };
        QList<bool> before;
        {
            test::DamagedSampleCopy intact{QString()};
            test::showActive(window.get());
            before = enabledChangers();
            window->hide();
        }
        {
            // Damaging only the first file listed must already turn every change control off.
            test::DamagedSampleCopy damaged(editor.files.first());
            test::showActive(window.get());
            EXPECT_EQ(enabledChangers(), QList<bool>(before.size(), false));
            window->hide();
        }
        test::DamagedSampleCopy intact{QString()};
        test::showActive(window.get());
        // After an intact copy the same window returns to the state first seen: controls as
        // before, notice hidden, and no reason given.
        EXPECT_EQ(enabledChangers(), before);
        EXPECT_FALSE(window->findChild<QLabel*>("lReadOnly")->isVisible());
        EXPECT_TRUE(window->readOnlyBecause().isEmpty());
        window->hide();
    }
}

} // namespace ruvitrax
