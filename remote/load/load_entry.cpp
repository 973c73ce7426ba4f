// The library's load and unload entries: the search for the instrument starts when
// the library is loaded (it goes on behind the loading program; the exports wait
// for it), and the port is closed when the library is unloaded.
#include "process_link.h"

namespace {

__attribute__((constructor)) void RemoteLibraryLoaded() {
    remote::Guarded<int>(0, [] {
        remote::StartSearchAtLoad();
        return 0;
    });
}

__attribute__((destructor)) void RemoteLibraryUnloaded() {
    remote::Guarded<int>(0, [] {
        remote::StopSearch();
        remote::ProcessLink().CloseCommPort();
        remote::DestroyProcessLink();
        return 0;
    });
}

}  // namespace
