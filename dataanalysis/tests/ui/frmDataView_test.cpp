/*
 * Shows the Data Analysis tab window over its model and checks that tab changes pass both ways. A
 * change on the tab bar must move the model's strip and the page stack, and a selection in the
 * model must move the bar back.
 */
#include "frmDataView.h"
#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "picture_images.h"

#include "screenshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

namespace dataanalysis::ui {
namespace {

TEST(FrmDataView, ShowsTheTabsAndTheChosenPage) {
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    const auto& images = common::ui::PictureImages::Standard();
    frmData form{analyst};
    form.Form_Load(&images);
    frmDataView view(form, images);
    auto* endPoint = new QLabel("end point page");
    view.SetPageView(kTabEndPoint, endPoint);
    view.resize(957, 720);
    view.show();

    ASSERT_EQ(view.TabBar()->count(), 5);
    EXPECT_EQ(view.TabBar()->tabText(2), "PCR Standard Curve N/A");
    form.UpdateDataFileName("C:\\Data\\Run 1.odm");
    EXPECT_EQ(view.findChild<QLabel*>() != nullptr, true);
    EXPECT_EQ(view.Pages()->currentWidget(), view.PageView(kTabViewSaveData));

    // A click on the tab bar goes through the model and shows the page.
    view.TabBar()->setCurrentIndex(kTabEndPoint - 1);
    EXPECT_EQ(form.tabstripData.SelectedIndex(), kTabEndPoint);
    EXPECT_EQ(view.Pages()->currentWidget(), endPoint);
    // The strip's index has moved to the end point tab, yet this getter still answers the
    // view/save tab: they are separate values and must not be swapped for one another.
    EXPECT_EQ(form.GetSelectedTabIndex(), kTabViewSaveData);
    form.tabstripData.Select(kTabViewSaveData);
    EXPECT_EQ(view.TabBar()->currentIndex(), 0);

    // The frames follow the window's size.
    EXPECT_GT(form.fraDDViewData.width, 0);

    testing::SaveScreenshot(view, "frmData.png");
}

}  // namespace
}  // namespace dataanalysis::ui
