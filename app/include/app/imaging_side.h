// Imaging Services in the program: the emulated mask-alignment control, the tab's
// state and its module, bound over the run side (run state, camera bias levels,
// Run Prep) and handed to Run-Time Central's tab strip and to Begin Run.
#pragma once

#include "app/run_side.h"
#include "imaging/emulated_alivo.h"
#include "imaging/imaging_services.h"
#include "protocol/pcol_session.h"
#include "run/begin_run.h"
#include "runtime/frmInstrument.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

class ImagingSide {
public:
    ImagingSide(RunSide& run, protocol::ProtocolSession& protocols);
    ImagingSide(const ImagingSide&) = delete;
    ImagingSide& operator=(const ImagingSide&) = delete;

    imaging::EmulatedAlivo& Control() { return control_; }
    imaging::ImagingServices& Tab() { return *tab_; }
    imaging::modImagingServices& Module() { return *module_; }
    // What Run-Time Central's tab strip and Begin Run are bound to.
    runtime::ImagingServicesTab& CentralTab() { return *central_; }
    run::ImagingBias& BeginRunBias() { return *bias_; }

    // Each imaging role and whether it is still bound to its null object.
    std::vector<std::pair<std::string, bool>> Roles();

private:
    // The tab as Run-Time Central's tab strip enters and leaves it.
    class TabStripEntry final : public runtime::ImagingServicesTab {
    public:
        explicit TabStripEntry(imaging::ImagingServices& tab) : tab_(tab) {}
        void ISInitialize() override { tab_.ISInitialize(); }
        void ISShowForm() override { tab_.ISShowForm(); }
        void ISHideForm() override { tab_.ISHideForm(); }

    private:
        imaging::ImagingServices& tab_;
    };

    // The automatic bias and its saving as Begin Run uses them.
    class Bias final : public run::ImagingBias {
    public:
        explicit Bias(imaging::modImagingServices& module) : module_(module) {}
        std::int32_t ISAutoBias(bool report, std::int16_t& bias, std::int16_t code) override {
            return module_.ISAutoBias(report, bias, code);
        }
        std::int32_t ISSaveBias(bool report, std::int16_t bias) override {
            return module_.ISSaveBias(report, bias);
        }

    private:
        imaging::modImagingServices& module_;
    };

    class CentralRunState final : public imaging::ImagingRunState {
    public:
        explicit CentralRunState(run::RunState& state) : state_(state) {}
        bool IsProtocolRunning(std::int16_t head) const override { return state_.IsProtocolRunning(head); }
        std::int32_t InstStatus() const override { return state_.InstStatus(); }

    private:
        run::RunState& state_;
    };

    class CameraBiasLevels final : public imaging::BiasLevelStore {
    public:
        explicit CameraBiasLevels(run::CameraControl& camera) : camera_(camera) {}
        std::array<std::int32_t, 8> BiasLevels() const override { return camera_.BiasLevels(); }
        void SetBiasLevel(std::int16_t code, std::int32_t bias) override { camera_.SetBiasLevel(code, bias); }

    private:
        run::CameraControl& camera_;
    };

    // The collection run set up as a run from the Workshop: the special files
    // loaded, the run's well factors, the Workshop at Run Prep, Begin Run on.
    class PWFCollection final : public imaging::PWFCollectionSetup {
    public:
        PWFCollection(RunSide& run, protocol::ProtocolSession& protocols)
            : run_(run), protocols_(protocols) {}
        std::int32_t RunSpecial(const std::string& protocolPath, std::int16_t runType,
                                const std::string& platePath) override;
        void WellFactorLoadForRun() override { run_.State().rtuWellFactorLoadForRun(); }
        void ShowWorkshopRunPrep() override;
        void EnableRun() override { run_.RunPrep().RPEnableRun(true); }

    private:
        RunSide& run_;
        protocol::ProtocolSession& protocols_;
    };

    imaging::EmulatedAlivo control_;
    CentralRunState runState_;
    CameraBiasLevels biasLevels_;
    PWFCollection pwf_;
    std::unique_ptr<imaging::ImagingServices> tab_;
    std::unique_ptr<imaging::modImagingServices> module_;
    std::unique_ptr<TabStripEntry> central_;
    std::unique_ptr<Bias> bias_;
};

}  // namespace app
