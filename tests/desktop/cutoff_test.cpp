// Nothing is cut off: every window the program opens (the main window, its dialogs,
// the transfer windows and every editor the library's items open) is walked, and the
// text of each label, button, check box, radio button, group box and text field must
// fit the part of its frame where it is drawn, inside every parent, and the texts views
// draw themselves must lie inside the view, clear of its controls. Run at scale 1 and,
// built with CUTOFF_SCALE, at that scale; each also with a larger application font.
// The walk takes whatever windows are shown, so editors added later join the check.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "ui/Alert.h"
#include "controls/ElidedLabel.h"
#include "controls/MenuField.h"
#include "controls/PaintedText.h"
#include "data/layout/ProgramLayout.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectWindow.h"
#include "effect/blocks/BlockTable.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "window/LibraryListView.h"
#include "support/EveryWindow.h"

namespace {

// The widest line of a text as the widget's font draws it (mnemonic marks dropped).
int TextWidth(const QWidget* w, QString text, bool mnemonic) {
  if (mnemonic) text.remove(QRegularExpression("&(?=[^&])"));
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
  return widest;
}

// Where a widget draws its text (in its own coordinates) and the text's width; an
// empty rectangle when it shows none.
struct TextPlace {
  QRect room;
  int needed = 0;
  QString text;
};

TextPlace PlaceOf(QWidget* w) {
  TextPlace p;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    // A name that may be long is drawn cut short with its whole text as tooltip.
    if (dynamic_cast<ElidedLabel*>(label)) return p;
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return p;
    p.text = label->text();
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(p.text)) return {};
    p.room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    p.needed = TextWidth(label, p.text, label->buddy() != nullptr);
    return p;
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    if (box->title().isEmpty()) return p;
    QStyleOptionGroupBox o;
    o.initFrom(box);
    o.text = box->title();
    o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    o.lineWidth = 1;
    o.textAlignment = box->alignment();
    p.text = box->title();
    // The label's own rectangle is sized to its text; the room is the box's width.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, box);
    p.room = QRect(label.left(), label.top(), box->width() - label.left(), label.height());
    p.needed = TextWidth(box, p.text, true);
    return p;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) return p;
    p.text = edit->text();
    const QMargins m = edit->textMargins();
    // QLineEdit keeps two pixels free on each side of its text.
    p.room = edit->contentsRect().marginsRemoved(m).adjusted(2, 0, -2, 0);
    QStyleOptionFrame o;
    o.initFrom(edit);
    o.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, edit) : 0;
    p.room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &o, edit).marginsRemoved(m).adjusted(2, 0, -2, 0);
    p.needed = TextWidth(edit, p.text, false);
    return p;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return p;
    p.text = button->text();
    QStyleOptionButton o;
    o.initFrom(button);
    o.text = p.text;
    o.icon = button->icon();
    o.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    p.room = button->style()->subElementRect(contents, &o, button);
    if (contents == QStyle::SE_PushButtonContents)
      p.room.adjust(1, 0, -1, 0);  // the text keeps clear of the bevel
    p.needed = TextWidth(button, p.text, true);
    return p;
  }
  return p;
}

// The texts a view draws itself must lie inside the view and clear of its controls.
QStringList PaintedCutOffs(QWidget* view, const QString& where) {
  QStringList found;
  for (const PaintedText& t : PaintedTexts(view)) {
    const QRect r = PaintedRect(view, t);
    const QString what = QString("%1: %2 %3 draws \"%4\"").arg(where, view->metaObject()->className(),
                                                               view->objectName(), t.text);
    if (!view->rect().contains(r))
      found << QString("%1 at %2,%3 %4x%5, out of its %6x%7")
                   .arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                   .arg(view->width()).arg(view->height());
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(view) && child->geometry().intersects(r))
        found << QString("%1 under %2 %3").arg(what, child->metaObject()->className(), child->objectName());
  }
  return found;
}

// A line for each text of the window that is cut: by its own frame, or by a parent.
QStringList CutOffs(QWidget* window) {
  QStringList found;
  const QString where = QString("window \"%1\" (%2)").arg(window->windowTitle(), window->metaObject()->className());
  // A title bar shows the title in bold beside the icon and buttons (about 100 px).
  QFont bold = window->font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100;
  if (title > window->width())
    found << QString("%1: the title needs a window %2 px wide, it is %3").arg(where).arg(title).arg(window->width());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || qobject_cast<QMenu*>(w)) continue;
    found << PaintedCutOffs(w, where);
    const TextPlace p = PlaceOf(w);
    if (p.room.isNull() || p.needed == 0) continue;
    QString name = w->objectName();
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
      if (!up->objectName().isEmpty()) name = up->objectName() + "/" + name;
    const QString what = QString("%1: %2 %3 \"%4\"").arg(where, w->metaObject()->className(), name, p.text);
    const int lines = int(p.text.count('\n')) + 1;
    if (p.needed > p.room.width())
      found << QString("%1 needs %2 px, its frame gives %3").arg(what).arg(p.needed).arg(p.room.width());
    const int height = lines * w->fontMetrics().height();
    if (height > p.room.height())
      found << QString("%1 is %2 px high, its frame gives %3").arg(what).arg(height).arg(p.room.height());
    // A check box or radio button shows its whole indicator.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
      const int indicator = w->style()->pixelMetric(check ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight, nullptr, w);
      if (indicator > w->height())
        found << QString("%1 has a %2 px indicator in %3 px").arg(what).arg(indicator).arg(w->height());
    }
    // The part that holds the text must show inside every parent up to the window.
    QRect used(p.room.topLeft(), QSize(std::min(p.needed, p.room.width()), std::min(height, p.room.height())));
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // Centred or right-aligned text sits elsewhere in its room.
      const Qt::Alignment a = label->alignment();
      if (a & Qt::AlignHCenter) used.moveLeft(p.room.left() + (p.room.width() - used.width()) / 2);
      if (a & Qt::AlignRight) used.moveRight(p.room.right());
    }
    if (qobject_cast<QPushButton*>(w)) used.moveLeft(p.room.left() + (p.room.width() - used.width()) / 2);
    // No sibling drawn above it covers its text.
    if (QWidget* parent = w->parentWidget()) {
      const QRect inParent(w->mapTo(parent, used.topLeft()), used.size());
      const QObjectList& siblings = parent->children();
      for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (!above || !above->isVisibleTo(window) || above->isWindow()) continue;
        if (above->geometry().intersects(inParent))
          found << QString("%1 is covered by %2 %3").arg(what, above->metaObject()->className(), above->objectName());
      }
    }
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
      const QRect inUp(w->mapTo(up, used.topLeft()), used.size());
      if (!up->rect().contains(inUp)) {
        found << QString("%1 runs out of %2 %3 (%4,%5 %6x%7 of %8x%9)")
                     .arg(what, up->metaObject()->className(), up->objectName())
                     .arg(inUp.x()).arg(inUp.y()).arg(inUp.width()).arg(inUp.height())
                     .arg(up->width()).arg(up->height());
        break;
      }
      if (up == window) break;
    }
  }
  return found;
}

class CutOff : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetAlertHandler([](const QString&) {});
    base_font_ = QApplication::font();
    if (GetParam() != 0) {
      QFont larger = base_font_;
      larger.setPointSizeF(base_font_.pointSizeF() * GetParam() / 100.0);
      QApplication::setFont(larger);
    }
  }
  void TearDown() override {
    window.reset();
    QApplication::setFont(base_font_);
    SetAlertHandler(nullptr);
  }

  // Opens the main window with an item of each kind and every window it can open.
  void OpenEverything() { window = fixture::OpenEveryWindow(); }

  QFont base_font_;
  std::unique_ptr<BaseWindow> window;
};

TEST_P(CutOff, NoTextOfAnyWindowIsCut) {
  OpenEverything();
  QStringList windows, cut;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || qobject_cast<QMenu*>(top)) continue;
    for (const QMetaObject* m = top->metaObject(); m; m = m->superClass()) windows << QString(m->className());
    cut << CutOffs(top);
  }
  // The walk saw the windows it was meant to: the editors' and the dialogs'.
  for (const char* kind : {"BaseWindow", "RenameProgramWindow", "RenameMixWindow", "TransfertQSWindow",
                           "ProgramWindow", "EffectWindow", "MixWindow", "GlobalWindow"})
    EXPECT_TRUE(windows.contains(kind)) << kind << " was not opened";
  EXPECT_TRUE(cut.isEmpty()) << "at scale " << qPrintable(qEnvironmentVariable("QT_SCALE_FACTOR", "1"))
                             << ", font " << QApplication::font().pointSizeF() << " pt:\n"
                             << qPrintable(cut.join('\n'));
}

// The effect editor shows other blocks in each configuration and other labels and
// controls for each type of a block: every configuration and every block type is
// walked (the types one block at a time, each back to its first after).
TEST_P(CutOff, NoTextOfTheEffectEditorIsCutInAnyConfigurationOrBlockType) {
  OpenEverything();
  EffectWindow* effect = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<EffectWindow*>(top); e && e->isVisible()) effect = e;
  ASSERT_NE(effect, nullptr);
  QMenu* configurations = nullptr;
  for (QAction* a : effect->MenuBar()->actions())
    if (a->menu() && QString(a->text()).remove('&') == "Configuration") configurations = a->menu();
  ASSERT_NE(configurations, nullptr);
  QStringList cut;
  int walked = 0;
  for (QAction* configuration : configurations->actions()) {
    configuration->trigger();
    QCoreApplication::processEvents();
    const QString in = QString(configuration->text()).remove('&');
    for (const QString& c : CutOffs(effect)) cut << in + ": " + c;
    for (EffectBlockView* block : effect->Blocks())
      for (const effect::BlockControl& c : block->Table().controls) {
        if (c.kind != effect::Kind::TypeMenu) continue;
        auto* menu = block->Control(c.name)->findChild<MenuField*>();
        ASSERT_NE(menu, nullptr) << c.name;
        const QList<QAction*> types = menu->Menu()->actions();
        for (QAction* type : types) {
          type->trigger();
          QCoreApplication::processEvents();
          ++walked;
          for (const QString& found : CutOffs(effect)) cut << in + ", " + block->Title() + " " + type->text() + ": " + found;
        }
        types.first()->trigger();
      }
  }
  EXPECT_GT(walked, 10);  // the types of the pitch, delay and reverb blocks
  cut.removeDuplicates();
  EXPECT_TRUE(cut.isEmpty()) << "at scale " << qPrintable(qEnvironmentVariable("QT_SCALE_FACTOR", "1"))
                             << ", font " << QApplication::font().pointSizeF() << " pt:\n"
                             << qPrintable(cut.join('\n'));
}

// 0: the platform's font; then 125 % and 150 % of it.
INSTANTIATE_TEST_SUITE_P(Fonts, CutOff, ::testing::Values(0, 125, 150),
                         [](const auto& info) { return info.param ? "font" + std::to_string(info.param) : std::string("font"); });

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef CUTOFF_SCALE
  setenv("QT_SCALE_FACTOR", CUTOFF_SCALE, 1);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  return RUN_ALL_TESTS();
}
