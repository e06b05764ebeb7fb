#pragma once

#include "util/messages.h"

namespace ruvitrax {

// Messages of the core as modal message boxes over the active window.
class GuiMessageSink : public MessageSink {
public:
    void showMessage(const QString& text) override;
};

// Questions of the core as modal Yes/No (or Yes/No/Cancel) boxes.
class GuiQuestionAsker : public QuestionAsker {
public:
    Answer ask(const QString& question, bool offerCancel) override;
};

} // namespace ruvitrax
