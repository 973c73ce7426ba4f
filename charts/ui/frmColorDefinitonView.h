// The "Define Trace Style" window: colour blocks, symbol and apply-to options,
// the plate grid and the three picture buttons, bound to the form state.
#pragma once

#include "charts/trace_style_dialog.h"
#include "image_list.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QRadioButton;

namespace platform::qt {
class FlexGridView;
}
namespace common::ui {
class PictureButtonView;
}

namespace charts {

class frmColorDefinitonView : public QDialog {
    Q_OBJECT
public:
    explicit frmColorDefinitonView(frmColorDefiniton& form, QWidget* parent = nullptr);
    ~frmColorDefinitonView() override;

    void Sync();
    QWidget& colorBlock(int index) const { return *blocks_.at(static_cast<std::size_t>(index)); }
    QRadioButton& applyOption(frmColorDefiniton::ApplyOption option) const;
    platform::qt::FlexGridView& grid() const { return *grid_; }

    // Escape: as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmColorDefiniton& form_;
    platform::qt::ImageList samplePictures_;
    std::vector<QWidget*> blocks_;
    std::vector<QRadioButton*> applyOptions_;
    QCheckBox* replicates_ = nullptr;
    platform::qt::FlexGridView* grid_ = nullptr;
    std::vector<std::unique_ptr<common::ui::PictureButtonView>> buttons_;
    bool closing_ = false;
};

}  // namespace charts
