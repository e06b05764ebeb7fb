/*
 * Normalises a line's sections and finds where their ends meet. NormaliseLineSections splits any
 * section that another section's end touches partway along. It then reorders the sections into
 * chains that run end to start, each with its own group number, records where each old section's
 * pieces now stand, and merges neighbouring pieces that continue straight on. ComputeLineJunctions
 * reads such an array and lists, by 1-based section position, each point where three or more ends
 * meet, plus a ring that closes from the last section back to the first.
 */
#include "linemap/line_sections.h"

#include "linemap/map_geometry.h"

#include <algorithm>

namespace ruvitrax {

namespace {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

Point startOf(const TLineSection& s) {
    return {s.StartX, s.StartY};
}
Point endOf(const TLineSection& s) {
    return {s.EndX, s.EndY};
}

bool insideExclusive(const TLineSection& s, Point p) {
    return PointOnSection(s.StartX, s.StartY, s.EndX, s.EndY, p.x, p.y, false);
}

// Whether a section other than `a` and `b` has an end at p.
bool thirdEndAt(const TLineSectionArray& sections, size_t a, size_t b, Point p) {
    for (size_t i = 0; i < sections.size(); ++i)
        if (i != a && i != b && (startOf(sections[i]) == p || endOf(sections[i]) == p))
            return true;
    return false;
}

void moveSection(TLineSectionArray& sections, size_t from, size_t to) {
    TLineSection moved = sections[from];
    sections.erase(sections.begin() + std::ptrdiff_t(from));
    sections.insert(sections.begin() + std::ptrdiff_t(to), moved);
}

// Each split inserts the far piece right after i, so a later j moves one place down and is bumped
// to keep naming the same section. The shortened i is then tested against j's other end, and the
// new piece gets its own turn in the outer loop.
void splitAtTouchPoints(TLineSectionArray& sections) {
    for (size_t i = 0; i < sections.size(); ++i) {
        for (size_t j = 0; j < sections.size(); ++j) {
            if (i == j)
                continue;
            for (const bool atEnd : {false, true}) {
                const Point p = atEnd ? endOf(sections[j]) : startOf(sections[j]);
                if (!insideExclusive(sections[i], p))
                    continue;
                SplitLineStep(sections, i, p.x, p.y);
                if (j > i)
                    ++j;
            }
        }
    }
}

// Grows the chain [first, last] at its end; returns the new last member.
size_t growAtEnd(TLineSectionArray& sections, size_t first, size_t last, int group) {
    bool grown = true;
    while (grown) {
        grown = false;
        const Point p = endOf(sections[last]);
        if (p == startOf(sections[first]))
            return last; // a ring
        // Only sections after `last` are still unchained. One that ends at p is turned round so
        // that it starts there. A point where a third section also has an end is a branch, and it
        // closes the chain.
        for (size_t q = last + 1; q < sections.size(); ++q) {
            if (endOf(sections[q]) == p)
                ReverseLineSection(sections[q]);
            if (startOf(sections[q]) != p)
                continue;
            if (thirdEndAt(sections, last, q, p))
                return last;
            sections[q].Group = group;
            // Moving the joining section right after `last` keeps every chain a contiguous run of
            // the array.
            moveSection(sections, q, last + 1);
            ++last;
            grown = true;
            break;
        }
    }
    return last;
}

// Grows the chain at its first start; returns the new last member (the first stays at
// `first`, sections joining there push the others back).
size_t growAtStart(TLineSectionArray& sections, size_t first, size_t last, int group) {
    bool grown = true;
    while (grown) {
        grown = false;
        const Point p = startOf(sections[first]);
        if (p == endOf(sections[last]))
            return last;
        // Mirror of growAtEnd: a joining section must end at the chain's first start. It is moved
        // to `first`, which shifts the chain one place right, hence the ++last.
        for (size_t q = last + 1; q < sections.size(); ++q) {
            if (startOf(sections[q]) == p)
                ReverseLineSection(sections[q]);
            if (endOf(sections[q]) != p)
                continue;
            if (thirdEndAt(sections, first, q, p))
                return last;
            sections[q].Group = group;
            moveSection(sections, q, first);
            ++last;
            grown = true;
            break;
        }
    }
    return last;
}

// Groups are numbered from 1 in array order. Each chain is grown forward, then backward from its
// start unless it closed into a ring, and the next chain begins after its last member.
void buildChains(TLineSectionArray& sections) {
    int group = 1;
    for (size_t k = 0; k < sections.size(); ++group) {
        const size_t first = k;
        sections[first].Group = group;
        size_t last = growAtEnd(sections, first, first, group);
        if (endOf(sections[last]) != startOf(sections[first]))
            last = growAtStart(sections, first, last, group);
        k = last + 1;
    }
}

// Joins neighbours of one group that meet end to start with the same Degree. k stays put after a
// merge, so a run of three or more collapses into one. The result keeps a's start and takes b's
// end, OldGroupID and change bits, plus SC_MODIFY.
void mergeStraightRuns(NormalisedSections& result) {
    TLineSectionArray& s = result.Sections;
    size_t k = 0;
    while (k + 1 < s.size()) {
        TLineSection& a = s[k];
        const TLineSection& b = s[k + 1];
        if (a.Group != b.Group || a.Degree != b.Degree || endOf(a) != startOf(b)) {
            ++k;
            continue;
        }
        a.EndX = b.EndX;
        a.EndY = b.EndY;
        a.OldGroupID = b.OldGroupID;
        a.Changes = b.Changes | sectionChangeBit(SC_MODIFY);
        // Example: merging positions 3 and 4 (k = 2) turns 4 into 3 and 5 into 4, so the entries
        // that named b now name the merged section.
        s.erase(s.begin() + std::ptrdiff_t(k + 1));
        // Positions are 1-based: the removed section was at k + 2.
        for (auto& [old, positions] : result.NewPositions)
            for (int& position : positions)
                if (position > int(k) + 1)
                    --position;
    }
}

} // namespace

// Example: (0,0)-(10,0) cut at (4,0) becomes (0,0)-(4,0) followed by (4,0)-(10,0). The second
// piece has its move offsets cleared, and both pieces carry SC_SPLIT.
void SplitLineStep(TLineSectionArray& sections, size_t index, int x, int y) {
    TLineSection piece = sections[index];
    piece.StartX = x;
    piece.StartY = y;
    piece.MoveX = 0;
    piece.MoveY = 0;
    sections[index].EndX = x;
    sections[index].EndY = y;
    sections[index].Changes |= sectionChangeBit(SC_SPLIT);
    piece.Changes |= sectionChangeBit(SC_SPLIT);
    sections.insert(sections.begin() + std::ptrdiff_t(index + 1), piece);
}

// A negative Degree is left as is; others turn half a circle, e.g. 90 to 270 and 270 to 90. The
// SC_REVERSE bit toggles, so reversing twice restores the change bits.
void ReverseLineSection(TLineSection& section) {
    std::swap(section.StartX, section.EndX);
    std::swap(section.StartY, section.EndY);
    if (section.Degree >= 0)
        section.Degree = (section.Degree + 180) % 360;
    section.Changes ^= sectionChangeBit(SC_REVERSE);
}

NormalisedSections NormaliseLineSections(TLineSectionArray sections) {
    NormalisedSections result;
    splitAtTouchPoints(sections);
    buildChains(sections);
    // Positions are 1-based and taken after chaining but before merging. A split section gets one
    // entry per piece, and sections with OldSectionID below 1 get none.
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].OldSectionID >= 1)
            result.NewPositions[sections[i].OldSectionID].push_back(int(i) + 1);
    result.Sections = std::move(sections);
    mergeStraightRuns(result);
    return result;
}

TLineConnectionArray ComputeLineJunctions(const TLineSectionArray& sections) {
    struct End {
        size_t section;
        bool ending;
    };
    const size_t n = sections.size();
    std::vector<bool> consumed(2 * n, false);
    // Each section owns two end slots: 2*i for its start and 2*i+1 for its end. An end is consumed
    // once gathered, so each meeting point is reported once, from its lowest section.
    auto slot = [](const End& e) { return 2 * e.section + (e.ending ? 1 : 0); };
    auto pointOf = [&](const End& e) {
        return e.ending ? endOf(sections[e.section]) : startOf(sections[e.section]);
    };
    auto row = [&](const End& e) {
        const TLineSection& s = sections[e.section];
        const Point p = pointOf(e);
        return TLineConnection{int(e.section) + 1, s.Group, e.ending, p.x, p.y, 0};
    };

    TLineConnectionArray junctions;
    for (size_t i = 0; i < n; ++i) {
        for (const bool ending : {false, true}) {
            const End own{i, ending};
            if (consumed[slot(own)])
                continue;
            consumed[slot(own)] = true;
            const Point p = pointOf(own);
            std::vector<End> found;
            auto consider = [&](const End& e) {
                if (!consumed[slot(e)] && pointOf(e) == p) {
                    consumed[slot(e)] = true;
                    found.push_back(e);
                }
            };
            // Ends of earlier sections at p were already consumed when those sections gathered
            // theirs. Only this section's own end and the later sections are left to check.
            if (!ending)
                consider(End{i, true});
            for (size_t j = i + 1; j < n; ++j) {
                consider(End{j, false});
                consider(End{j, true});
            }
            // Two ends meeting are a plain continuation and give no row. The exception is the
            // first section's start meeting the last section's end, which closes a ring.
            if (found.size() >= 2) {
                junctions.push_back(row(own));
                for (const End& e : found)
                    junctions.push_back(row(e));
            } else if (i == 0 && !ending && found.size() == 1 && n > 1 &&
                       found[0].section == n - 1 && found[0].ending) {
                junctions.push_back(row(own));
                junctions.push_back(row(found[0]));
            }
        }
    }
    return junctions;
}

} // namespace ruvitrax
