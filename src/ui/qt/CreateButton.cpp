#include "ui/qt/CreateButton.h"

#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>

#include "ui/Placement.h"
#include "ui/qt/Controls.h"

namespace glenvor::qt {

namespace {

// A button caption shows '&' as a shortcut mark unless it is doubled.
QString Caption(const std::string& text) {
  return ShowBytes(text).replace('&', QStringLiteral("&&"));
}

}  // namespace

CreateButton::CreateButton(QWidget& form)
    : button_(MakeControl<PushButton>(form, "buCreate")), menu_(new QMenu(&form)) {
  button_->setEnabled(false);
  menu_->setObjectName("CreateMenu");
  menu_->addAction("Open page", this, &CreateButton::openPage);
  menu_->addAction("Open folder", this, &CreateButton::openFolder);
  button_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(button_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!donePage_.empty()) menu_->popup(button_->mapToGlobal(at));
  });
}

void CreateButton::Ready(const std::string& page) {
  donePage_.clear();
  SetCaption("Create ", page);
}

void CreateButton::Done(const std::string& page) {
  donePage_ = page;
  SetCaption("Done : ", page);
}

void CreateButton::Clear() {
  donePage_.clear();
  button_->setEnabled(false);
  button_->setText("Create");
  button_->setToolTip(QString());
  button_->setAccessibleName(QString());
}

void CreateButton::SetCaption(const std::string& word, const std::string& page) {
  QStyleOptionButton option;
  option.initFrom(button_);
  const int room =
      button_->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button_).width() -
      2 * button_->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button_);
  const QFontMetrics metrics(button_->font());
  const std::string caption = ElidedPathCaption(
      word, page, room,
      [&metrics](const std::string& text) { return metrics.horizontalAdvance(ShowBytes(text)); });
  button_->setText(Caption(caption));
  button_->setToolTip(ShowBytes(page));
  // Read out whole: the face may be shortened. A change of name on the
  // focused button is what tells a screen reader the result of Create.
  button_->setAccessibleName(ShowBytes(word + page));
}

}  // namespace glenvor::qt
