// The hook that puts the melt curve window into the Data Analysis window: the page
// slot of the window's state, the window loaded, and its view on the "Melt Curve" tab.
// The program's shell calls it where it builds the Data Analysis window's view.
#pragma once

#include "frmDataView.h"
#include "meltcurve/melt_page.h"

namespace meltcurve::ui {

class frmDDMeltCurveView;

// Answers the melt view, owned by `dataView`.
frmDDMeltCurveView* AddMeltCurvePage(dataanalysis::frmData& data, dataanalysis::ui::frmDataView& dataView,
                                     frmDDMeltCurve& melt, MeltCurvePage& page);

}  // namespace meltcurve::ui
