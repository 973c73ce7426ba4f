// The Workshop window loaded over a fresh protocol (one stage of 95.0, 55.0 and
// 72.0 degrees), with the program folder, gradient tables and a recording UI.
#pragma once

#include "catalog_fixture.h"
#include "kessrin/api.h"
#include "picture_keys_fixture.h"
#include "plate_fixture.h"
#include "platform/paths.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_stages.h"
#include "workshop/frmEdit.h"

#include <gtest/gtest.h>

namespace workshop::testing {

class EditProtocol : public catalog_testing::RegistryTest {
protected:
    platesetup::testing::Plates p;
    protocol::ProtocolSession session;
    frmEdit form{session, p.ed};
    platform::SpreadModel& grid = session.workshop.vaSpreadEdit.grid;

    void SetUp() override {
        seedDefaults();
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        session.gradients = &tables_;
        ASSERT_EQ(protocol::modTOPcolUtils::InitGradientTables(false, tables_), 0);
        session.currentUserName = "User1";
        form.Form_Load(workshop::testing::PictureKeys());
        // Stage 1: 95.0, 55.0, 72.0, once.
        protocol::modTOPcolUtils::NewEPProtocol(session);
        form.InitializeEditBool(1);
        ui.ui.barLines.clear();
    }
    void TearDown() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }
    // A cell the user typed: the grid raises Change after its own checks.
    void Typed(int col, int row, const std::string& text) {
        grid.SetText(col, row, text);
        form.EditProtocol().vaSpreadEdit_Change(col, row);
    }
    std::string LastBar() const { return ui.ui.barLines.empty() ? "" : ui.ui.barLines.back().text; }
    int LastBarType() const { return ui.ui.barLines.empty() ? 0 : ui.ui.barLines.back().type; }
    bool Yellow(int col, int row) const {
        return grid.EffectiveBackColor(col, row) == protocol::kRuleBrokenColor;
    }

    protocol::GradientTableSet tables_;
};

}  // namespace workshop::testing
