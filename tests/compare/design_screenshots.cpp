// Writes pictures of the compare window and the morph window, drawn offscreen, into a
// folder:  design_screenshots DIR  ->  DIR/compare-window.png, DIR/morph-window.png
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSlider>
#include <cstdio>

#include "compare/RandomRecords.h"
#include "data/Codec.h"
#include "data/edit/LiveSender.h"
#include "library/Library.h"
#include "window/DiffWindow.h"
#include "window/MorphWindow.h"

namespace {

using compare_test::Bytes;

// Live is offered (the box enabled) but nothing goes anywhere.
struct NoLine final : qs::LiveSender {
  void Post(std::uint64_t, std::vector<std::vector<std::uint8_t>>, Failed) override {}
  void PostShort(std::vector<std::uint8_t>, Failed) override {}
  void PostTask(Task) override {}
};

void Set(Bytes& r, int sound, const char* section, const char* name, int value) {
  const qs::Field* f = qs::FindByName(qs::kKeyboardSound, section, name);
  if (f) qs::SetDisplay(r.data() + qs::ProgramSoundOffset(sound), *f, value);
}

// A warm pad and a darker variant of it: a few sound fields and the reverb differ.
void Pads(Bytes& a, Bytes& b, Bytes& ea, Bytes& eb) {
  a = compare_test::RandomRecord(qs::RecordKind::Program, 11, 0);
  ea = compare_test::RandomRecord(qs::RecordKind::Effect, 11, 0, 0);
  qs::EcrireNomProgram(a.data(), "Warm Pad");
  qs::EcrireNomEffect(ea.data(), "Warm Hall");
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
    qs::SetDisplay(ea.data(), f, f.min + (f.max - f.min) / 3);
    qs::SetDisplay(eb.data(), f, f.max);
  }
}

bool Save(QWidget* w, const QDir& dir, const char* name) {
  w->show();
  QApplication::processEvents();
  const bool ok = w->grab().save(dir.filePath(name));
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(dir.filePath(name)));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: design_screenshots DIR\n");
    return 2;
  }
  const QDir dir(argv[1]);
  Bytes a, b, ea, eb;
  Pads(a, b, ea, eb);
  Library library;
  library.Programs().Append(std::make_unique<MyProgramItem>(a, ea, MyProgramItem::kProgramAndEffect));
  library.Programs().Append(std::make_unique<MyProgramItem>(b, eb, MyProgramItem::kProgramAndEffect));
  MyProgramItem* pa = library.Programs().at(0);
  MyProgramItem* pb = library.Programs().at(1);

  bool ok = true;
  auto* diff = new DiffWindow(library.Programs(), pa, pb);
  diff->resize(560, 400);
  ok &= Save(diff, dir, "compare-window.png");
  NoLine line;
  auto* morph = new MorphWindow(library, pa, pb, &line);
  morph->Slider()->setValue(35);
  ok &= Save(morph, dir, "morph-window.png");
  delete diff;
  delete morph;
  return ok ? 0 : 1;
}
