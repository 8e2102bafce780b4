/*
 * Keeps the queue's link in step with who holds the line. A card transfer takes the link from the
 * queue while link_ still remembers it, and Release gives it back; a bank transfer leaves the
 * queue connected.
 */
#include "library/SynthLine.h"

#include "app/link/LiveQueue.h"
#include "data/edit/TestNote.h"

SynthLine::SynthLine(qs::Clock& clock, qs::SynthLink* link)
    : clock_(clock),
      queue_(std::make_unique<qs::LiveQueue>()),
      note_(std::make_unique<qs::TestNote>(*queue_, clock)) {
  SetLink(link);
}

SynthLine::~SynthLine() = default;

qs::SynthLink* SynthLine::SetLink(qs::SynthLink* link) {
  qs::SynthLink* old = link_;
  link_ = link;
  // Link() and not link: one set during a card transfer reaches the queue only at Release.
  queue_->SetLink(Link());
  return old;
}

bool SynthLine::Hold(Use use, std::string* why) {
  if (holder_ != Use::kNone) {
    if (why) *why = BusyText();
    return false;
  }
  holder_ = use;
  // Returns once the queue's message under way has gone; what is posted later fails.
  if (use == Use::kCard) queue_->SetLink(nullptr);
  return true;
}

void SynthLine::Release(Use use) {
  // A use that does not hold the line cannot free it.
  if (holder_ != use) return;
  holder_ = Use::kNone;
  queue_->SetLink(link_);
}

std::string SynthLine::BusyText() const {
  switch (holder_) {
    case Use::kNone: break;
    case Use::kBanks:
      return "A bank transfer is using the port: wait for it to end, then start again.";
    case Use::kCard:
      return "A Flash card transfer is using the port: wait for it to end, then try again.";
  }
  return {};
}
