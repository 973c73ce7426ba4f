// The Data Analysis window's view: the tab strip over the five pages. The View/Save
// Data and standard-curve pages are frames of this view; the amplification, melt
// and end-point pages are the views of their own windows, put over the tab area
// with SetPageView (a tab without one shows its caption).
#pragma once

#include "dataanalysis/frmData.h"

#include <QWidget>

#include <array>

class QLabel;
class QString;
class QStackedWidget;
class QTabBar;

namespace common::ui {
class PictureImages;
}

namespace dataanalysis::ui {

// The transparent white label the pages show over their blue headers.
QLabel* WhiteLabel(const QString& text, QWidget* parent);

class frmDataView : public QWidget {
public:
    frmDataView(frmData& form, const common::ui::PictureImages& images, QWidget* parent = nullptr);
    ~frmDataView() override;

    // The view of the page of tab 2, 3, 4 or 5; the view takes it over.
    void SetPageView(int tab, QWidget* view);
    QWidget* PageView(int tab) const;
    QTabBar* TabBar() const { return tabs_; }
    QStackedWidget* Pages() const { return pages_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildViewSaveData(const common::ui::PictureImages& images);
    QWidget* buildStandardCurve(const common::ui::PictureImages& images);
    void showSelectedPage();
    void showTexts();

    frmData& form_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 6> slots_{};
    QLabel* viewSaveFileName_ = nullptr;
    QLabel* stdCurveFileName_ = nullptr;
    int tabConnection_ = 0;
    int changedConnection_ = 0;
};

}  // namespace dataanalysis::ui
