// A scripted camera and filter wheels behind the library's exports: each call is
// logged with its arguments and answers the result scripted for its name (0 by default).
#pragma once

#include "kessrin/api.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace run::testing {

// The functions placed in the API table are static and receive no object, so the script and the
// log are static as well. Being inline, they exist once per program and carry over from one test
// to the next until Reset is called.
struct FakeCamera {
    static inline std::vector<std::string> calls;
    // A second log the calls also go to (a test's log of every call in order).
    static inline std::vector<std::string>* alsoLog = nullptr;
    // Keyed by the bare export name, without arguments. An entry answers every call of that name
    // until it is changed or Reset clears it.
    static inline std::map<std::string, std::int32_t> results;
    static inline std::int32_t model = 0;
    static inline std::int32_t supported = 1;
    static inline std::array<std::int32_t, 8> biasLevels{10, 20, 30, 40, 50, 60, 70, 80};
    static inline ::CameraPreferencesRec preferences{};
    static inline std::int32_t aux = 0;

    // Also needed before the first test: the four preference values below are set only here, not
    // in the member's initialiser. Dropping alsoLog keeps later calls from writing to a vector
    // that a finished test owned.
    static void Reset() {
        calls.clear();
        results.clear();
        model = 0;
        supported = 1;
        biasLevels = {10, 20, 30, 40, 50, 60, 70, 80};
        alsoLog = nullptr;
        aux = 0;
        preferences = {};
        preferences.BiasInit = 81;
        preferences.ExposureInit = 6;
        preferences.BiasOptMeanTarget = 61;
        preferences.BiasOptMeanEpsilon = 31;
    }
    // Logs the name alone or the name, a space and the arguments, as in "TcdSetCameraBias 40". The
    // call is logged even when a failure is scripted for it, and the lookup adds no entry to
    // results.
    static std::int32_t answer(const std::string& name, const std::string& args = {}) {
        calls.push_back(args.empty() ? name : name + " " + args);
        if (alsoLog) alsoLog->push_back(calls.back());
        auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
    static std::int32_t DInit(std::int32_t) { return answer("TcdPeloCameraDInit"); }
    static std::int32_t IsZelt(std::int32_t* kind) {
        *kind = model;
        // Bypasses answer(), so an entry in results has no effect here: `supported` is the return
        // value, and the model is written whatever that value is.
        calls.push_back("TcdIsZeltCamera");
        if (alsoLog) alsoLog->push_back(calls.back());
        return supported;
    }
    static std::int32_t Port(std::int32_t port, const char* folder) {
        return answer("TcdSetCameraPort", std::to_string(port) + "," + folder);
    }
    static std::int32_t Bias(std::int32_t v) { return answer("TcdSetCameraBias", std::to_string(v)); }
    static std::int32_t Exposure(std::int32_t v) { return answer("TcdSetCameraExposure", std::to_string(v)); }
    static std::int32_t CameraWheel(std::int32_t v) { return answer("TcdSetCameraWheel", std::to_string(v)); }
    static std::int32_t LampWheel(std::int32_t v) { return answer("TcdSetLampWheel", std::to_string(v)); }
    static std::int32_t Wheels(std::int32_t em, std::int32_t ex) {
        // Keeps the order of the parameters: Wheels(3, 2) is logged as "TcdSetFilterWheels 3,2".
        return answer("TcdSetFilterWheels", std::to_string(em) + "," + std::to_string(ex));
    }
    static std::int32_t HomeCamera() { return answer("TcdHomeCameraWheel"); }
    static std::int32_t HomeLamp() { return answer("TcdHomeLampWheel"); }
    static std::int32_t ReadLevels() { return answer("TcbReadCameraBiasLevels"); }
    static std::int32_t LoadLevels(std::int32_t* levels) {
        // The caller's buffer must hold eight values. It is filled even when the scripted result
        // is an error.
        for (std::size_t i = 0; i < biasLevels.size(); ++i) levels[i] = biasLevels[i];
        return answer("TcbLoadCameraBiasLevels");
    }
    static std::int32_t LoadPreferences(::CameraPreferencesRec* rec) {
        *rec = preferences;
        return answer("TcbLoadCameraPreferencesRec");
    }

    // Neither logged nor looked up in results, so these calls don't appear in a test's expected
    // call list.
    static std::int32_t Aux() { return aux; }

    // The camera entries of `api` replaced.
    static kessrin::KessrinApi Api(kessrin::KessrinApi api = kessrin::RealKessrinApi()) {
        // `api` is a copy, so the caller's table stays as it was. Entries not assigned here keep
        // the functions passed in, which lets a test lay this fake over another one.
        api.TcdPeloCameraDInit = &DInit;
        api.TcdIsZeltCamera = &IsZelt;
        api.TcdSetCameraPort = &Port;
        api.TcdSetCameraBias = &Bias;
        api.TcdSetCameraExposure = &Exposure;
        api.TcdSetCameraWheel = &CameraWheel;
        api.TcdSetLampWheel = &LampWheel;
        api.TcdSetFilterWheels = &Wheels;
        api.TcdHomeCameraWheel = &HomeCamera;
        api.TcdHomeLampWheel = &HomeLamp;
        api.TcbReadCameraBiasLevels = &ReadLevels;
        api.TcbLoadCameraBiasLevels = &LoadLevels;
        api.TcbLoadCameraPreferencesRec = &LoadPreferences;
        api.TcdGetAuxiliaryStatus = &Aux;
        return api;
    }
};

// One plate reading: every well reads 100 + its index, nothing saturates.
struct PlateReading {
    // `values`, `second` and `saturated` need room for `count` elements, `corner` for one. With a
    // count of 3 the values are 100, 101 and 102; with 0 only the corner is written.
    static std::int32_t Acquire(std::int32_t count, float* values, float* corner, float* second,
                                std::int16_t* saturated, std::int32_t) {
        for (std::int32_t w = 0; w < count; ++w) {
            values[w] = 100.0f + static_cast<float>(w);
            second[w] = 0.0f;
            saturated[w] = 0;
        }
        *corner = 1.0f;
        return 0;
    }
};

}  // namespace run::testing
