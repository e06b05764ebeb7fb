/*
 * Classifies timetable cell texts (empty, "N Min" intervals, "h:mm" times, anything else) and
 * holds the texts in TimetableGrid: a station per position plus one text list per course, each as
 * long as the station list. Row operations change the stations and every course together, and
 * course operations keep the course count fixed.
 */
#include "timetable/timetable_grid.h"

#include "timetable/whole_number.h"

namespace ruvitrax {

TCellState GetTimeStringState(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return TCellState::csNone;
    // An interval needs a whole number, one blank and "Min": for "15 Min" the blank is at 2 and
    // "15" parses; "15Min" or "Min" fall through and end as csError.
    if (text.endsWith(QLatin1String("Min"))) {
        const qsizetype blank = text.size() - 4;
        int minutes = 0;
        if (blank > 0 && text[blank] == u' ' && parseWholeNumber(text.left(blank), minutes))
            return TCellState::csInterval;
    }
    if (text.size() < 3)
        return TCellState::csError;
    const qsizetype colon = text.indexOf(u':');
    // The colon needs text on both sides: "7:05" and "7:5" are times, "24:00" and "7:60" are
    // errors.
    if (colon > 0 && colon < text.size() - 1) {
        int hours = 0, minutes = 0;
        if (parseWholeNumber(text.left(colon), hours) && hours <= 23 &&
            parseWholeNumber(text.mid(colon + 1), minutes) && minutes <= 59)
            return TCellState::csTime;
    }
    return TCellState::csError;
}

int StringToInterval(const QString& raw) {
    const QString text = raw.trimmed();
    // The blank before "Min" is optional here, so "15Min" also yields 15, though
    // GetTimeStringState calls it csError.
    if (!text.endsWith(QLatin1String("Min")))
        return -1;
    int minutes = 0;
    return parseWholeNumber(text.chopped(3).trimmed(), minutes) ? minutes : -1;
}

QString IntervalText(int minutes) {
    return QString::number(minutes) + QLatin1String(" Min");
}

int TimeTextMinutes(const QString& raw) {
    // The state check already proved the colon and both numbers, so the parse results go
    // unchecked: "7:05" gives 7 * 60 + 5 = 425.
    if (GetTimeStringState(raw) != TCellState::csTime)
        return -1;
    const QString text = raw.trimmed();
    const qsizetype colon = text.indexOf(u':');
    int hours = 0, minutes = 0;
    parseWholeNumber(text.left(colon), hours);
    parseWholeNumber(text.mid(colon + 1), minutes);
    return hours * 60 + minutes;
}

TimetableGrid::TimetableGrid(const QList<int>& positionStations, int courseCount)
    : stations_(positionStations) {
    courses_.resize(courseCount);
    for (QStringList& course : courses_)
        course.resize(stations_.size());
}

void TimetableGrid::setText(int course, int position, const QString& text) {
    courses_[course][position] = text;
}

void TimetableGrid::setCourse(int course, const QStringList& texts) {
    QStringList& target = courses_[course];
    // Missing texts leave the position empty; texts past the position count are dropped.
    for (int p = 0; p < positionCount(); ++p)
        target[p] = p < texts.size() ? texts[p] : QString();
}

TCellState TimetableGrid::state(int course, int position) const {
    if (course < 0 || course >= courseCount() || position < 0 || position >= positionCount())
        return TCellState::csError;
    return GetTimeStringState(courses_[course][position]);
}

bool TimetableGrid::isTime(int course, int position) const {
    return state(course, position) == TCellState::csTime;
}

bool TimetableGrid::isPairRow(int position) const {
    // With stations 5, 7, 7, 9, positions 1 and 2 are pair rows, 0 and 3 are not.
    const int station = stations_[position];
    return (position > 0 && stations_[position - 1] == station) ||
           (position + 1 < positionCount() && stations_[position + 1] == station);
}

void TimetableGrid::insertCourse(int at) {
    // The empty course pushes the later ones right, and the last course, with its texts, drops off
    // so the count stays fixed.
    courses_.insert(at, QStringList(QList<QString>(stations_.size())));
    courses_.removeLast();
}

void TimetableGrid::removeCourse(int at) {
    courses_.removeAt(at);
    courses_.append(QStringList(QList<QString>(stations_.size())));
}

void TimetableGrid::moveCourse(int from, int to) {
    courses_.move(from, to);
}

void TimetableGrid::insertPairRow(int position, bool copyTexts) {
    // The station is copied in at `position`, so the old row moves to position + 1; with copyTexts
    // its texts are copied into the new row.
    stations_.insert(position, stations_[position]);
    for (QStringList& course : courses_)
        course.insert(position, copyTexts ? course[position] : QString());
}

QStringList TimetableGrid::removeRow(int position) {
    // One text per course, in course order, so insertRow can put the row back as it was.
    QStringList texts = rowTexts(position);
    stations_.removeAt(position);
    for (QStringList& course : courses_)
        course.removeAt(position);
    return texts;
}

void TimetableGrid::insertRow(int position, int station, const QStringList& texts) {
    stations_.insert(position, station);
    // A texts list shorter than the course count leaves the remaining courses empty at this
    // position.
    for (int c = 0; c < courseCount(); ++c)
        courses_[c].insert(position, c < texts.size() ? texts[c] : QString());
}

QStringList TimetableGrid::rowTexts(int position) const {
    QStringList texts;
    texts.reserve(courseCount());
    for (const QStringList& course : courses_)
        texts.append(course[position]);
    return texts;
}

} // namespace ruvitrax
