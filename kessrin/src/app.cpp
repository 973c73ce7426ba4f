/*
 * Builds the one application object, hands it out through TheApp and destroys it at unload. g_app
 * and g_started carry that state, and Replace is the one place that changes the pointer.
 */
#include "app.h"

namespace kessrin {

namespace {

// Plain globals without destructors: the unload hook may run after static
// destructors, and the application object must go exactly once, there.
KessrinApp* g_app = nullptr;
// Stays true after StopLibrary, so TheApp then returns null instead of starting a second object.
bool g_started = false;

void Replace(KessrinApp* app) {
    KessrinApp* old = g_app;
    g_app = app;
    delete old;
}

// An exception leaves the slot empty, and the objects created after it are then given a null
// pointer.
template <class T, class Make>
void Create(std::unique_ptr<T>& slot, Make&& make) {
    try {
        slot = make();
    } catch (...) {
        slot.reset();
    }
}

}  // namespace

KessrinApp::KessrinApp() : clock(&platform::SystemClock::Instance()) {}

KessrinApp::~KessrinApp() {
    ExitInstance();
}

void KessrinApp::InitInstance() {
    random.Seed(static_cast<std::uint32_t>(clock->WallSeconds()));
    Create(document, [this] { return std::make_unique<TCDDoc>(this); });
    Create(command, [this] { return std::make_unique<RunTimeExec>(document.get()); });
    Create(camera, [this] {
        return std::make_unique<CameraEmulator>(command.get(), document.get(), clock, &random);
    });
    Create(acquisition, [this] { return std::make_unique<AcquisitionExec>(camera.get(), document.get()); });
}

// The document goes first while the others still hold raw pointers to it, so their destructors
// must not follow them.
void KessrinApp::ExitInstance() {
    document.reset();
    command.reset();
    acquisition.reset();
    camera.reset();
}

KessrinApp* TheApp() {
    if (!g_started) StartLibrary();
    return g_app;
}

void StartLibrary() {
    if (g_started) return;
    // Set before the construction, so a nested TheApp call returns null instead of starting again.
    g_started = true;
    try {
        auto app = std::make_unique<KessrinApp>();
        app->InitInstance();
        Replace(app.release());
    } catch (...) {
        Replace(nullptr);
    }
}

void StopLibrary() {
    Replace(nullptr);
}

void InstallAppForTesting(std::unique_ptr<KessrinApp> app) {
    // Keeps TheApp from starting the real object over this one, or over a null.
    g_started = true;
    Replace(app.release());
}

}  // namespace kessrin
