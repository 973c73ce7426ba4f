/*
 * Loads the amplification window if needed, makes it the quantification page of the Data Analysis
 * model and puts a new view of it on the matching tab.
 */
#include "amp_page_host.h"

#include "frmDDPCRAmpCycleView.h"
#include "frmDataView.h"
#include "picture_images.h"

namespace amplification::ui {

frmDDPCRAmpCycleView* AddAmplificationPage(dataanalysis::frmData& data,
                                           dataanalysis::ui::frmDataView& dataView, frmDDPCRAmpCycle& amp,
                                           const common::ui::PictureImages& images) {
    // A window that is already loaded keeps its state.
    if (!amp.Loaded()) amp.Form_Load(&images);
    data.SetAmplificationPage(amp);
    auto* view = new frmDDPCRAmpCycleView(amp, images);
    dataView.SetPageView(dataanalysis::kTabQuantification, view);
    return view;
}

}  // namespace amplification::ui
