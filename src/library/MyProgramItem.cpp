/*
 * Keeps a row that can hold a program, an effect or both, and shows which in a prefix before the
 * name. SetText writes the name into the records present and then rebuilds the shown text, while
 * RefreshMarks and the Join methods rebuild the text without writing names. A record that is
 * replaced or dropped first has its windows closed, because they point into its bytes; Restore
 * avoids that where it can copy in place.
 */
#include "library/MyProgramItem.h"

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"

MyProgramItem::MyProgramItem(std::optional<RecordBytes> program, std::optional<RecordBytes> effect,
                             int what_type)
    : what_type_(what_type) {
  const bool hadProgram = program.has_value();
  const bool hadEffect = effect.has_value();
  if (program || what_type == kProgramAndEffect || what_type == kProgram)
    program_ = MakeRecord(std::move(program), qs::kProgramSize);
  if (effect || what_type == kProgramAndEffect || what_type == kEffect)
    effect_ = MakeRecord(std::move(effect), qs::kEffectSize);
  // If neither record was given or asked for, the item gets a zeroed program, so it starts with at
  // least one.
  if (!program_ && !effect_) program_ = MakeRecord(std::nullopt, qs::kProgramSize);

  char name[qs::kNameLength + 1] = {};
  // The name comes from the effect for kEffect, otherwise from the program; SetText then writes it
  // into both records if both exist.
  if (what_type == kEffect) {
    if (hadEffect) qs::LireNomEffect(effect_->data(), name);
    SetText(hadEffect ? QString::fromLatin1(name) : QStringLiteral("New Effect"));
  } else {
    if (hadProgram && program_) qs::LireNomProgram(program_->data(), name);
    SetText(hadProgram ? QString::fromLatin1(name) : QStringLiteral("New Prog"));
  }
}

MyProgramItem::~MyProgramItem() { Withdraw(); }

QString MyProgramItem::Prefix() const {
  // Both records give "PE ", a lone program "P/ ", a lone effect "/E ".
  QString p = QStringLiteral("// ");
  if (program_) p[0] = 'P';
  if (effect_) p[1] = 'E';
  return p;
}

void MyProgramItem::SetText(const QString& name) { ApplyName(name.left(qs::kNameLength)); }

void MyProgramItem::SetText() { ApplyName(Name().left(qs::kNameLength)); }

void MyProgramItem::ApplyName(const QString& name) {
  const QByteArray stored = RecordName(name);
  if (program_) qs::EcrireNomProgram(program_->data(), stored.constData());
  if (effect_) qs::EcrireNomEffect(effect_->data(), stored.constData());
  SetDisplayedText(Prefix() + name);
}

bool MyProgramItem::RemoveProgram() {
  DropProgramWindows();
  program_.reset();
  // Runs after the reset, so that Prefix no longer shows the P.
  SetText();
  // True tells the caller that the item now holds no record at all.
  return !effect_;
}

bool MyProgramItem::RemoveEffect() {
  DropEffectWindow();
  effect_.reset();
  SetText();
  return !program_;
}

void MyProgramItem::AddProgram(std::optional<RecordBytes> program) {
  // The windows point into the record being replaced.
  DropProgramWindows();
  // The shown text and marks stay as they were until SetText or RefreshMarks runs, as in
  // JoinProgram.
  program_ = MakeRecord(std::move(program), qs::kProgramSize);
}

void MyProgramItem::AddEffect(std::optional<RecordBytes> effect) {
  DropEffectWindow();
  effect_ = MakeRecord(std::move(effect), qs::kEffectSize);
  // The new effect takes the item's name here; JoinEffect leaves the name stored in the effect.
  SetText();
}

void MyProgramItem::RefreshMarks() { SetDisplayedText(Prefix() + Name()); }

void MyProgramItem::JoinProgram(RecordBytes program) {
  AddProgram(std::move(program));
  RefreshMarks();
}

void MyProgramItem::JoinEffect(RecordBytes effect) {
  DropEffectWindow();
  effect_ = MakeRecord(std::move(effect), qs::kEffectSize);
  RefreshMarks();
}

int MyProgramItem::SendProgramNow(qs::SynthLink* link) {
  if (!program_ || !link) return -1;
  return link->SendSysExToQS(qs::BuildProgramEditDump(program_->data()).data());
}

int MyProgramItem::SendEffectNow(qs::SynthLink* link) {
  if (!effect_ || !link) return -1;
  return link->SendSysExToQS(qs::BuildEffectEditDump(effect_->data()).data());
}

std::uint8_t* MyProgramItem::RecordOf(qs::RecordKind kind) {
  if (kind == qs::RecordKind::Program) return GetProgram();
  if (kind == qs::RecordKind::Effect) return GetEffect();
  return nullptr;
}

LibraryItem::State MyProgramItem::Capture() {
  State s = LibraryItem::Capture();
  s.what = what_type_;
  return s;
}

namespace {
// Copies into a record that stays (its editors keep pointing at it), or makes or drops it.
void RestoreRecord(std::optional<RecordBytes>& record, const std::optional<RecordBytes>& state) {
  if (record && state && record->size() == state->size())
    std::copy(state->begin(), state->end(), record->begin());
  else
    record = state;
}
}  // namespace

void MyProgramItem::Restore(const State& state) {
  const auto& program = state.records[std::size_t(qs::RecordKind::Program)];
  const auto& effect = state.records[std::size_t(qs::RecordKind::Effect)];
  // Closed before RestoreRecord drops the record they point into.
  if (!program) DropProgramWindows();
  if (!effect) DropEffectWindow();
  RestoreRecord(program_, program);
  RestoreRecord(effect_, effect);
  what_type_ = state.what;
  // The captured text already carries its prefix, so it is set directly; SetText would also write
  // a name into the restored records.
  SetDisplayedText(state.text);
  RecordsReplaced();
}
