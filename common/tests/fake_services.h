// Fakes of the run and library services for tests, installed for a scope.
#pragma once

#include "common/fault_services.h"
#include "common/library_services.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace common::testing {

// Stands in for the run services while it lives, answering from public fields that a test sets and
// noting actions in calls in the order they arrive. Instances must end in reverse order of
// creation, since each puts back the services it found.
class FakeRun : public NoRunServices {
public:
    // Clearing the fault request keeps one left by an earlier test from deciding this one; a test
    // that wants termination sets it after this point.
    FakeRun() : previous_(SetRunServices(this)) { DAFault() = {}; }
    ~FakeRun() override {
        SetRunServices(previous_);
        DAFault() = {};
    }
    // A copy would restore the previous services when it ended, while the original was still meant
    // to be installed.
    FakeRun(const FakeRun&) = delete;
    FakeRun& operator=(const FakeRun&) = delete;

    std::int16_t QueryODMasterRecHead() override { return head; }
    bool IsProtocolRunning(std::int16_t h) override { return running && h == head; }
    void PauseRun() override { calls.push_back("pause"); }
    void TerminateRun(bool saveData) override {
        // Noted before the save, so unsaved data give "terminate+save" then "save", and data
        // already saved give the first entry alone.
        calls.push_back(saveData ? "terminate+save" : "terminate");
        if (saveData && unsaved) SaveOPDFile();
    }
    bool IsDataUnsaved() override { return unsaved; }
    std::int32_t SaveOPDFile() override {
        calls.push_back("save");
        // Runs in the middle of the save, so a test can make a nested failure happen there.
        if (onSave) onSave();
        // A failed save leaves the data unsaved, so a later request would try again.
        if (saveResult == 0) unsaved = false;
        return saveResult;
    }
    std::string DataFileName() override { return dataFile; }
    bool IsFailingDCSTruncatable(std::int32_t) override { return truncatable; }
    std::int16_t CollectEnabledPCRStepCount() override { return pcrSteps; }
    void SetODMasterRecDirtyState(bool dirty) override { calls.push_back(dirty ? "dirty" : "clean"); }
    std::vector<std::int16_t> QueryODWellIndexList() override { return wellIndexes; }
    std::string GetFluorNameFromDyeLayer(std::int32_t layer) override {
        // Layers count from 1: layer 1 gives "FAM-490", while 0 and 5 give an empty name.
        return layer >= 1 && layer <= 4 ? fluors[layer - 1] : "";
    }

    std::int16_t head = 0;
    bool running = false;
    bool unsaved = false;
    std::int32_t saveResult = 0;
    std::function<void()> onSave;
    std::string dataFile = "/data/Run 1.odm";
    bool truncatable = true;
    std::int16_t pcrSteps = 1;
    std::vector<std::int16_t> wellIndexes;
    std::string fluors[4] = {"FAM-490", "HEX-530", "ROX-575", "CY5-645"};
    std::vector<std::string> calls;

private:
    RunFaultServices* previous_;
};

class FakeLibrary : public LibraryServices {
public:
    FakeLibrary() : previous_(SetLibrary(this)) {}
    ~FakeLibrary() override { SetLibrary(previous_); }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id,
                            std::int32_t option) override {
        // Id 5 is looked up by option, other ids by the id alone. An unknown entry gives empty
        // text, still with status 0.
        if (id == 5) {
            auto it = times.find(option);
            text = it == times.end() ? "" : it->second;
        } else {
            auto it = texts.find(id);
            text = it == texts.end() ? "" : it->second;
        }
        if (static_cast<std::int32_t>(text.size()) > length) text.resize(length);
        return 0;
    }
    std::int32_t QueryEmulationMode(std::int32_t& m) override {
        m = mode;
        return 0;
    }

    std::map<std::int32_t, std::string> texts;
    std::map<std::int32_t, std::string> times;
    std::int32_t mode = 0;

private:
    LibraryServices* previous_;
};

}  // namespace common::testing
