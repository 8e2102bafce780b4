#pragma once
// Settings › Test Connection: the connection check runs behind the edits already on
// their way (a silent port takes the reply time-out to tell), and its answer shows
// in an alert. The action stays disabled until then.
class QAction;
class SynthLine;

void TestConnection(QAction* action, SynthLine& line);
