// The images of the picture buttons, painted once at start-up for every key the
// windows use: a flat button face with the command's caption (or an arrow), in the
// normal, mouse-over, pressed and disabled looks.
#pragma once

#include "common/picture_button.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <string>

namespace common::ui {

class PictureImages : public PictureImageList {
public:
    // Every key of PictureImageKeys().
    static const PictureImages& Standard();

    bool HasImage(const std::string& key) const override;
    // A null pixmap for a key the list does not hold.
    QPixmap Image(const std::string& key) const;
    int Count() const { return static_cast<int>(images_.size()); }

private:
    QHash<QString, QPixmap> images_;
};

}  // namespace common::ui
