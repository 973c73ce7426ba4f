// What the Imaging Services tab needs of the rest of the program, as small roles
// the program binds: the run state, the camera bias levels the data analyst keeps,
// and the steps of a persistent well-factor collection set-up outside the tab.
#pragma once

#include "common/roles.h"

#include <array>
#include <cstdint>
#include <string>

namespace imaging {

class ImagingRunState {
public:
    virtual ~ImagingRunState() = default;
    virtual bool IsProtocolRunning(std::int16_t head) const = 0;
    // The last instrument status word (bit 2: under remote control).
    virtual std::int32_t InstStatus() const = 0;
};

// The eight camera bias levels, one per exposure code.
class BiasLevelStore {
public:
    virtual ~BiasLevelStore() = default;
    virtual std::array<std::int32_t, 8> BiasLevels() const = 0;
    virtual void SetBiasLevel(std::int16_t code, std::int32_t bias) = 0;
};

// The persistent well-factor collection set-up after the tab is left.
class PWFCollectionSetup {
public:
    virtual ~PWFCollectionSetup() = default;
    // Loads the protocol and plate setup for a special run (0 or the refusal's status).
    virtual std::int32_t RunSpecial(const std::string& protocolPath, std::int16_t runType,
                                    const std::string& platePath) = 0;
    // The camera preferences and the well-factor mode of the run.
    virtual void WellFactorLoadForRun() = 0;
    // The navigation bar on the Workshop, the other module windows hidden, the
    // Workshop shown at its Run Prep tab.
    virtual void ShowWorkshopRunPrep() = 0;
    // Begin Run enabled.
    virtual void EnableRun() = 0;
};

struct ImagingServicesRoles {
    common::Role<ImagingRunState> run;
    common::Role<BiasLevelStore> biasLevels;
    common::Role<PWFCollectionSetup> pwfCollection;
};

// No run side: no protocol runs and the instrument is not under remote control.
class NoRunState final : public ImagingRunState, public common::NullRole {
public:
    bool IsProtocolRunning(std::int16_t) const override { return false; }
    std::int32_t InstStatus() const override { return 0; }
};

// No data analyst: every level reads 0 and nothing is kept.
class NoBiasLevels final : public BiasLevelStore, public common::NullRole {
public:
    std::array<std::int32_t, 8> BiasLevels() const override { return {}; }
    void SetBiasLevel(std::int16_t, std::int32_t) override {}
};

// No run preparation: the set-up is refused (the tab comes back).
class NoPWFCollection final : public PWFCollectionSetup, public common::NullRole {
public:
    std::int32_t RunSpecial(const std::string&, std::int16_t, const std::string&) override { return 1049; }
    void WellFactorLoadForRun() override {}
    void ShowWorkshopRunPrep() override {}
    void EnableRun() override {}
};

}  // namespace imaging
