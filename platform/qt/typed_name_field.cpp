#include "typed_name_field.h"

#include "qt_text.h"
#include "text_door.h"

#include <QLineEdit>

namespace platform::qt {

files::ProgramName TypedNameOf(const QString& typed) {
    files::ProgramName name;
    name.text = ToCp1252(typed);
    name.held = LettersNotKept(typed).isEmpty();
    if (!name.held) name.spelled = typed.toStdString();
    return name;
}

void ShowTypedName(QLineEdit& field, const std::string& name) {
    const QString shown = field.text();
    const std::string typed = ToCp1252(shown);
    if (typed == name) return;
    if (!typed.empty() && name.compare(0, typed.size(), typed) == 0) {
        field.setText(shown + FromCp1252(name.substr(typed.size())));
        return;
    }
    field.setText(FromCp1252(name));
}

}  // namespace platform::qt
