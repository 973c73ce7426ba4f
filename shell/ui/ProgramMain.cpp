#include "ProgramMain.h"

#include "ShellProgram.h"
#include "platform/paths.h"
#include "qt_text.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <clocale>
#include <cstring>

namespace shell::ui {

QString ProgramFolderRefusal() {
    if (platform::paths::ProgramFolderHeld()) return {};
    // The folder as the system names it: the program's own text would show "?".
    const QString folder =
        QFile::decodeName(QByteArray::fromStdString(platform::paths::ProgramFolderOnSystem()));
    return QString(
               "The program folder %1 has characters this program cannot keep in a file name. Name "
               "another folder in PARVEX_HOME and start the program again.")
        .arg(folder);
}

int RunProgram() {
    // QApplication adopts the user's locale; numbers in files and on the wire use "." always.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Parvex");
    // Before anything is made: nothing is written in a folder the program refuses.
    if (const QString refusal = ProgramFolderRefusal(); !refusal.isEmpty()) {
        QMessageBox::critical(nullptr, "Parvex", refusal);
        return 1;
    }
    ShellProgram program;
    if (int e = program.App().ProgramFolderStatus()) {
        QMessageBox::critical(nullptr, "Parvex",
                              QString("The program folder %1 cannot be created (%2).")
                                  .arg(platform::qt::FromCp1252(platform::paths::ProgramFolder()))
                                  .arg(QString::fromLocal8Bit(std::strerror(e))));
        return 1;
    }
    QObject::connect(&program.MainView(), &mdifrmMainScreenView::closed, qApp, &QApplication::quit);
    // The log-on form starts the program; a second copy ends here without a word.
    if (!program.Start()) return 0;
    return QApplication::exec();
}

}  // namespace shell::ui
