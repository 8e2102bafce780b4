#pragma once
// What Find looks for in the lists: rows whose name holds the text, case ignored.
#include <QString>

// An empty text finds every name.
bool NameMatches(const QString& name, const QString& wanted);
