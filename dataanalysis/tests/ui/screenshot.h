// The offscreen picture of a window, left under the build's artifacts folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>

namespace dataanalysis::ui::testing {

inline void SaveScreenshot(QWidget& widget, const QString& fileName) {
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/" + fileName;
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

}  // namespace dataanalysis::ui::testing
