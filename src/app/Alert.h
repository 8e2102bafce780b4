#pragma once
// The one function that shows alerts: a modal box with a single "Close" button and
// the information icon. It may be called from any thread; a worker's call is shown by
// the GUI thread while the worker waits. Tests install a handler that records the
// texts instead of showing a box.
#include <QString>
#include <functional>

inline const char* const kTransmissionErrorText =
    "OUPS!!! Transmission error.\nPlease check the cable and/or connection type.";

void ShowAlert(const QString& text);
void TransmissionError();

using AlertHandler = std::function<void(const QString&)>;
// Replaces how alerts are shown (nullptr restores the modal box). Returns the old one.
AlertHandler SetAlertHandler(AlertHandler handler);
