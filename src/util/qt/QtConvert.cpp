/*
 * Converts between the program's byte strings and colours and Qt's QString and QColor, one
 * independent function for each direction.
 */
#include "util/qt/QtConvert.h"

#include <QStringDecoder>

namespace glenvor::qt {

QString ToDisplay(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromDisplay(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString ShowBytes(const std::string& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes an error at once, instead of being
  // held back for a next call, so such bytes take the Latin-1 way below.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (utf8.hasError()) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  return text;
}

// The masks drop bits 24 to 31; 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(Color colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

Color FromQColor(const QColor& colour) {
  return Color(colour.red()) | Color(colour.green()) << 8 | Color(colour.blue()) << 16;
}

}  // namespace glenvor::qt
