// Writes pictures of the compare window and the morph window, drawn offscreen, into a
// folder:  design_screenshots DIR  ->  DIR/compare-window.png, DIR/morph-window.png
#include <QSlider>

#include "compare/RandomRecords.h"
#include "data/Codec.h"
#include "data/edit/LiveSender.h"
#include "library/Library.h"
#include "support/Screenshot.h"
#include "window/DiffWindow.h"
#include "window/MorphWindow.h"

namespace {

using compare_test::Bytes;

// Live is offered (the box enabled) but nothing goes anywhere.
struct NoLine final : qs::LiveSender {
  // Neither the messages nor the failure callback are used, so no failure is ever reported back
  // through this sender.
  void Post(std::uint64_t, std::vector<std::vector<std::uint8_t>>, Failed) override {}
  void PostShort(std::vector<std::uint8_t>, Failed) override {}
  void PostTask(Task) override {}
};

// The field is looked up in the keyboard layout, so the sound has to be a keyboard sound. A
// section or name that isn't found is skipped without a message, and the row is then simply absent
// from the picture.
void Set(Bytes& r, int sound, const char* section, const char* name, int value) {
  const qs::Field* f = qs::FindByName(qs::kKeyboardSound, section, name);
  if (f) qs::SetDisplay(r.data() + qs::ProgramSoundOffset(sound), *f, value);
}

// A warm pad and a darker variant of it: a few sound fields and the reverb differ.
void Pads(Bytes& a, Bytes& b, Bytes& ea, Bytes& eb) {
  // No drum bits are set, which makes every sound a keyboard sound as Set needs. The fixed seed
  // gives the same records on each run with the same library.
  a = compare_test::RandomRecord(qs::RecordKind::Program, 11, 0);
  ea = compare_test::RandomRecord(qs::RecordKind::Effect, 11, 0, 0);
  qs::EcrireNomProgram(a.data(), "Warm Pad");
  qs::EcrireNomEffect(ea.data(), "Warm Hall");
  // Copied after the names are written, so the effects share theirs and only what is set from here
  // on can differ.
  b = a;
  eb = ea;
  qs::EcrireNomProgram(b.data(), "Dark Pad");
  Set(a, 0, "Filter", "Frequency", 82);
  Set(b, 0, "Filter", "Frequency", 31);
  Set(a, 0, "Amp Envelope", "Attack", 12);
  Set(b, 0, "Amp Envelope", "Attack", 45);
  Set(a, 0, "Amp Envelope", "Release", 40);
  Set(b, 0, "Amp Envelope", "Release", 77);
  Set(a, 1, "Sound", "Volume", 90);
  Set(b, 1, "Sound", "Volume", 72);
  Set(a, 1, "Pitch", "Semitone", 24);
  Set(b, 1, "Pitch", "Semitone", 12);
  Set(a, 1, "Sound", "Sample number", 14);
  Set(b, 1, "Sound", "Sample number", 22);
  Set(a, 2, "Filter", "Envelope", 99 + 40);
  Set(b, 2, "Filter", "Envelope", 99 - 20);
  const qs::Layout& l = qs::EffectLayout(ea.data());
  for (const qs::Field& f : l.fields) {
    const std::string_view name = f.name;
    if (!qs::InUse(ea.data(), l, f) || (name != "Decay" && name != "High frequency damping")) continue;
    // A gets the value a third of the way up the range and B the top: for a range of 0 to 99 that
    // is 33 against 99. A's layout serves both, since B is a copy with the same configuration.
    qs::SetDisplay(ea.data(), f, f.min + (f.max - f.min) / 3);
    qs::SetDisplay(eb.data(), f, f.max);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const screenshot::Program shot(argc, argv, "design_screenshots");
  // Exit codes: 2 when the setup isn't usable, 1 when a picture wasn't saved, 0 when both were.
  if (!shot.ok()) return 2;
  const QDir& dir = shot.dir();
  Bytes a, b, ea, eb;
  Pads(a, b, ea, eb);
  Library library;
  // The library owns the items, so the plain pointers fetched below are good only while it lives
  // and keeps them.
  library.Programs().Append(std::make_unique<MyProgramItem>(a, ea, MyProgramItem::kProgramAndEffect));
  library.Programs().Append(std::make_unique<MyProgramItem>(b, eb, MyProgramItem::kProgramAndEffect));
  MyProgramItem* pa = library.Programs().at(0);
  MyProgramItem* pb = library.Programs().at(1);

  bool ok = true;
  auto* diff = new DiffWindow(library.Programs(), pa, pb);
  diff->resize(560, 400);
  ok &= screenshot::Save(*diff, dir.filePath("compare-window.png"));
  NoLine line;
  auto* morph = new MorphWindow(library, pa, pb, &line);
  morph->Slider()->setValue(35);
  // Using &= still tries the second picture after the first has failed.
  ok &= screenshot::Save(*morph, dir.filePath("morph-window.png"));
  // Both windows hold pointers to objects on this stack, the library and the sender, so they are
  // deleted before those go out of scope.
  delete diff;
  delete morph;
  return ok ? 0 : 1;
}
