/*
 * Keeps the project's choices in a one-row table file of the project folder, with the same field
 * list for loading and saving. A missing file means the defaults. Saving reads the file first and
 * gives up when it cannot, so a file that exists but cannot be read is never overwritten.
 */
#include "store/project_choices.h"

#include "store/project_paths.h"
#include "store/ptf_table_io.h"

#include <QFileInfo>

namespace ruvitrax {

namespace {

QString choicesPath() {
    return projectFilePath(QStringLiteral("project_choices.ptf"));
}

void defineChoices(Table& table) {
    table.addFieldDef(QStringLiteral("ExactSearch"), FieldType::Boolean);
    table.createEmpty();
}

} // namespace

bool LoadProjectChoices(ProjectChoices& choices) {
    choices = ProjectChoices();
    const QString path = choicesPath();
    if (!QFileInfo(path).isFile())
        return true;
    Table table(QStringLiteral("cdsProjectChoices"));
    defineChoices(table);
    if (!LoadPtfIntoTable(path, table))
        return false;
    table.open();
    table.first();
    if (!table.eof())
        choices.exactSearch = table.fieldByName("ExactSearch").asBoolean();
    return true;
}

// Without an open project the path is empty, so nothing is read or written and the result is
// false.
bool SaveProjectChoices(const ProjectChoices& choices) {
    ProjectChoices stored;
    if (choicesPath().isEmpty() || !LoadProjectChoices(stored))
        return false;
    Table table(QStringLiteral("cdsProjectChoices"));
    defineChoices(table);
    table.open();
    table.appendValues({FieldValue(choices.exactSearch)});
    return SavePtfTable(choicesPath(), table);
}

} // namespace ruvitrax
