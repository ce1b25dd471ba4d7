#pragma once
// The Create button's face and menu: "Create", "Create " or "Done : " and
// the page's path (shortened in its middle to fit, whole in the tooltip and
// in what a screen reader says), and the context menu that opens the page
// last made and its folder. The window enables it and hears its clicks.

#include <QObject>
#include <string>

class QMenu;
class QPushButton;
class QWidget;

namespace glenvor::qt {

class CreateButton : public QObject {
  Q_OBJECT

 public:
  // Makes the button, disabled, and its menu on `form`.
  explicit CreateButton(QWidget& form);

  QPushButton* Button() const { return button_; }
  QMenu* Menu() const { return menu_; }
  // The page of the last successful Create since the last pick; empty
  // when none.
  const std::string& DonePage() const { return donePage_; }

  // A new pick whose page is `page`: "Create " and its path.
  void Ready(const std::string& page);
  // `page` has been written: "Done : " and its path; the menu opens it.
  void Done(const std::string& page);
  // No pick: disabled and "Create" alone.
  void Clear();

 signals:
  void openPage();
  void openFolder();

 private:
  void SetCaption(const std::string& word, const std::string& page);

  QPushButton* button_;
  QMenu* menu_;
  std::string donePage_;
};

}  // namespace glenvor::qt
