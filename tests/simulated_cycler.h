// The simulated thermal cycler on a pseudo-terminal, with its run model at hand
// for a test that moves simulated time itself.
#pragma once

#include "simulator/simulator.h"
#include "simulator/thermal_cycler.h"

#include <memory>

namespace runroad {

struct SimulatedCycler {
    SimulatedCycler() : sim(Make(cycler)) {}

    // Moves simulated time while the serving thread keeps off the instrument.
    void Advance(double ms) {
        sim.With([this, ms](simulator::Instrument&) {
            cycler->Advance(ms);
            return 0;
        });
    }

    simulator::ThermalCycler* cycler = nullptr;  // owned by the simulator
    simulator::Simulator sim;

private:
    static std::unique_ptr<simulator::Instrument> Make(simulator::ThermalCycler*& out) {
        auto c = std::make_unique<simulator::ThermalCycler>();
        out = c.get();
        return c;
    }
};

}  // namespace runroad
