// The library's application object: it owns the four service objects that the
// exports reach. One exists from the library's load to its unload.
#pragma once

#include <memory>

#include "acquisition_exec.h"
#include "emulation_model.h"
#include "platform/clock.h"
#include "services.h"
#include "tcd_doc.h"

namespace kessrin {

class KessrinApp {
public:
    KessrinApp();
    ~KessrinApp();
    KessrinApp(const KessrinApp&) = delete;
    KessrinApp& operator=(const KessrinApp&) = delete;

    // Creates the service objects in order, each given the ones before it. An
    // object that cannot be created stays missing; the library still loads.
    void InitInstance();
    // Destroys them: document, commands, acquisition, camera.
    void ExitInstance();

    std::unique_ptr<TCDDoc> document;
    std::unique_ptr<RunTimeExec> command;
    std::unique_ptr<CameraEmulator> camera;
    std::unique_ptr<AcquisitionExec> acquisition;
    platform::Clock* clock;
    // The noise of the emulated readings, seeded from the clock at start-up.
    Rand15 random;
};

// The loaded library's application object (started on first use when the load
// hook has not run, as in a program that links the static form).
KessrinApp* TheApp();
void StartLibrary();
void StopLibrary();

// Replaces the application object, for tests that need one with missing objects
// or a fake clock. Null leaves the library without one.
void InstallAppForTesting(std::unique_ptr<KessrinApp> app);

}  // namespace kessrin
