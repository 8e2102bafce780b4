#pragma once
// The link through which items send their records to the QS edit buffers: the main
// window's connection, or whatever a test installs. nullptr means nothing is sent.
namespace qs {
class LiveQueue;
class SynthLink;
}

qs::SynthLink* ItemLink();
// Returns the previous link. Once it returns, the live queue no longer uses the
// previous link.
qs::SynthLink* SetItemLink(qs::SynthLink* link);
// The queue the editors' live edits, edit-buffer requests and test notes go through
// to ItemLink().
qs::LiveQueue& ItemLiveQueue();
