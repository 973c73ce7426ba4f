/*
 * Builds plate-setup and protocol documents in memory, saves them through the buffer managers and
 * closes their buffers, so that a test is left with just a file path. Each set-up or save step
 * expects the answer 0, and a failure is reported in the calling test while the helper goes on.
 */
#include "plate_files.h"

#include <gtest/gtest.h>

#include "kessrin/api.h"
#include "pcol_fixture.h"
#include "platesetup/ps_buffer_mngr.h"
#include "protocol/to_buffer_mngr.h"

namespace platesetup::testing {

std::string WritePlate(const std::string& path, const WellList& wells, std::int32_t fluorId, int fluors,
                       const std::string& fluorName) {
    const PSDocRec doc = Doc(wells, fluors);
    PSDocRec built;
    modPSUtils::NewPSDocRec(built);
    built.Header = doc.Header;
    built.Header.FWSId = 4;
    built.Header.FluorName = fluorName;
    built.Header.PlateSetupUse = 1;
    built.SelFluors = doc.SelFluors;
    // Row 0 can be overwritten even when no fluors are asked for, because Doc makes at least one
    // row.
    built.SelFluors[0] = {fluorId, 2, 0, kDyeGreen};
    built.SelFluors.push_back({});
    built.WellInfos = doc.WellInfos;
    built.FilePath = path;
    EXPECT_EQ(modPSBufferMngr::SetPSDocRec(built), 0);
    EXPECT_EQ(modPSBufferMngr::SavePSDocRecAs(built), 0);
    protocol::modTOBufferMngr::CloseBuffer(built.BufferHandle);
    return path;
}

std::int32_t CloseBuffer(std::int16_t handle) {
    return kessrin::Kessrin().TcbCloseBuffer(handle);
}

std::string WriteCollectingProtocol(const std::string& path) {
    protocol::TODocRec doc;
    EXPECT_EQ(protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kProtocolBufferType), 0);
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    protocol::ThermalTableRec hot = protocol::testing::Row(1, 1, 1, 95.0f);
    protocol::ThermalTableRec read = protocol::testing::Row(2, 40, 1, 60.0f);
    read.Flags = 3;
    // The empty third row is a spare at the end and is not counted in ThermalRowCount.
    doc.ThermalRows = {hot, read, {}};
    doc.Header.ThermalRowCount = 2;
    doc.FilePath = path;
    EXPECT_EQ(protocol::modTOBufferMngr::SaveTODocRecAs(doc), 0);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return path;
}

void CloseAllBuffers() {
    // The answers are ignored, since handles that are not open are expected here.
    for (std::int16_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
}

}  // namespace platesetup::testing
