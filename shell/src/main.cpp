/*
 * Hands the process to RunProgram once its QApplication exists; widgets need one.
 */
#include "ProgramMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return shell::ui::RunProgram();
}
