/*
 * Makes the option controls and carries values between them, the window's colours and
 * PresentationOptions. A toggle's state is its Tag, 1 for on and 0 for off, while a swatch's Tag
 * is its index into the colours. Clicks only emit signals; the change is made when the window's
 * handler calls Flip or ChooseColour. ShowStored sets the toggles through the same signal, so that
 * handler must be connected before it is called.
 */
#include "ui/qt/OptionsPanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "skin/qt/SkinQt.h"
#include "ui/MainLayout.h"

namespace glenvor::qt {

namespace {

// The column is a pointer to member, so one search serves both the box names and the label names.
// The result is -1 when no row has the name.
template <class Row, std::size_t N>
int RowOf(const std::array<Row, N>& rows, std::string_view name, std::string_view Row::*column) {
  for (std::size_t i = 0; i < N; ++i)
    if (rows[i].*column == name) return static_cast<int>(i);
  return -1;
}

// Turns a colour index into a table row. The two are kept apart: the index finds the colour, the
// row finds the swatch's label.
int SwatchAt(int index) {
  for (std::size_t i = 0; i < kOptionSwatches.size(); ++i)
    if (kOptionSwatches[i].Index == index) return static_cast<int>(i);
  return -1;
}

}  // namespace

OptionsPanel::OptionsPanel(QWidget& form, MainColours& colours,
                           std::function<std::optional<Color>(Color initial)> chooseColour)
    : colours_(colours), chooseColour_(std::move(chooseColour)) {
  // In the table's order: it is the order of the form's children, which
  // the skin bevels and a screen reader lists.
  for (const MainControlRow& row : kMainControls) {
    // Stays null for a row that is neither a picture, a toggle, a swatch nor one of their labels;
    // such a row is passed over.
    QWidget* made = nullptr;
    if (row.Name == "imgYES" || row.Name == "imgNO") {
      auto* picture = MakeControl<ImageBox>(form, row.Name);
      if (row.Name == "imgYES") {
        picture->SetPicture(TickPicture());
        yes_ = picture;
      } else {
        no_ = picture;
      }
      // These two are never shown themselves: Flip copies their pictures onto the toggles.
      picture->hide();
      made = picture;
    } else if (const int t = RowOf(kOptionToggles, row.Name, &ToggleRow::Box); t >= 0) {
      auto* box = MakeControl<ToggleBox>(form, row.Name);
      connect(box, &ToggleBox::clicked, this, [this, box] { emit toggleClicked(box); });
      toggles_[static_cast<std::size_t>(t)] = box;
      made = box;
    } else if (const int l = RowOf(kOptionToggles, row.Name, &ToggleRow::Label); l >= 0) {
      auto* label = MakeControl<QLabel>(form, row.Name);
      // A QLabel has no clicked signal, so its mouse events are watched in eventFilter instead.
      label->installEventFilter(this);
      toggleLabels_[static_cast<std::size_t>(l)] = label;
      made = label;
    } else if (const int s = RowOf(kOptionSwatches, row.Name, &SwatchRow::Box); s >= 0) {
      auto* box = MakeControl<PaintBox>(form, row.Name);
      // The Tag is what later leads from the swatch to its colour, in ChooseColour and
      // PaintSwatch.
      SetTag(box, kOptionSwatches[static_cast<std::size_t>(s)].Index);
      connect(box, &PaintBox::clicked, this, [this, box] { emit swatchClicked(box); });
      swatches_[static_cast<std::size_t>(s)] = box;
      made = box;
    } else if (const int sl = RowOf(kOptionSwatches, row.Name, &SwatchRow::Label); sl >= 0) {
      swatchLabels_[static_cast<std::size_t>(sl)] = MakeControl<QLabel>(form, row.Name);
      made = swatchLabels_[static_cast<std::size_t>(sl)];
    }
    // Drawn on the form's own surface rather than in a window of their
    // own: their bevels go first.
    if (made) MarkWindowless(made);
  }
  // A toggle is named by its label; a swatch by its label and its colour
  // (PaintSwatch).
  for (std::size_t i = 0; i < toggles_.size(); ++i)
    toggles_[i]->setAccessibleName(toggleLabels_[i]->text().trimmed());
}

// Field is a pointer to member, so the tables decide which option each control fills.
PresentationOptions OptionsPanel::Options() const {
  PresentationOptions options;
  for (std::size_t i = 0; i < toggles_.size(); ++i)
    options.*kOptionToggles[i].Field = Tag(toggles_[i]) == 1;
  for (const SwatchRow& row : kOptionSwatches)
    options.*row.Field = colours_[static_cast<std::size_t>(row.Index)];
  return options;
}

// Changes the stored colours without repainting; the swatches show them after PaintSwatches.
void OptionsPanel::ResetColours() {
  const PresentationOptions defaults;
  for (const SwatchRow& row : kOptionSwatches)
    colours_[static_cast<std::size_t>(row.Index)] = defaults.*row.Field;
}

void OptionsPanel::ShowStored(KeyValueStore& store, const std::string& baseName) {
  // Both on, then each flipped off: the toggles always start from off.
  for (ToggleBox* box : toggles_) SetTag(box, 1);
  // Flipping from 1 to 0 also takes the tick away, which setting the Tag to 0 would not do.
  for (auto box = toggles_.rbegin(); box != toggles_.rend(); ++box) emit toggleClicked(*box);
  // Options() is read after the toggles are off and serves as the fallback: a toggle with nothing
  // stored stays off, and a colour with nothing stored keeps its present value.
  const PresentationOptions stored = ReadFileOptions(store, baseName, Options());
  for (std::size_t i = 0; i < toggles_.size(); ++i)
    if (stored.*kOptionToggles[i].Field) emit toggleClicked(toggles_[i]);
  for (const SwatchRow& row : kOptionSwatches)
    colours_[static_cast<std::size_t>(row.Index)] = stored.*row.Field;
  PaintSwatches();
}

void OptionsPanel::Flip(QObject* sender) {
  auto* toggle = qobject_cast<ImageBox*>(sender);
  if (!toggle) return;
  // Swaps 0 and 1, and works only because a toggle's Tag holds no other value. The picture is
  // chosen from the new Tag: going from 0 to 1 shows the tick.
  SetTag(toggle, 1 - Tag(toggle));
  toggle->SetPicture(Tag(toggle) == 0 ? no_->Picture() : yes_->Picture());
}

void OptionsPanel::ChooseColour(QObject* sender) {
  auto* swatch = qobject_cast<PaintBox*>(sender);
  // The Tag is used as an array index below, so one that the swatch table doesn't list is turned
  // away first.
  if (!swatch || SwatchAt(Tag(swatch)) < 0) return;
  const auto i = static_cast<std::size_t>(Tag(swatch));
  if (const std::optional<Color> chosen = chooseColour_(colours_[i])) {
    colours_[i] = *chosen;
    PaintSwatch(swatch);
  }
}

void OptionsPanel::PaintSwatch(PaintBox* swatch) {
  const int row = SwatchAt(Tag(swatch));
  if (row < 0) return;
  const Color c = colours_[static_cast<std::size_t>(Tag(swatch))];
  const QString html = QString::fromLatin1(ColorToHtml(c));
  swatch->Paint(ToQColor(c), html);
  // The colour's HTML code is part of the name, so it has to be set again whenever the colour
  // changes.
  swatch->setAccessibleName(swatchLabels_[static_cast<std::size_t>(row)]->text().trimmed() + ' ' +
                            html);
}

void OptionsPanel::PaintSwatches() {
  for (PaintBox* swatch : swatches_) PaintSwatch(swatch);
}

// Press and release on a toggle's label are both consumed. The toggle is reported on the release,
// and only if labelClick_ accepts it against the label's rectangle; other events go on to the
// label.
bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
  for (std::size_t i = 0; i < toggleLabels_.size(); ++i) {
    if (watched != toggleLabels_[i]) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      labelClick_.Press(static_cast<QMouseEvent*>(event));
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      if (labelClick_.Release(static_cast<QMouseEvent*>(event), toggleLabels_[i]->rect()))
        emit toggleClicked(toggles_[i]);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace glenvor::qt
