// The live queue on its own: order, a waiting edit replaced by a newer one of the same
// parameter, failures told, tasks after what was queued before them, and a link change
// that waits for the send in progress.
#include "app/link/LiveQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace qs {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Takes as long as a slow line for each message and keeps what it was given.
struct SlowLink : SynthLink {
  int SendSysExToQS(const std::uint8_t* msg) override {
    Bytes m;
    for (const std::uint8_t* p = msg;; ++p) {
      m.push_back(*p);
      if (*p == 0xF7) break;
    }
    return Keep(m);
  }
  int SendShortToQS(const std::uint8_t* msg, std::size_t len) override { return Keep(Bytes(msg, msg + len)); }
  int GetSysExFromQS(std::uint8_t*, std::size_t) override { return -1; }
  int Keep(const Bytes& m) {
    ++inside;
    std::this_thread::sleep_for(delay);
    {
      std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(m);
    }
    --inside;
    return fail ? -1 : 0;
  }
  std::vector<Bytes> Sent() {
    std::lock_guard<std::mutex> lock(mutex);
    return sent;
  }
  std::chrono::milliseconds delay{0};
  std::atomic<bool> fail{false};
  std::atomic<int> inside{0};
  std::mutex mutex;
  std::vector<Bytes> sent;
};

Bytes Message(std::uint8_t id, std::uint8_t value) { return {0xF0, id, value, 0xF7}; }

TEST(LiveQueue, AWaitingEditIsReplacedByTheNewerOneOfItsParameter) {
  SlowLink link;
  link.delay = 20ms;
  LiveQueue queue;
  queue.SetLink(&link);
  queue.Post(0, {Message(9, 0)});  // keeps the line busy while the rest is queued
  for (std::uint8_t v = 1; v <= 10; ++v) {
    queue.Post(1, {Message(1, v)});
    queue.Post(2, {Message(2, v)});
  }
  queue.PostShort({0x90, 60, 100});
  ASSERT_TRUE(queue.WaitIdle(5s));
  const std::vector<Bytes> sent = link.Sent();
  // The first message, the latest of each parameter, then the note.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1], Message(1, 10));
  EXPECT_EQ(sent[2], Message(2, 10));
  EXPECT_EQ(sent[3], (Bytes{0x90, 60, 100}));
  EXPECT_EQ(queue.SentCount(), 4u);
  EXPECT_GE(queue.ReplacedCount(), 18u);
}

TEST(LiveQueue, ANewerEditWaitsBehindADumpPostedAfterTheOlderOne) {
  SlowLink link;
  link.delay = 20ms;
  LiveQueue queue;
  queue.SetLink(&link);
  queue.Post(0, {Message(9, 0)});       // keeps the line busy while the rest is queued
  queue.Post(1, {Message(1, 1)});       // a parameter at 1
  queue.Post(7, {Message(7, 1)});       // the whole record, holding 1 for it
  queue.Post(1, {Message(1, 2)});       // the parameter at 2
  ASSERT_TRUE(queue.WaitIdle(5s));
  // The instrument ends at 2: the dump does not overwrite the newer value.
  EXPECT_EQ(link.Sent(), (std::vector<Bytes>{Message(9, 0), Message(7, 1), Message(1, 2)}));
}

TEST(LiveQueue, FailuresAreToldAndTasksRunInOrder) {
  SlowLink link;
  LiveQueue queue;
  queue.SetLink(&link);
  std::atomic<int> failures{0};
  std::vector<int> order;
  std::mutex m;
  queue.Post(0, {Message(1, 1)}, [&] { ++failures; });
  queue.PostTask([&](SynthLink* l) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back(l == &link ? int(link.Sent().size()) : -1);
  });
  ASSERT_TRUE(queue.WaitIdle(5s));
  link.fail = true;
  queue.Post(0, {Message(2, 1), Message(3, 1)}, [&] { ++failures; });  // stops at the first
  ASSERT_TRUE(queue.WaitIdle(5s));
  queue.SetLink(nullptr);
  queue.Post(0, {Message(4, 1)}, [&] { ++failures; });
  ASSERT_TRUE(queue.WaitIdle(5s));
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(link.Sent().size(), 2u);
}

TEST(LiveQueue, ALinkChangeWaitsForTheSendInProgress) {
  SlowLink link;
  link.delay = 100ms;
  LiveQueue queue;
  queue.SetLink(&link);
  queue.Post(0, {Message(1, 1)});
  while (link.inside == 0) std::this_thread::sleep_for(1ms);
  queue.SetLink(nullptr);  // the old link may go once this returns
  EXPECT_EQ(link.inside, 0);
  EXPECT_EQ(link.Sent().size(), 1u);
}

}  // namespace
}  // namespace qs
