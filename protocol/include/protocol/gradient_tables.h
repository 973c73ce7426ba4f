// The gradient tables of the program and the two entry points every other part of
// the program uses to build gradient steps.
#pragma once

#include "protocol/gradient_table.h"
#include "protocol/gradient_temp.h"

#include <array>
#include <cstdint>
#include <memory>

namespace protocol {

// One entry per head type; only index 0 (the 96-well block) exists. An entry is
// created on first use and lives as long as the set.
struct GradientTableSet {
    std::array<std::shared_ptr<CGradientTable>, 1> tables;
};

// The program's set.
GradientTableSet& GradientTables();

namespace modTOPcolUtils {

// Creates entry 0 when empty and loads "\Ini\Gradient.ini" into it. With showError a
// non-zero status is shown in a warning box; a run-time failure is reported through
// the error handler instead. Answers the status.
std::int32_t InitGradientTables(bool showError, GradientTableSet& set = GradientTables());

// A gradient step of base temperature and span on table `tableIndex`; none with rc
// 1281 for an index other than 0, none with rc 0 when the table is not loaded, none
// with the refusal's number when the values cannot be met. A negative base or span
// takes the table's smallest.
std::unique_ptr<CGradientTemp> CreateGradientTempObject(std::int32_t& rc, float baseTemp, float span,
                                                        std::int16_t tableIndex,
                                                        GradientTableSet& set = GradientTables());

}  // namespace modTOPcolUtils
}  // namespace protocol
