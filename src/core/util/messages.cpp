/*
 * Keeps the installed message sink and question asker as globals, falling back to a stderr writer
 * and an always-No asker; the scoped guard swaps them in and restores the previous ones.
 */
#include "util/messages.h"

#include <cstdio>

namespace ruvitrax {

namespace {

class StderrSink : public MessageSink {
public:
    void showMessage(const QString& text) override {
        // Written in the local 8-bit encoding, one line per message.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

class AnswerNo : public QuestionAsker {
public:
    Answer ask(const QString&, bool) override { return Answer::No; }
};

StderrSink defaultSink;
AnswerNo defaultAsker;
MessageSink* installedSink = nullptr;
QuestionAsker* installedAsker = nullptr;

} // namespace

MessageSink& messageSink() {
    return installedSink ? *installedSink : defaultSink;
}
QuestionAsker& questionAsker() {
    return installedAsker ? *installedAsker : defaultAsker;
}
void setMessageSink(MessageSink* sink) {
    installedSink = sink;
}
void setQuestionAsker(QuestionAsker* asker) {
    installedAsker = asker;
}

void ShowMessage(const QString& text) {
    messageSink().showMessage(text);
}
Answer AskQuestion(const QString& question, bool offerCancel) {
    return questionAsker().ask(question, offerCancel);
}

ScopedMessageSink::ScopedMessageSink(MessageSink* sink, QuestionAsker* asker)
    : previousSink_(installedSink), previousAsker_(installedAsker) {
    installedSink = sink;
    // A null asker keeps the one in force, while a null sink brings back the stderr default.
    if (asker)
        installedAsker = asker;
}

ScopedMessageSink::~ScopedMessageSink() {
    // Restores both, even the asker it left untouched.
    installedSink = previousSink_;
    installedAsker = previousAsker_;
}

} // namespace ruvitrax
