#pragma once
// The link through which items send their records to the QS edit buffers: the main
// window's connection, or whatever a test installs. nullptr means nothing is sent.
namespace qs {
class SynthLink;
}

qs::SynthLink* ItemLink();
// Returns the previous link.
qs::SynthLink* SetItemLink(qs::SynthLink* link);
