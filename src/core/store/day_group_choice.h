#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ruvitrax {

// A day group as a user names it outside the windows: by its short name (`Group`, "Mo-Fr") or
// by its text (`Text`, "Working days").
struct DayGroupChoice {
    int id = -1;
    QString group;
    QString text;
};

// The day group named so; a short name wins over another group's text. None when no group fits.
std::optional<DayGroupChoice> FindDayGroup(const QString& nameOrText);

// Every day group as "name (text)", the group that starts earliest in the week first: what a
// message lists when a day is not known.
QStringList DayGroupChoiceTexts();

} // namespace ruvitrax
