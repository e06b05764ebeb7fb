#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace ruvitrax {

// Geometry of a map drawn for publishing: where names may stand, what they must not cover,
// and bends drawn round.

// What a name must keep clear of: boxes (marks, other names, labels) and lines of a width.
// Boxes and strokes are filed in a grid of square cells, so that a test looks only at what lies
// near the box: a map of thousands of stations is laid out in time.
class LabelObstacles {
public:
    explicit LabelObstacles(QRectF bounds);
    void addBox(const QRectF& box);
    void addStroke(const QLineF& line, double width);
    // Whether the box leaves the bounds or touches a box or a stroke.
    bool hits(const QRectF& box) const;
    // How badly: the area covered, counting what lies outside the bounds.
    double cost(const QRectF& box) const;

private:
    struct Stroke {
        QLineF line;
        double halfWidth;
    };
    // The cells a rectangle covers (clamped to the grid, so that what lies outside the bounds
    // is filed at the border), and the boxes and strokes filed in the cells the box covers,
    // each once.
    void cellRange(const QRectF& area, int& left, int& top, int& right, int& bottom) const;
    template <typename Visit> void near(const QRectF& box, Visit visit) const;

    QRectF bounds_;
    double cellSize_ = 64;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<QRectF> boxes_;
    std::vector<Stroke> strokes_;
    std::vector<std::vector<int>> cells_; // box i as i, stroke j as -1 - j
    mutable std::vector<unsigned> boxSeen_;
    mutable std::vector<unsigned> strokeSeen_;
    mutable unsigned visit_ = 0;
};

// Whether a line of the half width passes through the box.
bool StrokeHitsBox(const QLineF& line, double halfWidth, const QRectF& box);

// The places a name of `size` may take around a mark (its box; `round` for a circle), `gap`
// away from it: the eight positions around it, those across the lines through the mark first
// (their directions in `lineDegrees`, 0 up and clockwise), then the same pushed further out.
std::vector<QRectF> NameCandidates(const QRectF& mark, bool round, double gap, QSizeF size,
                                   const std::vector<int>& lineDegrees);

// A chain of points as one path whose bends are rounded with up to `radius`, never more than
// half of either straight piece at a bend.
QPainterPath RoundedChainPath(const std::vector<QPointF>& points, double radius);

} // namespace ruvitrax
