/*
 * Passes each appended record on to the wrapped library and keeps a numbered copy, then hands the
 * copies over at the end. StartProgress empties the list and restarts the numbering, so it has to
 * come before the appends. The token from AppendProgram ties a later effect to its program's
 * number.
 */
#include "catalogue/ReceivedBank.h"

#include "data/Constante.h"

namespace qs::catalogue {

TransferLibrary::ItemToken ReceivedBank::AppendProgram(const Record& program) {
  const ItemToken token = library_.AppendProgram(program);
  // Numbers stay within 0 to 127: the 129th program gets 0 again.
  const auto number = std::uint8_t(programs_++ & 0x7F);
  numbers_[token] = number;
  messages_.push_back({kOpProgramDump, number, program});
  return token;
}

void ReceivedBank::AddEffect(ItemToken item, const Record& effect) {
  library_.AddEffect(item, effect);
  const auto it = numbers_.find(item);
  // An effect whose item is unknown takes the number the next program would get.
  messages_.push_back({kOpEffectDump, it != numbers_.end() ? it->second : std::uint8_t(programs_ & 0x7F), effect});
}

void ReceivedBank::AppendMix(const Record& mix) {
  library_.AppendMix(mix);
  messages_.push_back({kOpMixDump, std::uint8_t(mixes_++ & 0x7F), mix});
}

void ReceivedBank::AppendGlobal(const Record& global) {
  library_.AppendGlobal(global);
  messages_.push_back({kOpGlobalDump, 0, global});
}

void ReceivedBank::StartProgress(int maximum) {
  messages_.clear();
  numbers_.clear();
  programs_ = mixes_ = 0;
  library_.StartProgress(maximum);
}

void ReceivedBank::Finish(int result) {
  library_.Finish(result);
  if (messages_.empty() || !received_) return;
  std::vector<BankMessage> messages = std::move(messages_);
  // Emptied before the call, so a second Finish with nothing new appended calls nothing.
  messages_.clear();
  numbers_.clear();
  received_(std::move(messages));
}

}  // namespace qs::catalogue
