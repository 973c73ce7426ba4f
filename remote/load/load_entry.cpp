// The library's load and unload entries: the instrument is searched for when the
// library is loaded, and its port closed when it is unloaded.
#include "process_link.h"

namespace {

__attribute__((constructor)) void RemoteLibraryLoaded() {
    remote::Guarded<int>(0, [] {
        remote::Link& link = remote::ProcessLink();
        if (link.SelectedPort() == -1) link.ScanCommPorts();
        return 0;
    });
}

__attribute__((destructor)) void RemoteLibraryUnloaded() {
    remote::Guarded<int>(0, [] {
        remote::ProcessLink().CloseCommPort();
        remote::DestroyProcessLink();
        return 0;
    });
}

}  // namespace
