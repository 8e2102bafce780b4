#pragma once
// Where live edits go: a queue that hands messages to the instrument's link in order,
// off the caller's thread (the link's LiveQueue). Failures are told on the sender's
// thread. Standard library only.
#include <cstdint>
#include <functional>
#include <vector>

namespace qs {

class SynthLink;

class LiveSender {
 public:
  using Failed = std::function<void()>;
  using Task = std::function<void(SynthLink*)>;
  // SysEx messages sent back to back; key != 0: a waiting entry of that key is
  // replaced by this one.
  virtual void Post(std::uint64_t key, std::vector<std::vector<std::uint8_t>> messages,
                    Failed onFailure = nullptr) = 0;
  virtual void PostShort(std::vector<std::uint8_t> message, Failed onFailure = nullptr) = 0;
  // Runs task with the link (or nullptr) once everything posted before has gone.
  virtual void PostTask(Task task) = 0;

 protected:
  ~LiveSender() = default;
};

}  // namespace qs
