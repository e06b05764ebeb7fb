#pragma once

#include "util/messages.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ruvitrax::test {

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A table file as the program writes it: BOM, the two header lines, names, rows, count.
QByteArray ptfFile(const QByteArray& itemsBetweenParentheses);

// Records every message the core shows while it lives.
class MessageRecorder {
public:
    MessageRecorder() : guard_(&sink_) {}
    const QStringList& messages() const { return sink_.messages; }

private:
    RecordingMessageSink sink_;
    ScopedMessageSink guard_;
};

} // namespace ruvitrax::test
