#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// The core never shows a window. It reports messages, asks questions and offers progress
// through these three interfaces; each front end (windows, command line, tests) installs its own.

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const QString& text) = 0;
};

enum class Answer { Yes, No, Cancel };

class QuestionAsker {
public:
    virtual ~QuestionAsker() = default;
    virtual Answer ask(const QString& question, bool offerCancel) = 0;
};

class ProgressCallback {
public:
    virtual ~ProgressCallback() = default;
    // Called once per unit of long work; returns false when the user asked to cancel.
    virtual bool step() = 0;
};

// The sink and asker in force; without one installed, messages go to stderr and every
// question is answered No.
MessageSink& messageSink();
QuestionAsker& questionAsker();
void setMessageSink(MessageSink* sink);
void setQuestionAsker(QuestionAsker* asker);

void ShowMessage(const QString& text);
Answer AskQuestion(const QString& question, bool offerCancel = false);

// Keeps every message; used by the command line's summaries and by tests.
class RecordingMessageSink : public MessageSink {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    QStringList messages;
};

class FixedAnswerAsker : public QuestionAsker {
public:
    explicit FixedAnswerAsker(Answer answer) : answer_(answer) {}
    Answer ask(const QString& question, bool) override {
        questions.append(question);
        return answer_;
    }
    QStringList questions;

private:
    Answer answer_;
};

// Installs a sink (and optionally an asker) for the lifetime of the guard, then restores.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink* sink, QuestionAsker* asker = nullptr);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* previousSink_;
    QuestionAsker* previousAsker_;
};

} // namespace ruvitrax
