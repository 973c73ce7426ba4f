// Places the amplification window as the "PCR Quantification" page of the Data
// Analysis window: the page slot of frmData and the page view of its view.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "dataanalysis/frmData.h"

namespace common::ui {
class PictureImages;
}
namespace dataanalysis::ui {
class frmDataView;
}

namespace amplification::ui {

class frmDDPCRAmpCycleView;

frmDDPCRAmpCycleView* AddAmplificationPage(dataanalysis::frmData& data,
                                           dataanalysis::ui::frmDataView& dataView, frmDDPCRAmpCycle& amp,
                                           const common::ui::PictureImages& images);

}  // namespace amplification::ui
