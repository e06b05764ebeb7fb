#pragma once

#include "linemap/line_map_model.h"

#include <map>
#include <vector>

namespace ruvitrax {

// Splits section `index` at (x, y): a new section from there to the old end is inserted right
// after it and the old one now ends there. Both pieces keep direction, chain and old numbers
// and are marked SC_SPLIT; the new piece has no moves.
void SplitLineStep(TLineSectionArray& sections, size_t index, int x, int y);

// Reverses a section: swaps its end points, turns its direction by 180 degrees and toggles
// SC_REVERSE.
void ReverseLineSection(TLineSection& section);

// A line's sections in their stored form, with where each loaded section went.
struct NormalisedSections {
    TLineSectionArray Sections;
    // For every old SectionID, the 1-based positions of the sections that came from it (a
    // split section has several).
    std::map<int, std::vector<int>> NewPositions;
};

// Brings freshly drawn sections into their stored form: sections are split where another
// section's end touches them inside, gathered into chains (each running end to start, broken
// at junctions of three or more ends, possibly closed into a ring) and numbered chain after
// chain; consecutive sections of a chain with one direction are merged.
NormalisedSections NormaliseLineSections(TLineSectionArray sections);

// The junction rows of normalised sections: every section end at a point where three or more
// ends meet, and the two ends that close a ring through the first section's start.
TLineConnectionArray ComputeLineJunctions(const TLineSectionArray& sections);

} // namespace ruvitrax
