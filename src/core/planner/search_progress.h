#pragma once

#include <QString>

namespace ruvitrax {

// The progress panel of a running search (bars, labels and the cancel button live in the front
// end). The search fills it as the query window's panel is filled; without one it skips it.
class SearchProgressView {
public:
    virtual ~SearchProgressView() = default;
    // At the start: the bars' maxima, the depth label "0" and the time label "00:00:00".
    virtual void begin(int maxDepth, int maxSeconds) = 0;
    virtual bool isPanelVisible() const = 0;
    // Shows the panel centred on the query window.
    virtual void showPanel() = 0;
    // Depth bar and label to `level`, time bar to the elapsed whole seconds, time label to
    // `elapsedText` ("hh:nn:ss").
    virtual void update(int level, int elapsedSeconds, const QString& elapsedText) = 0;
};

// Milliseconds on a steady clock; the planner measures its time limit with it. Tests replace
// it to run the time limit without waiting.
class SearchClock {
public:
    virtual ~SearchClock() = default;
    virtual qint64 milliseconds() = 0;
};

} // namespace ruvitrax
