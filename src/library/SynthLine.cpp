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
  queue_->SetLink(link);
  return old;
}
