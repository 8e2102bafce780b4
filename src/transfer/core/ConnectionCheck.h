#pragma once
// The connection check of Settings › Test Connection and tonaric-cli ping: the global
// data is asked for once, and what happened is told in words a person can act on.
// Standard library only.
#include <chrono>
#include <string>

#include "data/SynthLink.h"

namespace qs {

struct ConnectionCheck {
  enum Outcome {
    kAnswered,  // the QS sent its global data
    kSilent,    // nothing came back
    kNotQS,     // something came back that is no answer of a QS
    kNoPort,    // the request could not be sent
  };
  Outcome outcome = kSilent;
  std::chrono::milliseconds roundTrip{0};  // kAnswered: request to reply
  std::string text;                        // what to tell the user
};

ConnectionCheck CheckConnection(SynthLink& link);

}  // namespace qs
