#include "library/ItemLink.h"

#include <atomic>

namespace {
std::atomic<qs::SynthLink*> g_link{nullptr};
}

qs::SynthLink* ItemLink() { return g_link.load(); }
qs::SynthLink* SetItemLink(qs::SynthLink* link) { return g_link.exchange(link); }
