// The one pattern every export follows: find the service object it needs (1000
// when missing), run the operation, and turn anything thrown into 1009 so that
// no exception crosses the C boundary.
#pragma once

#include <cstdint>

#include "app.h"
#include "status.h"

namespace kessrin {

template <class Body>
std::int32_t Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return status::kException;
    }
}

template <class Object, class Body>
std::int32_t WithObject(std::unique_ptr<Object> KessrinApp::*member, Body&& body) noexcept {
    return Guarded([&]() -> std::int32_t {
        KessrinApp* app = TheApp();
        if (app == nullptr || !(app->*member)) return status::kObjectMissing;
        return body(*(app->*member));
    });
}

template <class Body>
std::int32_t WithDocument(Body&& body) noexcept {
    return WithObject(&KessrinApp::document, body);
}

template <class Body>
std::int32_t WithAcquisition(Body&& body) noexcept {
    return WithObject(&KessrinApp::acquisition, body);
}

// The document when the library has one, else null.
inline TCDDoc* DocumentOrNull() {
    KessrinApp* app = TheApp();
    return app ? app->document.get() : nullptr;
}

// Handles travel in 32 bits; only the low 16 count, as a signed value.
inline std::int16_t HandleOf(std::int32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}

}  // namespace kessrin
