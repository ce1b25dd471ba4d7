#include "dialogs/qt/DialogQt.h"

#include <QApplication>
#include <utility>

namespace glenvor::qt {

namespace {
std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SystemBeep() {
  if (BeepHandler())
    BeepHandler()();
  else
    QApplication::beep();
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
  return std::exchange(BeepHandler(), std::move(handler));
}

QString ToDisplay(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromDisplay(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QColor ToQColor(Color colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace glenvor::qt
