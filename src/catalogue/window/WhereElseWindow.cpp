#include "catalogue/window/WhereElseWindow.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "catalogue/window/CatalogueLink.h"

using namespace qs::catalogue;

// The lines over the answer as it came: a list of ten thousand items is shown at once,
// and the texts of a line are made when it is drawn.
class WhereElseLines : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void Set(std::vector<QString> texts, std::vector<Elsewhere> found) {
    beginResetModel();
    texts_ = std::move(texts);
    found_ = std::move(found);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(found_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(found_.size())) return {};
    const Elsewhere& e = found_[std::size_t(index.row())];
    switch (role) {
      case Qt::DisplayRole: return texts_[std::size_t(index.row())] + ": " + QString::fromStdString(e.Summary());
      case Qt::ToolTipRole: return QString::fromStdString(e.Summary(e.places.size()));
      case Qt::UserRole: return int(e.index);
      default: return {};
    }
  }

 private:
  std::vector<QString> texts_;
  std::vector<Elsewhere> found_;
};

WhereElseWindow::WhereElseWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("WhereElse");
  setWindowTitle("Where Else");
  // Beside the list, not in its way: Delete right after Select Duplicates still goes to
  // the list.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setWordWrap(true);
  lines_ = new WhereElseLines(this);
  view_ = new QListView(this);
  view_->setObjectName("WhereElseLines");
  view_->setUniformItemSizes(true);
  view_->setModel(lines_);
  layout->addWidget(heading_);
  layout->addWidget(view_, 1);
  view_->installEventFilter(this);
  connect(view_, &QListView::activated, this,
          [this](const QModelIndex& i) { emit rowChosen(i.data(Qt::UserRole).toInt()); });
  resize(640, 320);
}

// Enter on a line chooses it: the main window's own Enter (Open Editor) waits.
bool WhereElseWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      event->accept();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void WhereElseWindow::Show(const QString& list, const std::function<QString(int)>& textOf,
                           std::vector<Elsewhere> found) {
  heading_->setText(QString("The catalogue holds %1 of the %2's sounds, whatever their names there:")
                        .arg(found.size())
                        .arg(list));
  std::vector<QString> texts;
  texts.reserve(found.size());
  for (const Elsewhere& e : found) texts.push_back(textOf(int(e.index)));
  lines_->Set(std::move(texts), std::move(found));
  show();
  raise();
}

std::vector<Elsewhere> WhereElseWindow::Ask(const std::function<std::vector<Sound>()>& sounds) {
  Catalogue catalogue;
  if (!catalogue.OpenExisting(CatalogueLink::Path().toStdString()).Ok()) return {};
  return catalogue.WhereElse(sounds());
}
