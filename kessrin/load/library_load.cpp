// Load and unload of the shared library: the application object comes up before
// the first export call and goes down, with every open buffer unsaved, at unload.
#include "app.h"

namespace {

__attribute__((constructor)) void LibraryLoad() {
    kessrin::StartLibrary();
}

__attribute__((destructor)) void LibraryUnload() {
    kessrin::StopLibrary();
}

}  // namespace
