// The catalogue window's menus: importing and exporting, the ways out of a result,
// and the musician's data on the selected rows.
#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>

#include "ui/Alert.h"
#include "ui/Mnemonics.h"
#include "catalogue/window/CatalogueModel.h"
#include "catalogue/window/CatalogueWindow.h"
#include "library/core/FileAccess.h"

using namespace qs::catalogue;

// Wires each menu entry to the window. Entries that change the musician's data pass a small
// function to SetOnSelected, which finds the ids, runs it, reports a failure and refreshes the
// table; a new entry of that sort needs only the catalogue call.
void CatalogueWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  connect(file->addAction("Add &Files…"), &QAction::triggered, this, [this] {
    // A cancelled dialog gives an empty list, which Import ignores.
    Import(QFileDialog::getOpenFileNames(this, "Add bank files to the catalogue"));
  });
  connect(file->addAction("Add F&older…"), &QAction::triggered, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, "Add a folder of bank files to the catalogue");
    // Checked here because a cancelled dialog gives an empty string, and a list holding one empty
    // path would not count as empty in Import.
    if (!folder.isEmpty()) Import({folder});
  });
  file->addSeparator();
  connect(file->addAction("&Export Selected…"), &QAction::triggered, this, [this] {
    // The ids are taken before the dialog, so with nothing selected and no current row no file
    // name is asked for.
    const std::vector<std::int64_t> ids = SelectedIds();
    if (ids.empty()) return;
    const QString path = QFileDialog::getSaveFileName(this, "Export the selected records as a bank file");
    if (path.isEmpty()) return;
    const std::vector<std::uint8_t> bytes = Catalogue().Export(ids);
    std::string why;
    if (!qs::WriteFileReplacing(path.toStdString(), bytes.data(), bytes.size(), &why))
      ShowAlert("Cannot write " + path + ":\n" + QString::fromStdString(why));
  });
  file->addSeparator();
  QAction* close = file->addAction("&Close");
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);

  QMenu* records = menuBar()->addMenu("&Records");
  QAction* add = records->addAction("&Add to Library");
  // The key is limited to the widget because a window-wide Return would fire here instead of
  // reaching the search field's returnPressed. The table's own Return is handled in eventFilter.
  add->setShortcut(Qt::Key_Return);
  add->setShortcutContext(Qt::WidgetShortcut);  // shown; the table takes the key
  connect(add, &QAction::triggered, this, &CatalogueWindow::AddSelectedToLibrary);
  QAction* play = records->addAction("A&udition");
  play->setShortcut(Qt::Key_Space);
  play->setShortcutContext(Qt::WidgetShortcut);
  connect(play, &QAction::triggered, this, &CatalogueWindow::AuditionCurrent);
  connect(records->addAction("&Show Source"), &QAction::triggered, this, &CatalogueWindow::ShowSource);
  connect(records->addAction("Si&milar to This"), &QAction::triggered, this, &CatalogueWindow::ShowSimilar);
  records->addSeparator();
  // Marking and unmarking are separate entries, so a mixed selection ends in one state instead of
  // each record being flipped.
  connect(records->addAction("Mark &Favourite"), &QAction::triggered, this,
          [this] { SetOnSelected([this](auto ids) { return Catalogue().SetFavourite(ids, true); }); });
  connect(records->addAction("U&nmark Favourite"), &QAction::triggered, this,
          [this] { SetOnSelected([this](auto ids) { return Catalogue().SetFavourite(ids, false); }); });
  QMenu* rating = records->addMenu("&Rating");
  mnemonics::MarkValueList(rating);
  // The number is both label and value: 3 shows three stars and stores 3, while 0 would give a
  // blank label and so reads "None". n is captured by value because the loop is over when the
  // entry is chosen.
  for (int n = 0; n <= 5; ++n)
    connect(rating->addAction(n == 0 ? QString("None") : QString(n, QChar(0x2605))), &QAction::triggered, this,
            [this, n] { SetOnSelected([this, n](auto ids) { return Catalogue().SetRating(ids, n); }); });
  connect(records->addAction("Add &Tag…"), &QAction::triggered, this, [this] {
    const QString tag = QInputDialog::getText(this, "Add Tag", "Tag for the selected records:").trimmed();
    // Cancelling and entering only blanks both end as an empty string here, and neither changes a
    // record.
    if (!tag.isEmpty())
      SetOnSelected([this, tag](auto ids) { return Catalogue().AddTag(ids, tag.toStdString()); });
  });
  connect(records->addAction("Remo&ve Tag…"), &QAction::triggered, this, [this] {
    const QString tag = QInputDialog::getText(this, "Remove Tag", "Tag to take off the selected records:").trimmed();
    if (!tag.isEmpty())
      SetOnSelected([this, tag](auto ids) { return Catalogue().RemoveTag(ids, tag.toStdString()); });
  });
  QMenu* category = records->addMenu("&Category");
  mnemonics::MarkValueList(category);
  connect(category->addAction("Automatic"), &QAction::triggered, this,
          [this] { SetOnSelected([this](auto ids) { return Catalogue().SetCategory(ids, ""); }); });
  category->addSeparator();
  for (const char* c : Categories()) {
    // Each entry's function holds its own copy of the name, which it needs long after this loop.
    const std::string name = c;
    connect(category->addAction(c), &QAction::triggered, this,
            [this, name] { SetOnSelected([this, name](auto ids) { return Catalogue().SetCategory(ids, name); }); });
  }
}
