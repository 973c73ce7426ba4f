/*
 * Loads the form if needed, registers its page with the data window, and only then builds the view
 * and places it on its tab.
 */
#include "melt_page_host.h"

#include "frmDDMeltCurveView.h"

namespace meltcurve::ui {

frmDDMeltCurveView* AddMeltCurvePage(dataanalysis::frmData& data, dataanalysis::ui::frmDataView& dataView,
                                     frmDDMeltCurve& melt, MeltCurvePage& page) {
    if (!melt.Loaded()) melt.Form_Load();
    data.SetMeltPage(page);
    auto* view = new frmDDMeltCurveView(melt);
    dataView.SetPageView(dataanalysis::kTabMeltCurve, view);
    return view;
}

}  // namespace meltcurve::ui
