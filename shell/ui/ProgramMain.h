// What the program's main does once its application object is made, so that a test
// can start the program as a user does, in a process of its own.
#pragma once

#include <QString>

namespace shell::ui {

// Words for a program folder the program cannot work in (ProgramFolderHeld), with
// the folder in its own letters; empty when it can.
QString ProgramFolderRefusal();

// Refuses a program folder it cannot work in, or makes the program, starts it and
// runs its events. The process's exit code.
int RunProgram();

}  // namespace shell::ui
