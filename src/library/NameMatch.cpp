/*
 * Tests for the wanted text anywhere in the name.
 */
#include "library/NameMatch.h"

bool NameMatches(const QString& name, const QString& wanted) {
  return wanted.isEmpty() || name.contains(wanted, Qt::CaseInsensitive);
}
