// Writes pictures of the mix, global, effect and program editors, drawn offscreen, and
// of the program editor's two pictures, into a folder:
//   editor_screenshots DIR   ->  DIR/mix-window.png, DIR/global-window.png,
//                                DIR/effect-window.png (configuration 0),
//                                DIR/effect-window-1.png .. -4.png, DIR/drum-window.png,
//                                DIR/keyboard-window.png,
//                                DIR/keyboard-knob-drag.png (a knob dragged, its readout
//                                shown), DIR/card-program.png (a card sample),
//                                DIR/lfo-picture.png, DIR/vel-picture.png
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "data/Codec.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "mix/MixWindow.h"
#include "program/GetBitmap.h"
#include "controls/Pot.h"
#include "program/ProgramWindow.h"
#include "support/Screenshot.h"

using screenshot::Save;

namespace {

// Channels count from 1 here, as in the loop that calls this. The lookup result is dereferenced
// unchecked, so the field name must match one in qs::kMixChannel exactly. The value is the one the
// editor shows, which can differ from the stored bits.
void SetChannel(std::uint8_t* record, int n, const char* field, int value) {
  qs::SetDisplay(record + qs::MixChannelOffset(n), *qs::FindByName(qs::kMixChannel, "Channel", field), value);
}

// Channels 1 to 6 and 10 get a program; the rest keep only a neutral pitch and a full key range,
// so the picture has both used and unused rows.
std::vector<std::uint8_t> SampleMix() {
  std::vector<std::uint8_t> mix(qs::kMixSize, 0);
  qs::EcrireNomMix(mix.data(), "Stage Mix");
  struct Part { int bank, program, volume, pan, level, low, high; };
  const Part parts[] = {{1, 0, 90, 3, 40, 0, 127},  {1, 12, 75, 1, 55, 0, 59},
                        {2, 33, 80, 5, 30, 60, 127}, {3, 5, 64, 3, 70, 36, 96},
                        {0, 7, 99, 2, 20, 0, 127},   {4, 0, 85, 3, 50, 0, 127}};
  // Zeroed bits would not do for pitch: a stored octave of 0 shows as -2 and a stored semitone of
  // 0 as -12. So each channel is set to a shown 0, before the unused ones are skipped.
  for (int n = 1; n <= qs::kMixChannels; ++n) {
    SetChannel(mix.data(), n, "Pitch octave", 0);
    SetChannel(mix.data(), n, "Pitch semitone", 0);
    SetChannel(mix.data(), n, "High note", 127);
    if (n > 6 && n != 10) continue;
    // Channels 1 to 6 take entries 0 to 5, and channel 10 takes entry 5 as well, so channels 6 and
    // 10 start from the same values.
    const Part& p = parts[n == 10 ? 5 : n - 1];
    SetChannel(mix.data(), n, "Program enabled", 1);
    SetChannel(mix.data(), n, "Bank", p.bank);
    SetChannel(mix.data(), n, "Program number", p.program);
    SetChannel(mix.data(), n, "Volume", p.volume);
    SetChannel(mix.data(), n, "Pan", p.pan);
    SetChannel(mix.data(), n, "Effect level", p.level);
    std::uint8_t* block = mix.data() + qs::MixChannelOffset(n);
    // The sentinel makes a channel follow its program instead of a value of its own. It must come
    // after the SetChannel calls above, which would overwrite it: channel 10 loses its pan of 3
    // here, and channel 4 its effect level of 70 just below.
    if (n == 10) qs::SetSentinel(block, *qs::FindByName(qs::kMixChannel, "Channel", "Pan"));
    if (n == 4) qs::SetSentinel(block, *qs::FindByName(qs::kMixChannel, "Channel", "Effect level"));
    SetChannel(mix.data(), n, "Low note", p.low);
    SetChannel(mix.data(), n, "High note", p.high);
    // The switches not named here stay off, because the record began as zeroes.
    for (const char* s : {"Midi In", "Keyboard", "Wheels", "Sustain"}) SetChannel(mix.data(), n, s, 1);
  }
  return mix;
}

std::vector<std::uint8_t> SampleGlobal() {
  std::vector<std::uint8_t> global(qs::kGlobalSize, 0);
  // A field is found by section and name together, and the pair must exist because the result is
  // dereferenced unchecked.
  auto set = [&](const char* section, const char* name, int v) {
    qs::SetDisplay(global.data(), *qs::FindByName(qs::kGlobal, section, name), v);
  };
  set("Keyboard", "Scaling", 50);
  set("Pitch", "Fine tuning", -3);
  set("Keyboard", "Mode", 3);  // OUT : channel 2
  set("MIDI", "Program select", 1);
  set("Controller", "A", 1);
  set("Controller", "B", 7);
  set("Controller", "C", 10);
  set("Controller", "D", 11);
  set("Pedal", "1", 4);
  set("Pedal", "2", 64);
  set("Clock", "Rate", 1);
  set("Clock", "Source", 1);
  set("Controller", "Routing", 2);
  return global;
}

// An effect of the configuration with every block's knobs turned: the types first (a
// stereo chorus, a stereo delay, so that every control of a block shows), then every
// row the types use, each at its own place in its range.
std::vector<std::uint8_t> SampleEffect(int configuration) {
  std::vector<std::uint8_t> effect(qs::kEffectSize, 0);
  qs::EcrireNomEffect(effect.data(), "Hall Verb");
  qs::SetEffectConfiguration(effect.data(), configuration);
  // The configuration indexes this table directly, so it must be from 0 to
  // qs::kEffectConfigurationCount - 1.
  const qs::Layout& layout = qs::kEffectConfigurations[configuration];
  // This pass must finish before the next one starts. InUse is given the record and judges a row
  // by the types in it, so with the types still at 0 the wrong rows could be filled.
  for (const qs::Field& f : layout.fields)
    if (std::string_view(f.name) == "Type")
      qs::SetDisplay(effect.data(), f, std::string_view(f.section).starts_with("Reverb") ? 3 : 1);
  int k = 0;
  for (const qs::Field& f : layout.fields) {
    const std::string_view name = f.name, section = f.section;
    // Types are skipped so that the choice made above stands. The counter k moves on only for rows
    // that are written, so skipped rows do not shift the pattern.
    if (section == "Effect" || name == "Type" || !qs::InUse(effect.data(), layout, f)) continue;
    const qs::Range r = qs::RangeOf(f);
    // The remainder is taken over the number of values in the range, so the result stays from
    // r.min to r.max. With a range of 0 to 99 the first three rows get 48, 85 and 22 (122 less
    // 100), which spreads neighbouring knobs apart.
    qs::SetDisplay(effect.data(), f, r.min + (37 * ++k + 11) % (r.max - r.min + 1));
  }
  return effect;
}

// A program whose sound 2 is a drum kit: kick, snare, toms, hats and percussion on
// their notes, some gated, with their own curves, pans and levels.
std::vector<std::uint8_t> SampleDrumProgram() {
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  qs::EcrireNomProgram(program.data(), "Rock Kit");
  // Sound offsets count from 0, so 1 is the sound that the window title calls [2].
  std::uint8_t* sound = program.data() + qs::ProgramSoundOffset(1);
  qs::SetSoundType(sound, true);
  // Write takes the value as it is stored, where SetDisplay takes it as shown.
  qs::Write(sound, *qs::FindByCode(qs::kDrumSound, qs::MakeFourCC("pena")), 1);
  struct Drum { int group, sample, note, tune, decay, gated, curve, pan, volume, level, out, mute; };
  // The loop below reads one row per drum up to qs::kDrums, so the table needs at least that many.
  // The drums on notes 42 and 46 share mute group 1 and are the two gated ones.
  const Drum drums[] = {{0, 4, 36, 48, 60, 0, 0, 3, 31, 10, 0, 0},  {1, 2, 38, 50, 45, 0, 2, 3, 29, 30, 0, 0},
                        {2, 1, 41, 40, 80, 0, 1, 1, 26, 25, 0, 0},  {2, 3, 45, 52, 75, 0, 1, 5, 26, 25, 0, 0},
                        {3, 1, 42, 48, 30, 1, 5, 4, 24, 20, 0, 1},  {3, 2, 46, 48, 70, 1, 5, 4, 24, 20, 0, 1},
                        {3, 8, 49, 47, 90, 0, 9, 2, 27, 45, 1, 0},  {4, 5, 56, 60, 35, 0, 3, 5, 22, 15, 0, 0},
                        {4, 12, 39, 48, 40, 0, 8, 1, 25, 35, 0, 2}, {0, 0, 60, 48, 50, 0, 0, 3, 0, 0, 2, 0}};
  // The two velocity amounts are not in the table but cycle with the index: drum 5 gets 2 for
  // Vel>Pch (5 % 3) and 1 for Vel>Fil (5 % 4).
  for (int d = 0; d < qs::kDrums; ++d) {
    const Drum& v = drums[d];
    std::uint8_t* block = sound + qs::DrumOffset(d);
    auto set = [&](const char* name, int value) {
      qs::SetDisplay(block, *qs::FindByName(qs::kDrum, "Drum", name), value);
    };
    set("Sample group", v.group);
    set("Sample number", v.sample);
    set("Note", v.note);
    set("Tune", v.tune);
    set("Velocity curve", v.curve);
    set("Pan", v.pan);
    set("Volume", v.volume);
    set("Effect Level", v.level);
    set("Output", v.out);
    set("Mute group", v.mute);
    set("Vel>Pch", d % 3);
    set("Vel>Fil", d % 4);
    // Decay time and gating share one stored field, so they are packed together first and then
    // written raw. Setting them one after the other would let the second replace the first.
    qs::Write(block, *qs::FindByName(qs::kDrum, "Drum", "Decay"), qs::GatedDecayToStored(v.decay, v.gated));
  }
  return program;
}

// A program whose sound 1 is a piano: its three envelopes, a slow vibrato, two
// modulation routes and a rising tracking curve.
std::vector<std::uint8_t> SampleKeyboardProgram() {
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  qs::EcrireNomProgram(program.data(), "Grand Pno");
  std::uint8_t* sound = program.data() + qs::ProgramSoundOffset(0);
  auto set = [&](const char* section, const char* name, int v) {
    qs::SetDisplay(sound, *qs::FindByName(qs::kKeyboardSound, section, name), v);
  };
  set("Sound", "Enable", 1);
  set("Sound", "Sample number", 1);
  set("Sound", "Volume", 90);
  set("Sound", "Pan", 3);
  set("Sound", "Effect Level", 40);
  set("Pitch", "Semitone", 24);
  for (const char* amount : {"Detune", "Aftertouch", "LFO", "Envelope"}) set("Pitch", amount, 99);
  set("Pitch", "Wheel", 2);
  set("Pitch", "Keyboard mode", 1);
  set("Filter", "Frequency", 70);
  set("Filter", "Keyboard Track", 1);
  // For these amounts 99 is the resting point, not a high setting. Velocity starts at 99, and main
  // drags it up by 30 to a readout of "+30"; left at 0 the knob would sit far below the middle.
  for (const char* amount : {"Velocity", "Pitch Wheel", "Aftertouch", "LFO"}) set("Filter", amount, 99);
  set("Filter", "Envelope", 150);
  set("Amp", "Velocity curve", 2);
  set("Amp", "Aftertouch", 99);
  set("Amp", "LFO", 99);
  set("Amp", "High Note", 127);
  struct Envelope { const char* section; int delay, attack, decay, sustain, sustainDecay, release, level; };
  // The section name travels with the numbers, so the same seven calls fill the like-named fields
  // of three different sections.
  for (const Envelope& e : {Envelope{"Pitch Envelope", 0, 10, 30, 60, 20, 40, 50},
                            Envelope{"Filter Envelope", 5, 4, 50, 40, 70, 60, 80},
                            Envelope{"Amp Envelope", 0, 0, 80, 90, 30, 55, 99}}) {
    set(e.section, "Delay", e.delay);
    set(e.section, "Attack", e.attack);
    set(e.section, "Decay", e.decay);
    set(e.section, "Sustain", e.sustain);
    set(e.section, "Sustain decay", e.sustainDecay);
    set(e.section, "Release", e.release);
    set(e.section, "Level", e.level);
  }
  set("Pitch Envelope", "Velocity modulation", 99);
  set("Filter Envelope", "Velocity modulation", 140);
  set("Amp Envelope", "Sustain pedal", 1);
  const char* lfos[] = {"Pitch LFO", "Filter LFO", "Amp LFO"};
  // Each LFO gets its own look: waves 0, 1 and 2, speeds 40, 50 and 60, levels 0, 20 and 40.
  for (int l = 0; l < 3; ++l) {
    set(lfos[l], "Wave", l);
    set(lfos[l], "Speed", 40 + 10 * l);
    set(lfos[l], "Wheel", 99);
    set(lfos[l], "Aftertouch", 99);
    set(lfos[l], "Level", 20 * l);
  }
  set("Route 1", "Source", 5);
  set("Route 1", "Destination", 0);
  set("Route 1", "Amplitude", 120);
  set("Route 2", "Source", 1);
  set("Route 2", "Destination", 1);
  set("Route 2", "Amplitude", 160);
  // Routes 3 to 6 get only an amplitude. The pointer from constData lives as long as the temporary
  // byte array, which is until this call ends, so set must not keep it.
  for (int r = 3; r <= 6; ++r) set(QString("Route %1").arg(r).toLatin1().constData(), "Amplitude", 99);
  set("Tracking", "Input", 0);
  // The eleven points rise in a straight line, from 0 at point 1 to 100 at point 11.
  for (int p = 1; p <= 11; ++p) set("Tracking", QString("Point %1").arg(p).toLatin1().constData(), 10 * (p - 1));
  return program;
}

// Presses the knob of that code and drags it up by dy pixels, without letting go.
void HoldKnobDragged(QWidget& window, qs::FourCC code, int dy) {
  // Only the first knob with the code is dragged. If none has it, nothing happens and the picture
  // shows the window at rest.
  for (BPot* pot : window.findChildren<BPot*>()) {
    if (pot->Code() != code) continue;
    const QPointF from(8, 8);
    QMouseEvent press(QEvent::MouseButtonPress, from, pot->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(pot, &press);
    // The pointer moves a pixel at a time, as a hand would move it. With dy at 30 it ends at y =
    // -22, above the knob, but sendEvent delivers to the knob wherever the point lies. No release
    // follows, which keeps the drag going for the picture.
    for (int y = 1; y <= dy; ++y) {
      const QPointF p(8, 8 - y);
      // A move event names no button of its own; the held left button goes in the second argument,
      // and a widget tells a drag from a hover by it.
      QMouseEvent move(QEvent::MouseMove, p, pot->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(pot, &move);
    }
    return;
  }
}

}  // namespace

// Exit codes: 0 when all the pictures were written, 1 when a save failed, 2 when the set-up from
// the command line failed.
int main(int argc, char** argv) {
  // Widgets need a Qt application object, so this comes before any window is built.
  const screenshot::Program shot(argc, argv, "editor_screenshots");
  if (!shot.ok()) return 2;
  const QDir& dir = shot.dir();
  // Settings of its own: knobs drag up and down whatever the user chose.
  QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  // The path must be set before any window or knob reads a setting, since setPath does not reach
  // QSettings objects that already exist. The folder is declared before the windows and so is
  // removed after them.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  BPot::SetDragStyle(BPot::DragStyle::Linear);
  // The windows take bare pointers into these vectors. Each vector must outlive its window and
  // must not be resized, which is why it is declared first.
  std::vector<std::uint8_t> mix = SampleMix();
  std::vector<std::uint8_t> global = SampleGlobal();
  MixWindow mixWindow(nullptr, mix.data());
  mixWindow.setWindowTitle("Stage Mix");
  GlobalWindow globalWindow(nullptr, global.data());
  globalWindow.setWindowTitle("Global 1");
  std::vector<std::uint8_t> program = SampleDrumProgram();
  // The sound pointer and the index beside it must name the same sound: offset 1 goes with index
  // 1.
  ProgramWindow drumWindow(nullptr, program.data() + qs::ProgramSoundOffset(1), 1, "Rock Kit [2]");
  std::vector<std::uint8_t> piano = SampleKeyboardProgram();
  ProgramWindow keyboardWindow(nullptr, piano.data() + qs::ProgramSoundOffset(0), 0, "Grand Pno [1]");
  // The chain stops at the first save that fails, so the files after it are not written.
  bool ok = Save(mixWindow, dir.filePath("mix-window.png")) &&
            Save(globalWindow, dir.filePath("global-window.png")) &&
            Save(drumWindow, dir.filePath("drum-window.png")) &&
            Save(keyboardWindow, dir.filePath("keyboard-window.png")) &&
            Save(GetBitmap("lfo"), dir.filePath("lfo-picture.png")) &&
            Save(GetBitmap("vel"), dir.filePath("vel-picture.png"));
  {
    // The filter's velocity amount dragged up 30 pixels: its readout says "+30".
    std::vector<std::uint8_t> dragged = SampleKeyboardProgram();
    // This window edits a copy of its own, so the drag leaves the piano in the earlier window
    // alone.
    ProgramWindow window(nullptr, dragged.data() + qs::ProgramSoundOffset(0), 0, "Grand Pno [1]");
    // The window is shown and its events handled before the drag, so that the knobs are laid out
    // and mapToGlobal gives their real places.
    window.show();
    QApplication::processEvents();
    HoldKnobDragged(window, qs::MakeFourCC("kfvm"), 30);
    ok = ok && Save(window, dir.filePath("keyboard-knob-drag.png"));
  }
  {
    // A sound of a card program: sample 40 of the card in group 17.
    std::vector<std::uint8_t> card = SampleKeyboardProgram();
    // Everything but the name, sample group and sample number stays as in the piano program.
    qs::EcrireNomProgram(card.data(), "HipHop Kit");
    std::uint8_t* sound = card.data() + qs::ProgramSoundOffset(0);
    qs::SetDisplay(sound, *qs::FindByName(qs::kKeyboardSound, "Sound", "Sample group"), 17);
    qs::SetDisplay(sound, *qs::FindByName(qs::kKeyboardSound, "Sound", "Sample number"), 40);
    ProgramWindow window(nullptr, sound, 0, "HipHop Kit [1]");
    ok = ok && Save(window, dir.filePath("card-program.png"));
  }
  // effect-window.png shows configuration 0, effect-window-N.png configuration N.
  for (int c = 0; c < qs::kEffectConfigurationCount && ok; ++c) {
    std::vector<std::uint8_t> effect = SampleEffect(c);
    EffectWindow effectWindow(nullptr, effect.data(), QPoint(100, 100), "Hall Verb");
    // The window lives on the stack, so a close must not delete it.
    effectWindow.setAttribute(Qt::WA_DeleteOnClose, false);
    ok = Save(effectWindow, dir.filePath(c == 0 ? QString("effect-window.png")
                                                : QString("effect-window-%1.png").arg(c)));
  }
  return ok ? 0 : 1;
}
