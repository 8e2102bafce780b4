#include "library/Duplicates.h"

#include <QByteArray>
#include <QSet>

#include "data/Codec.h"
#include "data/Constante.h"

namespace {

// The rows whose key an earlier row had.
template <class KeyOf>
std::vector<int> Later(int count, KeyOf key) {
  QSet<QByteArray> seen;
  std::vector<int> out;
  for (int row = 0; row < count; ++row) {
    const QByteArray k = key(row);
    if (seen.contains(k))
      out.push_back(row);
    else
      seen.insert(k);
  }
  return out;
}

QByteArray Bytes(const std::uint8_t* record, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(record), qsizetype(size));
}

// The record with its name bytes blanked, through the name writer of its kind.
template <class WriteName>
QByteArray Nameless(const std::uint8_t* record, std::size_t size, WriteName write) {
  QByteArray copy = Bytes(record, size);
  write(reinterpret_cast<std::uint8_t*>(copy.data()), "");
  return copy;
}

}  // namespace

std::vector<int> DuplicatePrograms(const LibraryList<MyProgramItem>& list, bool withNames) {
  return Later(list.Count(), [&](int row) {
    const MyProgramItem* item = list.at(row);
    QByteArray key;
    key += item->GetProgram() ? 'P' : '-';
    key += item->GetEffect() ? 'E' : '-';
    if (const std::uint8_t* p = item->GetProgram())
      key += withNames ? Bytes(p, qs::kProgramSize)
                       : Nameless(p, qs::kProgramSize, [](std::uint8_t* r, const char* n) { qs::EcrireNomProgram(r, n); });
    if (const std::uint8_t* e = item->GetEffect())
      key += withNames ? Bytes(e, qs::kEffectSize)
                       : Nameless(e, qs::kEffectSize, [](std::uint8_t* r, const char* n) { qs::EcrireNomEffect(r, n); });
    return key;
  });
}

std::vector<int> DuplicateMixes(const LibraryList<MyMixItem>& list, bool withNames) {
  return Later(list.Count(), [&](int row) {
    const std::uint8_t* m = list.at(row)->GetMix();
    return withNames ? Bytes(m, qs::kMixSize)
                     : Nameless(m, qs::kMixSize, [](std::uint8_t* r, const char* n) { qs::EcrireNomMix(r, n); });
  });
}

std::vector<int> DuplicateGlobals(const LibraryList<MyGlobalItem>& list) {
  return Later(list.Count(), [&](int row) { return Bytes(list.at(row)->GetGlobal(), qs::kGlobalSize); });
}
