#pragma once
// Keyboard mnemonics, the '&' marks of menu entries and buttons ("&File", "Save &As…"):
// Alt and the marked letter opens a menu of the menu bar or presses a button, the
// letter alone chooses an entry of an open menu. Commands carry the marks in their
// texts; entries made from data get theirs here.
#include <QChar>
#include <QString>
#include <QStringList>

class QMenu;

namespace mnemonics {

// The character a text's mark underlines, in lower case; a null QChar when it has none
// ("&&" shows a plain '&').
QChar Of(const QString& text);

// A name from data (a port, a sample, a program) with its '&' doubled, so that a menu
// shows it as written ("Slap&Harm"); Shown gives it back.
QString Escaped(const QString& text);
// The text as a menu or button shows it: the mark dropped, "&&" read as '&'.
QString Shown(const QString& text);

// texts, each without a mark given one that none of the others uses: the first free
// letter that starts a word (capitals first), then any free letter or digit. A text
// that already has a mark keeps it. One that finds no free character stays as it is.
QStringList Given(const QStringList& texts);

// The same for the entries of a menu whose texts come from data (configuration
// names, sound types).
void Give(QMenu* menu);

// A menu of values rather than commands (ports, channel numbers, ratings): its
// entries are names or numbers, read by arrow keys, and carry no marks.
void MarkValueList(QMenu* menu);
bool IsValueList(const QMenu* menu);

}  // namespace mnemonics
