// Conversions between the program's single-byte code page 1252 texts and Qt, and
// between its colour values and QColor. Only views and adapters use these.
#pragma once

#include "platform/vbcolor.h"

#include <QColor>
#include <QString>

#include <string>

namespace platform::qt {

QString FromCp1252(const std::string& text);
// Characters outside code page 1252 become "?".
std::string ToCp1252(const QString& text);
// The code page 1252 byte of one character, or -1 when it has none.
int Cp1252Code(QChar c);

QColor ToQColor(VbColor color);

}  // namespace platform::qt
