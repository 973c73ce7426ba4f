// The well picture list of the plate grids, painted at start-up: one picture for
// every well-picture key, drawn at the screen's pixel ratio so it stays crisp.
#pragma once

#include "image_list.h"

#include <QPixmap>
#include <string>

namespace platesetup::ui {

// Logical size of a well picture.
inline constexpr int kWellPictureSize = 28;

// The picture of one key; a neutral grey square for a key outside the list.
QPixmap PaintWellPicture(const std::string& key, qreal devicePixelRatio);
// Adds every key of WellPictureKeys() to the list.
void LoadWellPictures(platform::qt::ImageList& list, qreal devicePixelRatio);

}  // namespace platesetup::ui
