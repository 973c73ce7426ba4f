// The navigation bar on screen: four picture buttons painted from their image keys;
// presses, releases and clicks go to frmButtons.
#pragma once

#include "frmButtons.h"

#include <QWidget>

#include <array>

class QLabel;

namespace shell::ui {

class frmButtonsView final : public QWidget {
    Q_OBJECT
public:
    explicit frmButtonsView(frmButtons& form, QWidget* parent = nullptr);
    ~frmButtonsView() override;

    QLabel* Picture(NavModule module) const { return pictures_[static_cast<std::size_t>(module)]; }
    // The image of a key ("library_selected"): the module's name on a face of the state's colour.
    static QPixmap ButtonImage(const std::string& key);
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmButtons& form_;
    std::array<QLabel*, 4> pictures_{};
};

}  // namespace shell::ui
