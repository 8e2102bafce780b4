/*
 * Lays out the keyboard sound panel from constant tables of positions and field codes, and stores
 * what its controls report. The constructor sets only geometry and painted texts; AttachedToWindow
 * then creates the child editors from the bytes behind sound_ and calls TagControls last, because
 * that method reaches into the envelope, LFO, route and tracking editors. A plain control writes
 * its one row through Set or Put. The envelope, LFO and route editors instead send a TaggedValues,
 * which StoreTagged spreads over several rows of the session's record before a single Commit.
 */
#include "program/SampleKeyboardView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <algorithm>
#include <array>
#include <string_view>

#include "controls/CachedLook.h"
#include "controls/ElidedLabel.h"
#include "controls/FieldTag.h"
#include "controls/Frame.h"
#include "controls/PaintedText.h"
#include "controls/MenuField.h"
#include "controls/NoteMenu.h"
#include "controls/Pot.h"
#include "controls/PotText.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "program/ADSRView.h"
#include "program/LFOView.h"
#include "program/LabeledMenu.h"
#include "program/ModulationView.h"
#include "program/SoundTags.h"
#include "program/TaggedValues.h"
#include "program/TrackingView.h"
#include "program/VelocityCurveView.h"

using qs::operator""_4cc;

namespace {

enum class Kind { Knob, Menu, Check };

// The view's plain controls, each bound by its code to the keyboard sound row it
// edits; a knob's range is the row's. A knob's origin is its frame's top left.
struct ControlRow {
  Kind kind;
  Frame frame;
  qs::FourCC what;
  const char* label = "";     // a menu field's or box's label
  const char* menuName = "";  // a menu's name
  int divider = -1;           // a menu field's divider; -1: the label's width
};

// Frames read left, top, right, bottom. The table order is the order in which BuildControls
// creates the widgets, and so also Qt's default tab order among them.
constexpr ControlRow kControls[] = {
    // Pitch
    {Kind::Knob, {180, 210, 195, 225}, "kpse"_4cc},
    {Kind::Knob, {180, 230, 195, 245}, "kpdl"_4cc},
    {Kind::Menu, {80, 247, 200, 267}, "kpdt"_4cc, "Detune", "Pitch Detune Type"},
    {Kind::Knob, {180, 270, 195, 285}, "kpwm"_4cc},
    {Kind::Knob, {180, 290, 195, 305}, "kpam"_4cc},
    {Kind::Knob, {180, 310, 195, 325}, "kplm"_4cc},
    {Kind::Knob, {180, 330, 195, 345}, "kpem"_4cc},
    {Kind::Menu, {80, 347, 200, 367}, "kppm"_4cc, "Portamento", "Pitch Portamento Mode", 58},
    {Kind::Knob, {180, 370, 195, 385}, "kppr"_4cc},
    {Kind::Menu, {80, 387, 200, 407}, "kpkm"_4cc, "Keyboard", "Keyboard", 55},
    // Filter
    {Kind::Knob, {385, 210, 400, 225}, "kffr"_4cc},
    {Kind::Check, {285, 227, 380, 245}, "kfkt"_4cc, "Keyboard Track"},
    {Kind::Knob, {385, 250, 400, 265}, "kfvm"_4cc},
    {Kind::Knob, {385, 270, 400, 285}, "kfpw"_4cc},
    {Kind::Knob, {385, 290, 400, 305}, "kfam"_4cc},
    {Kind::Knob, {385, 310, 400, 325}, "kflm"_4cc},
    {Kind::Knob, {385, 330, 400, 345}, "kfem"_4cc},
    // Amplitude
    {Kind::Knob, {590, 280, 605, 295}, "kaam"_4cc},
    {Kind::Knob, {590, 300, 605, 315}, "kalm"_4cc},
    {Kind::Menu, {490, 317, 610, 337}, "kaln"_4cc, "Low Note", "LowNote", 65},
    {Kind::Menu, {490, 340, 610, 360}, "kahn"_4cc, "High Note", "HighNote", 65},
    {Kind::Knob, {590, 365, 605, 380}, "kaov"_4cc},
    // Sample and level
    {Kind::Knob, {100, 460, 115, 475}, "prpa"_4cc},
    {Kind::Knob, {100, 480, 115, 495}, "prvo"_4cc},
    {Kind::Knob, {225, 430, 240, 445}, "pefl"_4cc},
    {Kind::Menu, {150, 450, 250, 470}, "pefb"_4cc, "Effect Bus", "NO Name", 70},
    {Kind::Menu, {150, 480, 250, 500}, "prou"_4cc, "Output", "Output"},
};

constexpr QPoint kVelocityCurve{550, 210};
constexpr Frame kSampleDisplay{65, 430, 135, 450};
constexpr QPoint kEnvelopes[3] = {{5, 15}, {210, 15}, {415, 15}};
constexpr QPoint kLfos[3] = {{5, 210}, {210, 210}, {415, 210}};
constexpr QPoint kRoutes[6] = {{270, 430}, {270, 505}, {270, 580}, {446, 430}, {446, 505}, {446, 580}};
constexpr QPoint kTracking{5, 525};
// Entry i is the type handed to envelope editor i and LFO editor i, and StoreTagged finds the
// instance again by searching here. The order must therefore match kEnvelopes, kLfos and the row
// indexes: a message typed "fity" is found at place 1 and writes the rows of index 1.
constexpr qs::FourCC kUnits[3] = {"pity"_4cc, "fity"_4cc, "amty"_4cc};

// The labels, at their baselines, and the headings in bold.
struct Text {
  int x, y;
  const char* text;
  bool bold = false;
};
constexpr Text kTexts[] = {
    {83, 222, "Semitone"}, {83, 242, "Detune"}, {83, 282, "Wheel"}, {83, 302, "Aftertouch"},
    {83, 322, "LFO"}, {83, 342, "Envelope"}, {83, 382, "Portamento Rate"},
    {287, 222, "Frequency"}, {287, 262, "Velocity"}, {287, 282, "Pitch Wheel"},
    {287, 302, "Aftertouch"}, {287, 322, "LFO"}, {287, 342, "Envelope"},
    {492, 235, "Velocity"}, {492, 250, "Curve"}, {492, 292, "Aftertouch"}, {492, 312, "LFO"},
    {492, 375, "Overlap"},
    {5, 447, "Sample"}, {25, 472, "Pan"}, {25, 492, "Volume"}, {150, 442, "Effect Level"},
    {60, 12, "Pitch Envelope", true}, {260, 12, "Filter Envelope", true},
    {480, 12, "Amp Envelope", true},
    {25, 205, "LFO", true}, {125, 205, "Other", true}, {235, 205, "LFO", true},
    {335, 205, "Other", true}, {435, 205, "LFO", true}, {535, 205, "Other", true},
    {125, 425, "Level", true}, {300, 425, "Modulation", true},
    {70, 515, "Tracking Generator", true},
};

// The separating lines, drawn 2 pixels wide around the headings and between sections.
struct Line {
  int x1, y1, x2, y2;
};
// The horizontal lines leave gaps for the bold headings of kTexts: the first ends at x = 55 and
// the next begins at 150, with "Pitch Envelope" starting at 60 between them. Moving or lengthening
// a heading means moving these ends too.
constexpr Line kLines[] = {
    {0, 8, 55, 8}, {150, 8, 255, 8}, {350, 8, 475, 8}, {565, 8, 620, 8},
    {0, 201, 20, 201}, {50, 201, 120, 201}, {160, 201, 230, 201}, {260, 201, 330, 201},
    {370, 201, 430, 201}, {460, 201, 530, 201}, {570, 201, 620, 201},
    {0, 421, 120, 421}, {160, 421, 295, 421}, {368, 421, 620, 421},
    {0, 511, 65, 511}, {185, 511, 265, 511},
    {207, 0, 207, 421}, {412, 0, 412, 421},
    {77, 201, 77, 421}, {282, 201, 282, 421}, {487, 201, 487, 421},
    {265, 421, 265, 650}, {440, 421, 440, 650},
    {265, 503, 620, 503}, {265, 578, 620, 578},
};

// The code must exist in the keyboard layout; the assert checks this in debug builds only. Callers
// keep the returned reference inside their lambdas, so it has to refer to the layout's own row and
// not to a copy.
const qs::Field& Row(qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::kKeyboardSound, what);
  Q_ASSERT(f);
  return *f;
}

// The stored values of one envelope, LFO or route, in the order of its message fields:
// each row of that code and instance goes to the place of its tag. A parameter without
// a row (the amplitude envelope's velocity) stays 0.
template <std::size_t N>
std::array<std::uint8_t, N> GroupValues(const std::uint8_t* sound, qs::FourCC code, int instance,
                                        qs::Labels tags) {
  std::array<std::uint8_t, N> values{};
  for (const qs::Field* f : qs::FindAllByCode(qs::kKeyboardSound, code)) {
    // Rows without a tag are dropped before the comparison below, since a string_view cannot be
    // made from a null pointer.
    if (f->index != instance || !f->tag) continue;
    // The position of the tag in the list decides the slot: a row whose tag equals tags[2] fills
    // values[2]. The second bound keeps a tag list longer than N from writing past the array.
    for (std::size_t k = 0; k < tags.size() && k < N; ++k)
      if (std::string_view(tags[k]) == f->tag) values[k] = std::uint8_t(qs::Read(sound, *f));
  }
  return values;
}

}  // namespace

// The base class is constructed first, so Block() can already be used for sound_. The child
// pointers stay null until AttachedToWindow has run, so the accessors for the editors give nothing
// useful before that.
SampleKeyboardView::SampleKeyboardView(qs::EditSession* session, std::size_t offset,
                                       const QImage* velocity, const QImage* lfo, QWidget* parent)
    : SoundView(session, offset, parent), sound_(Block()), velocity_(velocity), lfo_(lfo) {
  setObjectName("SampleKeyboardView");
  setGeometry(Frame{0, 20, 620, 670}.Rect());
  QList<PaintedText> texts;
  for (const Text& t : kTexts) texts.push_back({t.text, {t.x, t.y}, t.bold});
  SetPaintedTexts(this, texts);
}

void SampleKeyboardView::AttachedToWindow(const SampleShower& show) {
  setAutoFillBackground(true);
  // The panel is laid out for narrow labels ("Sustain Pedal" in 90 pixels with its box):
  // a condensed face of the window's font, where the system has one.
  QFont narrow = font();
  narrow.setStretch(QFont::Condensed);
  setFont(narrow);
  for (int e = 0; e < 3; ++e) {
    auto* v = new ADSRView(kEnvelopes[e], GroupValues<11>(sound_, "mavc"_4cc, e, qs::kADSRMessageFields),
                           kUnits[e], this);
    // Connected only after the editor has been built with its values, so nothing it emits during
    // construction can reach StoreTagged and count as an edit.
    connect(v, &ADSRView::Invoked, this, &SampleKeyboardView::StoreTagged);
    envelopes_[e] = v;
  }
  for (int l = 0; l < 3; ++l) {
    auto* v = new LFOView(kLfos[l], GroupValues<7>(sound_, "lfoc"_4cc, l, qs::kLFOMessageFields),
                          kUnits[l], lfo_, this);
    connect(v, &LFOView::Invoked, this, &SampleKeyboardView::StoreTagged);
    lfos_[l] = v;
  }
  BuildControls();

  auto* curve = new VelocityCurveView(kVelocityCurve, -1, int(qs::Read(sound_, Row("kvec"_4cc))),
                                      velocity_, this);
  connect(curve, &VelocityCurveView::Stepped, this, [this](int c) { Set(Row("kvec"_4cc), c); });
  // This picker is not in kControls because it needs a picture and has its own signal, so it is
  // registered by hand; without this entry Control("kvec") would return nullptr.
  controls_.emplace_back("kvec"_4cc, curve);
  TagField(curve, Row("kvec"_4cc));

  display_ = new ElidedLabel(this);
  display_->setObjectName("NomDuSample");
  display_->setAlignment(Qt::AlignCenter);
  display_->setGeometry(kSampleDisplay.Rect());
  // The group goes first and the number second. Without a shower the label is left with no text.
  if (show) show(display_, int(qs::Read(sound_, SampleRow(false))), int(qs::Read(sound_, SampleRow(true))));

  for (int r = 0; r < 6; ++r) {
    auto* v = new ModulationView(
        kRoutes[r], GroupValues<4>(sound_, "mmch"_4cc, r, qs::kModulationMessageFields), r, this);
    connect(v, &ModulationView::Invoked, this, &SampleKeyboardView::StoreTagged);
    routes_[r] = v;
  }

  // Slot 0 holds the input and slots 1 to 11 the points, so the same p serves as array slot and as
  // row index: the "trsl" row of index 3 lands in tracking[3]. The array needs one slot more than
  // kPoints.
  std::array<std::uint8_t, 12> tracking{};
  tracking[0] = std::uint8_t(qs::Read(sound_, Row("trin"_4cc)));
  for (int p = 1; p <= TrackingView::kPoints; ++p)
    tracking[std::size_t(p)] =
        std::uint8_t(qs::Read(sound_, *qs::FindByCode(qs::kKeyboardSound, "trsl"_4cc, p)));
  tracking_ = new TrackingView(kTracking, tracking, this);
  connect(tracking_, &TrackingView::PointMoved, this,
          [this](int point, QSlider* source) { StorePoint(point, source->value()); });
  connect(tracking_, &TrackingView::InputChosen, this,
          [this](int index) { Set(Row("trin"_4cc), index); });
  TagControls();
}

// Gives the parts inside the compound editors their rows; the plain controls were tagged while
// they were built. One widget can be tagged repeatedly: each envelope graph gets six rows and the
// sample label two, its group and its number.
void SampleKeyboardView::TagControls() {
  // A missing widget or row is skipped, so a name that the layout does not have for some instance
  // leaves that control untagged instead of failing.
  const auto tag = [](QWidget* w, const qs::Field* f) {
    if (w && f) TagField(w, *f);
  };
  // An envelope's times are its graph's points.
  constexpr const char* kTimes[] = {"Delay", "Attack", "Decay", "Sustain", "Sustain decay", "Release"};
  for (int e = 0; e < 3; ++e) {
    ADSRView* v = envelopes_[e];
    for (const char* name : kTimes) tag(v, qs::EnvelopeRow(e, name));
    tag(v->SustainPedalBox(), qs::EnvelopeRow(e, "Sustain pedal"));
    tag(v->TimeTrackingBox(), qs::EnvelopeRow(e, "Time tracking"));
    tag(v->TriggerMenu(), qs::EnvelopeRow(e, "Trigger type"));
    tag(v->LevelKnob(), qs::EnvelopeRow(e, "Level"));
    tag(v->VelocityKnob(), qs::EnvelopeRow(e, "Velocity modulation"));
  }
  constexpr const char* kLfoKnobs[] = {"Speed", "Delay", "Wheel", "Aftertouch", "Level"};
  for (int l = 0; l < 3; ++l) {
    tag(lfos_[l], qs::LFORow(l, "Wave"));
    // Knob() counts from 1 while the names count from 0: k = 3 picks kLfoKnobs[2], "Wheel". The
    // wave has no knob here, so its row goes to the LFO editor itself.
    for (int k = 1; k <= 5; ++k) tag(lfos_[l]->Knob(k), qs::LFORow(l, kLfoKnobs[k - 1]));
    tag(lfos_[l]->TriggerMenu(), qs::LFORow(l, "Trigger"));
  }
  for (int r = 0; r < 6; ++r) {
    tag(routes_[r]->SourceMenu(), qs::RouteRow(r, "Source"));
    tag(routes_[r]->AmplitudeKnob(), qs::RouteRow(r, "Amplitude"));
    // The same box stands for two different rows: routes 0 to 2 have a "Gate", routes 3 to 5 a
    // "Quantize".
    tag(routes_[r]->GateBox(), qs::RouteRow(r, r < 3 ? "Gate" : "Quantize"));
    tag(routes_[r]->DestinationMenu(), qs::RouteRow(r, "Destination"));
  }
  tag(tracking_->InputMenu(), &Row("trin"_4cc));
  for (int p = 1; p <= TrackingView::kPoints; ++p) tag(tracking_->Slider(p), qs::TrackingPointRow(p));
  tag(display_, &SampleRow(false));
  tag(display_, &SampleRow(true));
}

void SampleKeyboardView::BuildControls() {
  for (const ControlRow& c : kControls) {
    const qs::Field& f = Row(c.what);
    const unsigned stored = qs::Read(sound_, f);
    switch (c.kind) {
      case Kind::Knob: {
        auto* pot = NewFieldPot(f, c.what, QPoint(c.frame.left, c.frame.top), this);
        // The value is set before the signal is connected, so showing the stored value does not
        // write it back.
        pot->SetValue(qs::ToDisplay(f, stored));
        // Capturing f by reference outlives this turn of the loop: f is itself a reference, so the
        // lambda refers to the layout row and not to a local variable.
        connect(pot, &BPot::Invoked, this, [this, &f](BPot* source) { Put(f, source->Value()); });
        controls_.emplace_back(c.what, pot);
        break;
      }
      case Kind::Menu: {
        const bool note = f.encoding == qs::Encoding::Note;
        const QStringList items = note ? NoteMenuItems() : FieldMenuItems(f);
        auto* field = new LabeledMenu(c.label, c.menuName, items, c.divider, this,
                                      note ? NoteMenuGroups() : std::vector<MenuGroup>{});
        field->setObjectName(c.label);
        field->setGeometry(c.frame.Rect());
        // The display value is used as the item index here, and the chosen index goes straight to
        // Set below. The items must therefore stand in the order of the display values, with none
        // left out.
        field->Field()->Mark(qs::ToDisplay(f, stored));
        connect(field->Field(), &MenuField::Chosen, this, [this, &f](MenuField*, int index) {
          // A negative index names no item and must not be stored.
          if (index >= 0) Set(f, index);
        });
        TagField(field->Field(), f);
        // The inner field is registered, not the LabeledMenu around it, so Control() returns the
        // widget that carries the tag and the signal.
        controls_.emplace_back(c.what, field->Field());
        break;
      }
      case Kind::Check: {
        auto* box = new CheckCell(c.label, this);
        box->setObjectName(c.label);
        box->setGeometry(c.frame.Rect());
        box->setChecked(stored != 0);
        // QCheckBox emits clicked for user actions but not for setChecked, so only the user's
        // change is stored. Any nonzero stored value shows as checked, while a click writes
        // exactly 0 or 1.
        connect(box, &QCheckBox::clicked, this, [this, box, &f] { Put(f, box->isChecked() ? 1 : 0); });
        TagField(box, f);
        controls_.emplace_back(c.what, box);
        break;
      }
    }
  }
}

// An envelope, LFO or route editor's values: the rows of its code and instance, each
// from the value under the row's tag, as one edit.
void SampleKeyboardView::StoreTagged(const TaggedValues& t) {
  // Stays -1 for an unknown message, a missing type or a type outside kUnits; the method then
  // returns before it touches the record.
  int instance = -1;
  qs::Labels tags;
  if (t.what == "mavc"_4cc || t.what == "lfoc"_4cc) {
    const bool envelope = t.what == "mavc"_4cc;
    const auto type = qs::FourCC(t.Find(envelope ? kADSRTypeTag : kLFOTypeTag).value_or(0));
    for (int i = 0; i < 3; ++i)
      if (kUnits[i] == type) instance = i;
    tags = envelope ? qs::kADSRMessageFields : qs::kLFOMessageFields;
  } else if (t.what == "mmch"_4cc) {
    instance = t.Find(kModNumberTag).value_or(-1);
    // Routes run from 0 to 5, so 6 becomes -1. A missing or negative number is caught by the
    // common test below.
    if (instance > 5) instance = -1;
    tags = qs::kModulationMessageFields;
  }
  if (instance < 0) return;
  std::uint8_t* sound = Session()->Record() + Offset();
  for (const qs::Field* f : qs::FindAllByCode(qs::kKeyboardSound, t.what)) {
    if (f->index != instance || !f->tag) continue;
    // A row whose tag is not among the message's fields keeps its stored value; without this test
    // it would be overwritten with the 0 used below for absent values.
    if (std::none_of(tags.begin(), tags.end(), [f](const char* tag) { return std::string_view(tag) == f->tag; }))
      continue;
    const int value = t.Find(f->tag).value_or(0);
    // The sign is tested before the cast, because -1 would turn into a huge unsigned number. A
    // sentinel value is stored through SetSentinel, and every other value goes through the row's
    // display conversion.
    if (value >= 0 && qs::IsSentinel(*f, unsigned(value)))
      qs::SetSentinel(sound, *f);
    else
      qs::SetDisplay(sound, *f, value);
  }
  // Committed once after the loop, so all rows of the message form one edit; a Commit inside the
  // loop would split it.
  Session()->Commit();
}

void SampleKeyboardView::StorePoint(int point, int value) {
  // Points count from 1. A number for which the lookup finds no row is ignored as well.
  if (point < 1) return;
  if (const qs::Field* f = qs::FindByCode(qs::kKeyboardSound, "trsl"_4cc, point)) Put(*f, value);
}

// Both names must exist in the "Sound" section, since the lookup result is dereferenced unchecked.
const qs::Field& SampleKeyboardView::SampleRow(bool number) const {
  return *qs::FindByName(qs::kKeyboardSound, "Sound", number ? "Sample number" : "Sample group");
}

// Searches only the controls of kControls and the velocity curve. For codes shared by several
// editors, such as "mavc", it returns nullptr; those editors have their own accessors.
QWidget* SampleKeyboardView::Control(qs::FourCC code) const {
  for (const auto& [what, w] : controls_)
    if (what == code) return w;
  return nullptr;
}

void SampleKeyboardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor high = palette().color(QPalette::WindowText);
  p.setPen(high);
  DrawPaintedTexts(p, this);
  // The wider pen is set only after the texts have been drawn with the plain one. Both take the
  // palette's text colour, so the lines follow the window's colours.
  p.setPen(QPen(high, 2.0));
  for (const Line& l : kLines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
}
