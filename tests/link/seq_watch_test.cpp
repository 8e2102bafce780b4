// The ALSA sequencer side of a MIDI output watching its destination: the reading of
// the sequencer's announcements (fed here as they come), and, where the machine has a
// sequencer, a port of a client of this test removed, closed or disconnected under an
// open link.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/link/MidiPort.h"
#include "app/link/MidiReceiver.h"
#include "app/link/SeqWatch.h"

#if __has_include(<alsa/asoundlib.h>)
#include <alsa/asoundlib.h>
// Set only where the ALSA header is found. Without it the test against a real sequencer is left
// out and the two tests fed by hand still build.
#define SEQ_TEST_HAVE_ALSA 1
#endif

namespace qs {
namespace {

// The address is the pair of numbers after the last space, so the colon between client and port
// name is not mistaken for it: "Midi Through:Midi Through Port-0 14:0" gives 14 and 0. A missing
// client, a missing port or a letter among the digits gives no address, as does an a2j name, which
// ends in none.
TEST(SeqWatch, TheAddressIsReadFromTheEndOfRtMidisName) {
  struct Case {
    const char* name;
    std::optional<SeqAddress> address;
  };
  const Case cases[] = {
      {"QS:QS MIDI 1 20:0", SeqAddress{20, 0}},
      {"Midi Through:Midi Through Port-0 14:0", SeqAddress{14, 0}},
      {"virtual-qs:QS 128:3", SeqAddress{128, 3}},
      {"a2j:QS [20] (capture): QS MIDI 1", std::nullopt},
      {"QS 20:", std::nullopt},
      {"QS :0", std::nullopt},
      {"QS 2x:0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeqAddressOf(c.name), c.address);
  }
}

// An announcement holds its kind, the address that went away, then the sender and the destination
// of a subscription. Every case that is no loss differs from a real one in a single respect, such
// as port 1 instead of 0 or client 131 instead of 130.
TEST(SeqWatch, OnlyTheDestinationGoneOrOurSubscriptionToItEndedIsALoss) {
  using A = SeqAnnouncement;
  const SeqAddress to{20, 0};
  // Tells our own clients from others by number. The sending port is not asked about: the case
  // from port 2 of client 130 counts as ours.
  auto ours = [](int client) { return client == 130; };
  struct Case {
    const char* what;
    A announcement;
    bool lost;
  };
  const Case cases[] = {
      {"another port of the client", {A::kPortExit, {20, 1}, {}, {}}, false},
      {"the same port number of another client", {A::kPortExit, {21, 0}, {}, {}}, false},
      {"another client", {A::kClientExit, {21, 0}, {}, {}}, false},
      {"someone else's subscription", {A::kUnsubscribed, {}, {131, 0}, {20, 0}}, false},
      {"our subscription to another port", {A::kUnsubscribed, {}, {130, 0}, {20, 1}}, false},
      {"anything else", {A::kOther, {20, 0}, {}, {}}, false},
      {"the port", {A::kPortExit, {20, 0}, {}, {}}, true},
      {"its client", {A::kClientExit, {20, 0}, {}, {}}, true},
      {"our subscription", {A::kUnsubscribed, {}, {130, 2}, {20, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new watch for each case, because a loss is never taken back and would carry over into the
    // next one.
    SeqDestinationWatch watch(to, ours);
    EXPECT_EQ(watch.Take(c.announcement), c.lost);
    EXPECT_EQ(watch.Lost(), c.lost);
  }
  // Lost stays lost, and is told once.
  SeqDestinationWatch watch(to, ours);
  EXPECT_TRUE(watch.Take({A::kPortExit, {20, 0}, {}, {}}));
  // This client exit would be a loss of its own, but the port exit before it has already been
  // told, so Take returns false while Lost stays true.
  EXPECT_FALSE(watch.Take({A::kClientExit, {20, 0}, {}, {}}));
  EXPECT_TRUE(watch.Lost());
}

#ifdef SEQ_TEST_HAVE_ALSA
// A destination port of a client of the test's own; how it goes away.
enum class Gone { kPortRemoved, kClientClosed, kDisconnected };

TEST(SeqWatch, ASendAfterTheDestinationWentFails) {
  // Opened only to find out whether there is a sequencer, so that a machine without one skips the
  // test instead of failing it.
  snd_seq_t* probe = nullptr;
  if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) GTEST_SKIP() << "no ALSA sequencer here";
  snd_seq_close(probe);
  const std::uint8_t dump[] = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x07, 0x00, 0x01, 0xF7};
  for (const Gone how : {Gone::kPortRemoved, Gone::kClientClosed, Gone::kDisconnected}) {
    SCOPED_TRACE(int(how));
    snd_seq_t* dest = nullptr;
    ASSERT_GE(snd_seq_open(&dest, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(dest, "QS watched");
    const int port = snd_seq_create_simple_port(dest, "QS in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    const int client = snd_seq_client_id(dest);
    // Built in the form the address is read from: client 130 with port 0 gives "QS watched:QS in
    // 130:0". The numbers are given out by the sequencer, so the name can only be made once the
    // port exists.
    const std::string name = "QS watched:QS in " + std::to_string(client) + ":" + std::to_string(port);
    MidiPort link;
    ASSERT_TRUE(link.Open(name, std::make_shared<MidiReceiver>()));
    EXPECT_TRUE(link.Send(dump, sizeof dump));
    EXPECT_FALSE(link.Lost());
    if (how == Gone::kPortRemoved) snd_seq_delete_simple_port(dest, port);
    if (how == Gone::kDisconnected) {
      // Every subscription to the port ends (ours is the only one).
      snd_seq_query_subscribe_t* subs;
      snd_seq_query_subscribe_alloca(&subs);
      // Asks for the first subscriber that writes to the port, which is the link's own output, and
      // ends that subscription from the receiving side. Port and client both stay, so the lost
      // subscription is the only sign the link can go by.
      snd_seq_addr_t root{static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
      snd_seq_query_subscribe_set_root(subs, &root);
      snd_seq_query_subscribe_set_type(subs, SND_SEQ_QUERY_SUBS_WRITE);
      snd_seq_query_subscribe_set_index(subs, 0);
      ASSERT_EQ(snd_seq_query_port_subscribers(dest, subs), 0);
      const snd_seq_addr_t from = *snd_seq_query_subscribe_get_addr(subs);
      ASSERT_EQ(snd_seq_disconnect_from(dest, port, from.client, from.port), 0);
    }
    // Cleared so that the close at the end of the round does not close the same handle twice.
    if (how == Gone::kClientClosed) snd_seq_close(dest), dest = nullptr;
    // The announcement comes in its own time after the change, so the loss is waited for, up to
    // about 2 s, before the send and the drain are expected to fail.
    for (int i = 0; i < 200 && !link.Lost(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(link.Lost());
    EXPECT_FALSE(link.Send(dump, sizeof dump));
    EXPECT_FALSE(link.Drain());
    link.Close();
    if (dest) snd_seq_close(dest);
  }
}
#endif

}  // namespace
}  // namespace qs
