// Conversions between the program's single-byte code page 1252 texts and Qt, and
// between its colour values and QColor. Only views and adapters use these.
#pragma once

#include "platform/vbcolor.h"

#include <QColor>
#include <QFontMetrics>
#include <QString>

#include <string>

namespace platform::qt {

QString FromCp1252(const std::string& text);
// A text of the program that may carry letters as spelled (cp1252::Spelled): those
// as their UTF-8, the rest as code page 1252.
QString FromProgramText(const std::string& text);
// The same within `width` pixels of `metrics`: short of room, the spelled parts (a
// name, its letters) are elided in their middle, so the words around them read whole.
QString FittedProgramText(const std::string& text, const QFontMetrics& metrics, int width);
// Characters outside code page 1252 become "?".
std::string ToCp1252(const QString& text);
// The code page 1252 byte of one character, or -1 when it has none.
int Cp1252Code(QChar c);

QColor ToQColor(VbColor color);

}  // namespace platform::qt
