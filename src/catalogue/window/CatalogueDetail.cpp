/*
 * Shows one catalogue record, or an empty state, in a column of labels, a list and a note editor.
 * The constructor builds the widgets once; after that Show refills them for each record, and
 * SetExtra adds lines that last until the next Show. id_ ties the editor to its record: Show sets
 * it, and the button sends it back with the text through noteEdited. Nothing is stored here.
 */
#include "catalogue/window/CatalogueDetail.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/layout/EffectLayout.h"

CatalogueDetail::CatalogueDetail(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName("DetailTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  summary_ = new QLabel(this);
  summary_->setObjectName("DetailSummary");
  samples_ = new QLabel(this);
  extra_ = new QLabel(this);
  // All four labels share one setup, so their text wraps in a narrow pane and can be selected with
  // the mouse for copying.
  for (QLabel* l : {title_, summary_, samples_, extra_}) {
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  }
  occurrences_ = new QListWidget(this);
  occurrences_->setObjectName("DetailOccurrences");
  // Long paths wrap (anywhere, when they have no blank) rather than hide their end.
  occurrences_->setWordWrap(true);
  occurrences_->setResizeMode(QListView::Adjust);
  occurrences_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(new QLabel("Where it occurs:", this));
  layout->addWidget(occurrences_, 1);
  layout->addWidget(new QLabel("Note:", this));
  note_ = new QPlainTextEdit(this);
  note_->setObjectName("DetailNote");
  note_->setMaximumHeight(80);
  layout->addWidget(note_);
  saveNote_ = new QPushButton("&Keep Note", this);
  layout->addWidget(saveNote_, 0, Qt::AlignRight);
  connect(saveNote_, &QPushButton::clicked, this, [this] {
    // An id of 0 stands for no record, so nothing is sent then.
    if (id_) emit noteEdited(id_, note_->toPlainText());
  });
  // Comes last because Show writes to the labels, list, editor and button made above.
  Show(std::nullopt);
}

void CatalogueDetail::Show(const std::optional<qs::catalogue::Details>& d) {
  occurrences_->clear();
  // Cleared on both paths, so a caller that wants extra lines must call SetExtra after Show.
  extra_->clear();
  id_ = d ? d->row.id : 0;
  saveNote_->setEnabled(d.has_value());
  note_->setEnabled(d.has_value());
  if (!d) {
    title_->setText("No record chosen");
    summary_->clear();
    samples_->clear();
    note_->clear();
    return;
  }
  const qs::catalogue::Row& r = d->row;
  QString title = QString::fromStdString(r.name) + " — " + qs::catalogue::KindName(r.kind);
  if (r.kind == qs::catalogue::Kind::Program) title += QString(r.drum ? ", drum" : ", keyboard") + ", " + QString::fromStdString(r.category);
  if (r.effectConfiguration)
    title += QString(", effect: ") + qs::kEffectConfigurationNames[std::size_t(*r.effectConfiguration)];
  title_->setText(title);
  summary_->setText(QString::fromStdString(d->Summary()));
  QStringList samples;
  for (const std::string& s : d->samples) samples << QString::fromStdString(s);
  samples_->setText(samples.isEmpty() ? QString() : "Plays " + samples.join(", "));
  // Tags share the samples' label: with samples they go on a new line below "Plays ...", without
  // samples they are its first line.
  if (!r.tags.empty()) samples_->setText(samples_->text() + (samples.isEmpty() ? "" : "\n") + "Tags: " + QString::fromStdString(r.tags));
  for (const qs::catalogue::Occurrence& o : d->occurrences)
    occurrences_->addItem(QString("'%1', slot %2 of %3")
                              .arg(QString::fromStdString(o.name)).arg(o.slot).arg(QString::fromStdString(o.source)));
  // Replaces whatever is in the editor, so only text sent with the button outlasts a change of
  // record.
  note_->setPlainText(QString::fromStdString(r.note));
}

void CatalogueDetail::SetExtra(const QString& text) { extra_->setText(text); }
