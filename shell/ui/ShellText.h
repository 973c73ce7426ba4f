// Text of the shell's models is code page 1252; Qt wants Unicode.
#pragma once

#include <QString>

#include <string>

namespace shell::ui {

QString FromCp1252(const std::string& text);

}  // namespace shell::ui
