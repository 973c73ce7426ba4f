// Pictures of the Edit Protocol tab, painted at start-up: the data-collection
// tree's step states and the structure tools with the grid's add/delete pointers.
#pragma once

#include "image_list.h"

#include <QtGlobal>

namespace workshop::ui {

// "DataCollectionNo", "DataCollectionYes", "DataAnalyzeYes", "MeltCurveYes".
void LoadDataCollectionPictures(platform::qt::ImageList& list, qreal devicePixelRatio);
// "insertcycle_normal", "insertstep_normal", "deletecycle_normal", "deletestep_normal",
// their "_mousedown" forms, and the pointers "add" and "delete".
void LoadEditToolPictures(platform::qt::ImageList& list, qreal devicePixelRatio);

}  // namespace workshop::ui
