#pragma once
// The line to the instrument that the editors a test opens through the registry send
// through: over the link given, on a clock the test steps. The registry forgets it
// when it goes.
#include <chrono>

#include "app/link/LiveQueue.h"
#include "data/edit/Clock.h"
#include "library/SynthLine.h"
#include "window/EditorRegistry.h"

namespace fixture {

struct EditorLine {
  explicit EditorLine(qs::SynthLink* link = nullptr) : line(clock, link) { Editors().SetLine(&line); }
  ~EditorLine() {
    line.Queue().WaitIdle(std::chrono::seconds(5));
    if (Editors().Line() == &line) Editors().SetLine(nullptr);
  }
  EditorLine(const EditorLine&) = delete;
  EditorLine& operator=(const EditorLine&) = delete;

  qs::ManualClock clock;
  SynthLine line;
};

}  // namespace fixture
