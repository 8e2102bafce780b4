#include "library/MyProgramItem.h"

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"
#include "effect/EffectWindow.h"
#include "controls/DirectEdit.h"
#include "library/ItemLink.h"
#include "library/WindowCascade.h"
#include "program/ProgramWindow.h"

namespace {
constexpr std::size_t kSoundOffset = 10;
constexpr std::size_t kSoundSize = 85;

QString ProgramTitle(const QString& name, int n) { return name + QString(" [%1]").arg(n); }
}  // namespace

MyProgramItem::MyProgramItem(std::optional<RecordBytes> program, std::optional<RecordBytes> effect,
                             int what_type)
    : what_type_(what_type) {
  const bool hadProgram = program.has_value();
  const bool hadEffect = effect.has_value();
  if (program || what_type == kProgramAndEffect || what_type == kProgram)
    program_ = MakeRecord(std::move(program), qs::kProgramSize);
  if (effect || what_type == kProgramAndEffect || what_type == kEffect)
    effect_ = MakeRecord(std::move(effect), qs::kEffectSize);
  if (!program_ && !effect_) program_ = MakeRecord(std::nullopt, qs::kProgramSize);

  char name[qs::kNameLength + 1] = {};
  if (what_type == kEffect) {
    if (hadEffect) qs::LireNomEffect(effect_->data(), name);
    SetText(hadEffect ? QString::fromLatin1(name) : QStringLiteral("New Effect"));
  } else {
    if (hadProgram && program_) qs::LireNomProgram(program_->data(), name);
    SetText(hadProgram ? QString::fromLatin1(name) : QStringLiteral("New Prog"));
  }
}

MyProgramItem::~MyProgramItem() {
  DropProgramWindows();
  DropEffectWindow();
}

QString MyProgramItem::Prefix() const {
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
  if (effect_window_) effect_window_->setWindowTitle(name);
  for (int n = 0; n < 4; ++n)
    if (program_windows_[std::size_t(n)])
      program_windows_[std::size_t(n)]->setWindowTitle(ProgramTitle(name, n + 1));
}

void MyProgramItem::EditProgram() {
  if (!program_) return;
  if (HasProgramWindows()) {
    for (int n = 3; n >= 0; --n)
      if (program_windows_[std::size_t(n)]) BringForward(program_windows_[std::size_t(n)]);
    return;
  }
  if (CurrentEditProgram.load() >= kMaxEditProgram) return;
  TakeSnapshot();
  const QString name = Name();
  for (int n = 3; n >= 0; --n) {
    auto* w = new ProgramWindow(this, program_->data() + kSoundOffset + kSoundSize * std::size_t(n),
                                n, ProgramTitle(name, n + 1));
    program_windows_[std::size_t(n)] = w;
    PlaceCascaded(w);
    w->show();
  }
  ++CurrentEditProgram;
}

void MyProgramItem::EditEffect() {
  if (!effect_) return;
  if (effect_window_) {
    BringForward(effect_window_);
    return;
  }
  if (CurrentEditEffect.load() >= kMaxEditEffect) return;
  TakeSnapshot();
  // Titled with the item's name: the effect of a bank-file join keeps its own bytes,
  // and a factory bank's effects carry no name.
  effect_window_ = new EffectWindow(this, effect_->data(), QPoint(100, 100), Name());
  PlaceCascaded(effect_window_);
  effect_window_->show();
  ++CurrentEditEffect;
}

void MyProgramItem::DropProgramWindows() {
  if (!HasProgramWindows()) return;
  auto windows = program_windows_;
  for (auto& w : program_windows_) w.clear();
  for (auto& w : windows) delete w.data();
  --CurrentEditProgram;
}

void MyProgramItem::DropEffectWindow() {
  if (!effect_window_) return;
  EffectWindow* w = effect_window_;
  effect_window_.clear();
  delete w;
  --CurrentEditEffect;
}

bool MyProgramItem::RemoveProgram() {
  DropProgramWindows();
  program_.reset();
  SetText();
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
  program_ = MakeRecord(std::move(program), qs::kProgramSize);
}

void MyProgramItem::AddEffect(std::optional<RecordBytes> effect) {
  DropEffectWindow();
  effect_ = MakeRecord(std::move(effect), qs::kEffectSize);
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

int MyProgramItem::SendProgramNow() {
  qs::SynthLink* link = ItemLink();
  if (!program_ || !link) return -1;
  return link->SendSysExToQS(qs::BuildProgramEditDump(program_->data()).data());
}

int MyProgramItem::SendEffectNow() {
  qs::SynthLink* link = ItemLink();
  if (!effect_ || !link) return -1;
  return link->SendSysExToQS(qs::BuildEffectEditDump(effect_->data()).data());
}

void MyProgramItem::CloseEditProgram(ProgramWindow* window) {
  bool ours = false;
  for (auto& w : program_windows_) ours = ours || (window && w == window);
  if (!ours) return;
  auto windows = program_windows_;
  for (auto& w : program_windows_) w.clear();
  // The closing window may be inside a handler of a sibling: the siblings go once the
  // event loop is back, without their own close notification.
  for (auto& w : windows)
    if (w && w != window) {
      w->hide();
      w->deleteLater();
    }
  --CurrentEditProgram;
}

EffectWindow* MyProgramItem::GetEffectWindow() const { return effect_window_.data(); }

void MyProgramItem::CloseEditEffect() {
  if (!effect_window_) return;
  effect_window_.clear();
  --CurrentEditEffect;
}

void MyProgramItem::ChangeRefreshRate(long microseconds, int index) {
  for (std::size_t n = 0; n < 4; ++n) {
    ProgramWindow* w = program_windows_[n];
    if (!w) continue;
    if (n == 0) w->SetRefreshPeriod(microseconds);
    w->MarkRefreshItem(index);
  }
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
  if (!program) DropProgramWindows();
  if (!effect) DropEffectWindow();
  RestoreRecord(program_, program);
  RestoreRecord(effect_, effect);
  what_type_ = state.what;
  SetDisplayedText(state.text);
  const QString name = Name();
  if (effect_window_) effect_window_->setWindowTitle(name);
  for (int n = 0; n < 4; ++n)
    if (program_windows_[std::size_t(n)])
      program_windows_[std::size_t(n)]->setWindowTitle(ProgramTitle(name, n + 1));
  RecordsReplaced();
}

void MyProgramItem::CloseEditors() {
  DropProgramWindows();
  DropEffectWindow();
}

void MyProgramItem::RecordsReplaced() {
  // Each window tells the instrument about its own sound; the reloader of one
  // rebuilds all four.
  bool reloaded = false;
  for (const auto& w : program_windows_)
    if (w) {
      w->Direct()->RecordReplaced(!reloaded);
      reloaded = true;
    }
  if (effect_window_) effect_window_->Direct()->RecordReplaced();
}

void MyProgramItem::Compare(bool on) {
  // One reload rebuilds all four windows.
  bool reloaded = false;
  for (const auto& w : program_windows_)
    if (w) {
      w->Direct()->SetComparing(on, !reloaded);
      reloaded = true;
    }
}
