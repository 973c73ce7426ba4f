#include "ShellProgram.h"
#include "platform/paths.h"
#include "qt_text.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // QApplication adopts the user's locale; numbers in files and on the wire use "." always.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Parvex");
    shell::ui::ShellProgram program;
    if (int e = program.App().ProgramFolderStatus()) {
        QMessageBox::critical(nullptr, "Parvex",
                              QString("The program folder %1 cannot be created (%2).")
                                  .arg(platform::qt::FromCp1252(platform::paths::ProgramFolder()))
                                  .arg(QString::fromLocal8Bit(std::strerror(e))));
        return 1;
    }
    QObject::connect(&program.MainView(), &shell::ui::mdifrmMainScreenView::closed, &app,
                     &QApplication::quit);
    // The log-on form starts the program; a second copy ends here without a word.
    if (!program.Start()) return 0;
    return app.exec();
}
