#include "RemoteInstrumentSearch.h"

#include "remote/remote.h"

namespace shell {

int RemoteInstrumentSearch::PortBeingSearched() {
    return RemoteSearchPort();
}

}  // namespace shell
