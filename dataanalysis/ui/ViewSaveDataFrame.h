// The View/Save Data page on screen: the banner with the file and fluor names and
// the fluor name box, the view options with the units box and list, the plate
// sheet, the settings and restore buttons, and the post-run edit panel. Every
// control is frmData's; user actions go to its models and events.
#pragma once

#include "dataanalysis/frmData.h"

#include <QFrame>

#include <array>

class QLabel;
class QListView;
class QRadioButton;

namespace common::ui {
class PictureImages;
}

namespace platform::qt {
class SpreadView;
}

namespace dataanalysis::ui {

class ViewSaveDataFrame : public QFrame {
public:
    ViewSaveDataFrame(frmData& form, const common::ui::PictureImages& images, QWidget* parent = nullptr);
    ~ViewSaveDataFrame() override;

    QLabel* FileNameLabel() const { return fileName_; }
    platform::qt::SpreadView* Sheet() const { return sheet_; }
    platform::qt::SpreadView* EditSheet() const { return editSheet_; }
    QWidget* PostRunEditPanel() const { return panel_; }
    QListView* UnitsList() const { return unitsList_; }
    // The options in view-code order: Threshold Cycle, Calculated Concentration,
    // Standard Quantities, End Point.
    QRadioButton* Option(int index) const { return options_.at(static_cast<std::size_t>(index)); }

private:
    void follow();

    frmData& form_;
    QLabel* fileName_ = nullptr;
    QLabel* fluorName_ = nullptr;
    QLabel* units_ = nullptr;
    QListView* unitsList_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    platform::qt::SpreadView* sheet_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* wellName_ = nullptr;
    platform::qt::SpreadView* editSheet_ = nullptr;
    QWidget* apply_ = nullptr;
    int connection_ = 0;
};

}  // namespace dataanalysis::ui
