#pragma once
// The one function that shows alerts: a modal box with a single "Close" button and
// the information icon. It may be called from any thread; a worker's call is shown by
// the GUI thread while the worker waits. Tests install a handler that records the
// texts instead of showing a box.
#include <QString>
#include <QStringList>
#include <functional>

inline const char* const kTransmissionErrorText =
    "OUPS!!! Transmission error.\nPlease check the cable and/or connection type.";

void ShowAlert(const QString& text);
void TransmissionError();

using AlertHandler = std::function<void(const QString&)>;
// Replaces how alerts are shown (nullptr restores the modal box). Returns the old one.
AlertHandler SetAlertHandler(AlertHandler handler);

// A question in the same kind of box: one button per answer, left to right; the last
// is what Escape and closing the box choose, so it should be the one that changes
// nothing ("Cancel"). Answers that carry no mnemonic are given one. Returns the
// index of the chosen answer. GUI thread only; without a window system (tonaric-cli)
// nothing is asked and the last answer is taken.
int AskQuestion(const QString& text, const QStringList& answers);

using QuestionHandler = std::function<int(const QString& text, const QStringList& answers)>;
// Replaces how questions are asked (nullptr restores the modal box). Returns the old one.
QuestionHandler SetQuestionHandler(QuestionHandler handler);
