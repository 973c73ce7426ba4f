// Text of records and files is code page 1252; widgets take QString.
#pragma once

#include <QString>
#include <string>

namespace common::ui {

QString FromCp1252(const std::string& text);
// Characters outside code page 1252 become '?'.
std::string ToCp1252(const QString& text);
// The code page 1252 byte of one character, or -1 when it has none.
int Cp1252Code(QChar c);

}  // namespace common::ui
