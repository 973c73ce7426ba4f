/*
 * Keeps an unowned, replaceable pointer to the library services, with a built-in object answering
 * while none is installed, and wraps their string loading.
 */
#include "common/library_services.h"

#include "common/failure.h"

namespace common {

namespace {

LibraryServices*& currentLibraryServices() {
    static LibraryServices* services = nullptr;
    return services;
}

}  // namespace

LibraryServices& Library() {
    static NoLibraryServices standIn;
    return currentLibraryServices() ? *currentLibraryServices() : standIn;
}

LibraryServices* SetLibrary(LibraryServices* services) {
    LibraryServices* previous = currentLibraryServices();
    currentLibraryServices() = services;
    return previous;
}

namespace modTOBufferMngr {

// Loads into a local buffer, so a throw leaves text unchanged. The result is cut to length bytes;
// a negative length skips the cut.
std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id, std::int32_t option) {
    return Trapped("LoadString", [&] {
        std::string buffer;
        std::int32_t status = Library().LoadString(buffer, length, id, option);
        if (length >= 0 && buffer.size() > static_cast<std::size_t>(length)) buffer.resize(length);
        text = buffer;
        return status;
    });
}

}  // namespace modTOBufferMngr

}  // namespace common
