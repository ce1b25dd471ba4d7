#pragma once
// The per-file options on the main window: the two toggles and the two
// colour swatches, with their labels and the toggles' two pictures. It
// makes these controls (as direct children of the form, which the skin
// frames), shows a file's stored options and hands back what the controls
// show as PresentationOptions; it is the one place that reads or sets a
// toggle's Tag or an entry of the window's Colours. Clicks are reported by
// signal to the window's handlers, which call back here.

#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "builder/PresentationOptions.h"
#include "ui/MainLayout.h"
#include "ui/qt/Controls.h"
#include "util/KeyValueStore.h"
#include "util/TextUtil.h"

class QLabel;
class QWidget;

namespace glenvor::qt {

class OptionsPanel : public QObject {
  Q_OBJECT

 public:
  // Makes the controls on `form` in the order of the window's table;
  // `colours` are the window's (index 1 the tab colour, 2 the slide
  // colour), `chooseColour` the colour dialog.
  OptionsPanel(QWidget& form, MainColours& colours,
               std::function<std::optional<Color>(Color initial)> chooseColour);

  // The options as the controls show them.
  PresentationOptions Options() const;
  // The colours back to their defaults (the toggles are off from the start).
  void ResetColours();
  // A new pick: every toggle set off, then what `store` holds for
  // `baseName` (a colour not stored stays as it is), the swatches painted.
  void ShowStored(KeyValueStore& store, const std::string& baseName);

  // Flips a toggle; anything else is passed over.
  void Flip(QObject* toggle);
  // Opens the colour dialog on a swatch's colour and takes the colour chosen.
  void ChooseColour(QObject* swatch);
  // Paints a swatch with its colour and names it so for a screen reader.
  void PaintSwatch(PaintBox* swatch);
  void PaintSwatches();

 signals:
  // A toggle or its label was clicked, or Space pressed on it.
  void toggleClicked(QObject* toggle);
  // A swatch was clicked.
  void swatchClicked(QObject* swatch);

 protected:
  // A click on a toggle's label toggles it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainColours& colours_;
  std::function<std::optional<Color>(Color)> chooseColour_;
  ImageBox* yes_ = nullptr;  // the tick an "on" toggle shows
  ImageBox* no_ = nullptr;   // empty: an "off" toggle shows nothing
  std::array<ToggleBox*, kOptionToggles.size()> toggles_{};
  std::array<QLabel*, kOptionToggles.size()> toggleLabels_{};
  std::array<PaintBox*, kOptionSwatches.size()> swatches_{};
  std::array<QLabel*, kOptionSwatches.size()> swatchLabels_{};
  ClickState labelClick_;  // on a toggle's label
};

}  // namespace glenvor::qt
