#include "library/core/MixSlots.h"

#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"

namespace qs {

namespace {

const Field& Row(const char* name) { return *FindByName(kMixChannel, "Channel", name); }

struct Rows {
  const Field& program = Row("Program number");
  const Field& bank = Row("Bank");
  const Field& enabled = Row("Program enabled");
};
const Rows& ChannelRows() {
  static const Rows rows;
  return rows;
}

}  // namespace

std::vector<UserChannel> UserChannels(const std::uint8_t* mix) {
  const Rows& r = ChannelRows();
  std::vector<UserChannel> out;
  for (int c = 1; c <= kMixChannels; ++c) {
    const std::uint8_t* block = mix + MixChannelOffset(c);
    if (Read(block, r.enabled) && int(Read(block, r.bank)) == kUserBank)
      out.push_back({c, int(Read(block, r.program))});
  }
  return out;
}

void PointChannel(std::uint8_t* mix, int channel, int slot) {
  const Rows& r = ChannelRows();
  std::uint8_t* block = mix + MixChannelOffset(channel);
  Write(block, r.bank, unsigned(kUserBank));
  Write(block, r.program, unsigned(slot));
  Write(block, r.enabled, 1);
}

void DisableChannel(std::uint8_t* mix, int channel) {
  Write(mix + MixChannelOffset(channel), ChannelRows().enabled, 0);
}

std::size_t BankOfMix(std::size_t mixIndex) { return mixIndex / std::size_t(kUserMixes); }
std::size_t BankOfProgram(std::size_t programIndex) { return programIndex / std::size_t(kUserPrograms); }
std::size_t ProgramIndex(std::size_t bank, int slot) {
  return bank * std::size_t(kUserPrograms) + std::size_t(slot);
}

Repointing Repoint(std::uint8_t* mix, std::size_t mixIndex, const std::vector<std::ptrdiff_t>& moved,
                   Orphans orphans) {
  Repointing done;
  const std::size_t bank = BankOfMix(mixIndex);
  for (const UserChannel& u : UserChannels(mix)) {
    const std::size_t was = ProgramIndex(bank, u.slot);
    if (was >= moved.size()) continue;
    const std::ptrdiff_t now = moved[was];
    if (now >= 0 && BankOfProgram(std::size_t(now)) == bank) {
      const int slot = int(std::size_t(now) % std::size_t(kUserPrograms));
      if (slot == u.slot) continue;
      PointChannel(mix, u.channel, slot);
      ++done.channels;
    } else if (orphans == Orphans::Disable) {
      DisableChannel(mix, u.channel);
      ++done.disabled;
    } else {
      ++done.kept;
    }
  }
  return done;
}

std::vector<UserChannel> RepointForSend(std::uint8_t* mix, std::size_t mixIndex,
                                        const std::vector<int>& sent) {
  std::vector<UserChannel> unsent;
  const std::size_t bank = BankOfMix(mixIndex);
  for (const UserChannel& u : UserChannels(mix)) {
    const int item = int(ProgramIndex(bank, u.slot));
    int slot = -1;
    for (std::size_t k = 0; k < sent.size() && k < std::size_t(kUserPrograms); ++k)
      if (sent[k] == item) slot = int(k);
    if (slot < 0)
      unsent.push_back(u);
    else if (slot != u.slot)
      PointChannel(mix, u.channel, slot);
  }
  return unsent;
}

}  // namespace qs
