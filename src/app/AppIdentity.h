#pragma once
// Who the program is, as the desktop and the command line show it: name, version,
// organisation, signature, the desktop entry it belongs to and its icons; and the
// --help and --version answers, given before any window or display is opened.
#include <QIcon>
#include <QString>
#include <optional>

inline constexpr const char* kApplicationName = "Tonaric";
inline constexpr const char* kApplicationVersion = TONARIC_VERSION;
inline constexpr const char* kOrganizationName = "vemmar";
inline constexpr const char* kApplicationSignature = "application/x-vnd.vemmar.Tonaric";
inline constexpr const char* kDesktopFileName = "tonaric";  // tonaric.desktop

QString VersionText();
QString HelpText();

// When argv asks for --help (-h) or --version (-v), prints the answer on stdout and
// returns the exit status; when it holds an unknown option or --port without a name,
// says so on stderr and returns 2; otherwise nullopt (Qt's own options, such as
// -platform or -style, pass). Arguments after "--" and the value of --port are not
// options.
std::optional<int> AnswerInfoOptions(int argc, char** argv);

// The small, large and theme-sized icons compiled into the program.
QIcon ApplicationIcon();

// Before the application object: the desktop entry the windows belong to.
void SetDesktopIdentity();
// After it: the window icon of every window, once decoded (on a thread of the pool).
void ApplyApplicationIcon();
