// Fields in which the user types a file name: what the program's text makes of the
// typed name, and the field showing the program's name without losing the letters
// the user typed that the program's text holds as "?".
#pragma once

#include "platform/files.h"

#include <QString>

#include <string>

class QLineEdit;

namespace platform::qt {

// The program's text of `typed`; held false when a letter has no byte in it, and
// then `spelled` is `typed` in UTF-8.
files::ProgramName TypedNameOf(const QString& typed);

// Shows `name` in `field`. The field's own text stays while `name` is the program's
// text of it, and is kept in front when `name` only adds to it (an extension).
void ShowTypedName(QLineEdit& field, const std::string& name);

}  // namespace platform::qt
