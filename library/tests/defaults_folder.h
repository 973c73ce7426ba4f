// A program folder seeded with the shipped defaults (PARVEX_HOME points at it)
// over the default catalog, and the Library's protocol session and plate
// documents; the instrument library's buffers are closed afterwards.
#pragma once

#include "catalog_fixture.h"
#include "kessrin/api.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_utils.h"
#include "platform/paths.h"
#include "protocol/pcol_session.h"
#include "test_folder.h"

#include <cstdlib>

namespace library::testing {

class DefaultsFolderTest : public catalog_testing::RegistryTest {
protected:
    void SetUp() override {
        seedDefaults();
        ::setenv("PARVEX_HOME", (home.path() + "/Parvex").c_str(), 1);
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        platesetup::modPSUtils::InitializeWellInfoArray(docs.EPSWellInfo);
        platesetup::modPSUtils::InitializeWellInfoArray(docs.VPSWellInfo);
    }
    void TearDown() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ::unsetenv("PARVEX_HOME");
    }

    platform::testing::TempFolder home;
    protocol::ProtocolSession session;
    platesetup::PlateSetupDocuments docs;
    platesetup::PlateEditor plates{docs};
};

}  // namespace library::testing
