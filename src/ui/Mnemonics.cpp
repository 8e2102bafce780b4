/*
 * Gives menu texts their keyboard marks in two passes: the first collects the letters already
 * marked, the second puts an '&' into the texts without one and adds each new letter to the same
 * set. Letters are compared in lower case, so 'S' and 's' clash. The menu version feeds its
 * entries' texts through this and writes back those that changed.
 */
#include "ui/Mnemonics.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QSet>

namespace mnemonics {
namespace {

constexpr const char* kValueList = "mnemonicsValueList";

// Where the mark goes in text (the index of the marked character), or -1.
qsizetype Choose(const QString& text, const QSet<QChar>& taken) {
  const auto free = [&](qsizetype i) { return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower()); };
  const auto starts = [&](qsizetype i) { return i == 0 || !text[i - 1].isLetterOrNumber(); };
  for (qsizetype i = 0; i < text.size(); ++i)
    if (starts(i) && text[i].isUpper() && free(i)) return i;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (starts(i) && free(i)) return i;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (free(i)) return i;
  return -1;
}

}  // namespace

QChar Of(const QString& text) {
  // A single '&' at the very end marks nothing. "&&" is stepped over as a pair, so "A&&B&C" gives
  // 'c'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;
  }
  return {};
}

QString Escaped(const QString& text) {
  QString out = text;
  return out.replace('&', "&&");
}

QString Shown(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
  }
  return out;
}

QStringList Given(const QStringList& texts) {
  QSet<QChar> taken;
  // Marks of later texts are collected too, before one is given, so an earlier text cannot take
  // them.
  for (const QString& t : texts)
    if (const QChar c = Of(t); !c.isNull()) taken.insert(c);
  QStringList out;
  for (const QString& t : texts) {
    // "Open" and "Options" become "&Open" and "O&ptions": 'o' is taken by then, and 'p' is the
    // next free letter.
    const qsizetype at = Of(t).isNull() ? Choose(t, taken) : -1;
    if (at < 0) {
      out << t;
      continue;
    }
    taken.insert(t[at].toLower());
    out << t.left(at) + '&' + t.mid(at);
  }
  return out;
}

void Give(QMenu* menu) {
  QList<QAction*> entries;
  QStringList texts;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    entries << a;
    texts << a->text();
  }
  const QStringList given = Given(texts);
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (given[i] != texts[i]) entries[i]->setText(given[i]);
}

void MarkValueList(QMenu* menu) { menu->setProperty(kValueList, true); }
bool IsValueList(const QMenu* menu) { return menu->property(kValueList).toBool(); }

}  // namespace mnemonics
