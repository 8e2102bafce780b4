/*
 * Keeps one global record of fixed size, which RecordOf hands out for the Global kind alone.
 */
#include "library/MyGlobalItem.h"

#include "data/Constante.h"

MyGlobalItem::MyGlobalItem(std::optional<RecordBytes> global, int number)
    : global_(MakeRecord(std::move(global), qs::kGlobalSize)) {
  SetDisplayedText(QString("Global %1").arg(number));
}

MyGlobalItem::~MyGlobalItem() { Withdraw(); }

std::uint8_t* MyGlobalItem::RecordOf(qs::RecordKind kind) {
  return kind == qs::RecordKind::Global ? global_.data() : nullptr;
}

void MyGlobalItem::Restore(const State& state) {
  // Copied in place so that pointers from GetGlobal and the sessions stay valid; a different size
  // is skipped.
  if (const auto& g = state.records[std::size_t(qs::RecordKind::Global)]; g && g->size() == global_.size())
    std::copy(g->begin(), g->end(), global_.begin());
  SetDisplayedText(state.text);
  RecordsReplaced();
}
