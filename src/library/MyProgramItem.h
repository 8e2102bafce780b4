#pragma once
// A row of the program list: a program and the effect that goes with it (either may
// be missing, never both).
#include <QString>
#include <cstdint>
#include <optional>

#include "data/edit/Mutation.h"
#include "library/LibraryItem.h"

namespace qs {
class SynthLink;
}

class MyProgramItem : public LibraryItem {
 public:
  // Kinds given at creation.
  enum WhatType { kProgramAndEffect = 0, kProgram = 1, kEffect = 2 };

  // Keeps the given records; a missing program (kinds 0, 1) or effect (kinds 0, 2) is
  // made as zero bytes. Named after the given record, else "New Prog" / "New Effect".
  MyProgramItem(std::optional<RecordBytes> program, std::optional<RecordBytes> effect,
                int what_type);
  ~MyProgramItem() override;

  int what_type() const { return what_type_; }
  // The name part of the text: what follows the "PE " marks.
  QString Name() const { return Text().mid(3); }

  // Sets the marks and the first ten characters of name, writes the name into both
  // records.
  void SetText(const QString& name);
  // The same with the current name: refreshes the marks after a record came or went.
  void SetText();

  // Each drops one record (closing its editors) and returns true when none is left.
  bool RemoveProgram();
  bool RemoveEffect();
  // Attaches a record (zero bytes when none), replacing the one of that kind. AddEffect
  // refreshes the text, which names the effect after the item; AddProgram does not.
  void AddProgram(std::optional<RecordBytes> program = std::nullopt);
  void AddEffect(std::optional<RecordBytes> effect = std::nullopt);
  // What the bank-file reader does when a dump joins this item: the record keeps its
  // own name (a file loads and saves back unchanged) and the marks show what the item
  // now holds.
  void JoinProgram(RecordBytes program);
  void JoinEffect(RecordBytes effect);

  // Sends the record to the QS edit buffer through link. 0 when sent, else -1 (no
  // link among them).
  int SendProgramNow(qs::SynthLink* link);
  int SendEffectNow(qs::SynthLink* link);

  std::uint8_t* GetProgram() { return program_ ? program_->data() : nullptr; }
  std::uint8_t* GetEffect() { return effect_ ? effect_->data() : nullptr; }
  const std::uint8_t* GetProgram() const { return program_ ? program_->data() : nullptr; }
  const std::uint8_t* GetEffect() const { return effect_ ? effect_->data() : nullptr; }

  // What the program editor's Mutate remembers for this item while it lives: its
  // settings, the held fields and the next seed.
  qs::MutationState& Mutation() { return mutation_; }

  std::uint8_t* RecordOf(qs::RecordKind kind) override;
  State Capture() override;
  void Restore(const State& state) override;

 private:
  QString Prefix() const;
  void RefreshMarks();
  void ApplyName(const QString& name);
  // The editors of the record close: it goes or is replaced.
  void DropProgramWindows() { Tell(ItemWatcher::Change::RecordGone, qs::RecordKind::Program); }
  void DropEffectWindow() { Tell(ItemWatcher::Change::RecordGone, qs::RecordKind::Effect); }

  std::optional<RecordBytes> program_;
  std::optional<RecordBytes> effect_;
  int what_type_;
  qs::MutationState mutation_;
};
