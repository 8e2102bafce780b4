/*
 * Keeps the current link in an atomic and hands a newly set one on to a single queue, built on
 * first use.
 */
#include "library/ItemLink.h"

#include <atomic>

#include "app/link/LiveQueue.h"

namespace {
std::atomic<qs::SynthLink*> g_link{nullptr};
}

qs::SynthLink* ItemLink() { return g_link.load(); }

qs::SynthLink* SetItemLink(qs::SynthLink* link) {
  qs::SynthLink* old = g_link.exchange(link);
  ItemLiveQueue().SetLink(link);
  return old;
}

qs::LiveQueue& ItemLiveQueue() {
  static qs::LiveQueue queue;
  return queue;
}
