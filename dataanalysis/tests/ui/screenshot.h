// The offscreen picture of a window, left under the build's artifacts folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace dataanalysis::ui::testing {

inline void SaveScreenshot(QWidget& widget, const QString& fileName) {
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/" + fileName;
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// Pixels of an option's round mark that stand out from the strip it is drawn on.
inline int OptionMarkPixels(QRadioButton& option) {
    const QImage strip = option.parentWidget()->grab().toImage();
    const QRect place = option.geometry();
    const int back = qGray(strip.pixel(place.left() - 2, place.center().y()));
    int marked = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x < place.left() + 18; ++x)
            if (std::abs(qGray(strip.pixel(x, y)) - back) > 60) ++marked;
    }
    return marked;
}

}  // namespace dataanalysis::ui::testing
