// Plate-setup files written straight from documents, for the Workshop and Library
// tests (kept apart from the catalog headers, whose record names the library's share).
#pragma once

#include <string>

#include "plate_fixture.h"

namespace platesetup::testing {

// Writes a plate file holding the wells, `fluors` selected fluors (the first with
// id `fluorId`), filter wheel setup 4 and the fluor name.
std::string WritePlate(const std::string& path, const WellList& wells, std::int32_t fluorId = 9,
                       int fluors = 1, const std::string& fluorName = "FAM-490");
void CloseAllBuffers();
// The library's answer to closing `handle` (1001: it was not open).
std::int32_t CloseBuffer(std::int16_t handle);
// A protocol file: one hot step, then 40 cycles of a step collecting for real-time analysis.
std::string WriteCollectingProtocol(const std::string& path);

}  // namespace platesetup::testing
