#include "catalogue/window/WhereElseWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "catalogue/window/CatalogueLink.h"

using namespace qs::catalogue;

WhereElseWindow::WhereElseWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("WhereElse");
  setWindowTitle("Where Else");
  // Beside the list, not in its way: Delete right after Select Duplicates still goes to
  // the list.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setWordWrap(true);
  lines_ = new QListWidget(this);
  lines_->setObjectName("WhereElseLines");
  layout->addWidget(heading_);
  layout->addWidget(lines_, 1);
  connect(lines_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit rowChosen(item->data(Qt::UserRole).toInt()); });
  resize(640, 320);
}

void WhereElseWindow::Show(const QString& list, const std::vector<QString>& texts,
                           const std::vector<Elsewhere>& found) {
  heading_->setText(QString("The catalogue holds %1 of the %2's sounds, whatever their names there:")
                        .arg(found.size())
                        .arg(list));
  lines_->clear();
  for (const Elsewhere& e : found) {
    const QString text = e.index < texts.size() ? texts[e.index] : QString();
    auto* line = new QListWidgetItem(text + ": " + QString::fromStdString(e.Summary()), lines_);
    line->setData(Qt::UserRole, int(e.index));
    line->setToolTip(QString::fromStdString(e.Summary(e.places.size())));
  }
  show();
  raise();
}

std::vector<Elsewhere> WhereElseWindow::Ask(const std::function<std::vector<Sound>()>& sounds) {
  Catalogue catalogue;
  if (!catalogue.OpenExisting(CatalogueLink::Path().toStdString()).Ok()) return {};
  return catalogue.WhereElse(sounds());
}
