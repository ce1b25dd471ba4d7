#pragma once
// The program's values as Qt's and back: texts are 8-bit bytes and colours
// 00BBGGRR; only widgets convert.

#include <QColor>
#include <QString>
#include <string>

#include "util/TextUtil.h"

namespace glenvor::qt {

// Texts the user types and reads back (the dialogs' captions, messages and
// edit box): the system's 8-bit encoding both ways, so what FromDisplay
// gives back is what the box shows.
QString ToDisplay(const std::string& text);
std::string FromDisplay(const QString& text);

// Bytes only shown (file names, a source file's lines, error messages): UTF-8
// when they are valid UTF-8, else Latin-1, so every byte shows as some
// character and none is lost to a replacement mark.
QString ShowBytes(const std::string& bytes);

QColor ToQColor(Color colour);
Color FromQColor(const QColor& colour);

}  // namespace glenvor::qt
