#pragma once

namespace ruvitrax {

// Choices a project keeps for itself beside the tables every project has, in the optional table
// file project_choices.ptf of the project folder: a project without it has the defaults.
struct ProjectChoices {
    // The query window starts with the exact search ticked, and `ruvitrax query` uses it unless
    // asked for the other: imported timetables are too large for the default search.
    bool exactSearch = false;
};

// The open project's choices; the defaults when it has no file of them. False when the file is
// there but cannot be read (then `choices` keeps the defaults, and nothing writes the file).
bool LoadProjectChoices(ProjectChoices& choices);

// Writes the open project's choices; false when the write failed or the file there is unreadable.
bool SaveProjectChoices(const ProjectChoices& choices);

} // namespace ruvitrax
