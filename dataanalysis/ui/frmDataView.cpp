/*
 * Stacks the pages of the data window under a tab bar and shows the one whose tab is selected.
 * slots_ maps tab numbers 1 to 5 to their pages: the constructor builds two of them and fills the
 * other three with labels, and SetPageView() can later put another view in place of any page but
 * View/Save Data. Tab changes in the form's tabstripData switch the page, Changed refreshes the
 * file names, and each resize reports the new geometry to the form in twips.
 */
#include "frmDataView.h"

#include "ViewSaveDataFrame.h"

#include "spread_view.h"

#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "tabstrip_binding.h"
#include "text_box_view.h"
#include "twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace dataanalysis::ui {

namespace {

using common::ui::Twips;
using platform::qt::FromCp1252;

// The window's greys and the blue of its header panels.
const char* const kDataFrameStyle = "background-color: #C0C0C0;";
const char* const kHeaderStyle = "background-color: #003366; color: white; font: bold 9pt 'Tahoma';";

// Stores the new file name label in the caller's pointer, so that showTexts() can fill it later.
// The fluor text is fixed when the header is built.
QWidget* Header(QWidget* parent, QLabel*& fileName, const QString& fluor) {
    auto* header = new QFrame(parent);
    header->setStyleSheet(kHeaderStyle);
    auto* grid = new QVBoxLayout(header);
    grid->setContentsMargins(Twips(240), 2, 6, 2);
    fileName = WhiteLabel(QString(), header);
    grid->addWidget(fileName);
    grid->addWidget(WhiteLabel(fluor, header));
    return header;
}

// The word selects the picture: "reports" becomes "reports_normal".
common::ui::PictureButtonView* DataButton(common::PictureButtonBase& button, common::PictureBoxModel& box,
                                          const common::ui::PictureImages& images, const std::string& word,
                                          QWidget* parent) {
    return new common::ui::PictureButtonView(button, box, images, word + "_normal", parent);
}

}  // namespace

// Stands outside the unnamed namespace, so other files can use it too. The transparent background
// lets the parent's colour through.
QLabel* WhiteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: white; background: transparent; font: bold 10pt 'Tahoma';");
    return label;
}

frmDataView::frmDataView(frmData& form, const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), form_(form) {
    setObjectName("frmData");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tabstripData");
    tabs_->setExpanding(false);
    platform::qt::BindTabBar(tabs_, form_.tabstripData);
    layout->addWidget(tabs_);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    slots_[kTabViewSaveData] = buildViewSaveData(images);
    slots_[kTabStandardCurve] = buildStandardCurve(images);
    for (int tab : {kTabQuantification, kTabMeltCurve, kTabEndPoint}) {
        // The label shows the tab's own caption, or nothing if the strip has no such tab.
        const platform::Tab* t = form_.tabstripData.At(tab);
        auto* stand = new QLabel(t ? FromCp1252(t->caption) : QString(), this);
        stand->setAlignment(Qt::AlignCenter);
        stand->setStyleSheet(kDataFrameStyle);
        slots_[static_cast<std::size_t>(tab)] = stand;
    }
    // Every slot must be filled before this loop. Tab numbers start at 1 and stack positions at 0,
    // so tab 3 sits at position 2.
    for (int tab = 1; tab <= 5; ++tab) pages_->addWidget(slots_[static_cast<std::size_t>(tab)]);

    // The details of the change are ignored; showSelectedPage() asks the strip for the current
    // selection instead.
    tabConnection_ = form_.tabstripData.Subscribe([this](const platform::TabChange&) { showSelectedPage(); });
    changedConnection_ = form_.Changed.Connect([this] { showTexts(); });
    showSelectedPage();
    showTexts();
}

frmDataView::~frmDataView() {
    form_.tabstripData.Unsubscribe(tabConnection_);
    form_.Changed.Disconnect(changedConnection_);
}

QWidget* frmDataView::buildViewSaveData(const common::ui::PictureImages& images) {
    auto* page = new ViewSaveDataFrame(form_, images, this);
    // The label still belongs to the page. The pointer stays good because SetPageView() refuses to
    // replace this tab.
    viewSaveFileName_ = page->FileNameLabel();
    return page;
}

QWidget* frmDataView::buildStandardCurve(const common::ui::PictureImages& images) {
    auto* page = new QFrame(this);
    page->setObjectName("fraPCRStdCurve");
    page->setStyleSheet(kDataFrameStyle);
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(Header(page, stdCurveFileName_, "FAM-490 Q"), 1);
    top->addStretch(1);
    top->addWidget(
        DataButton(form_.m_picStandardCurveReports, form_.picReportViewerStdCurve, images, "reports", page));
    column->addLayout(top);
    auto* chart = new QFrame(page);
    chart->setObjectName("picChartContainer");
    chart->setStyleSheet("background-color: white;");
    // The stretch factors share the spare height three to two between the chart and the data frame
    // below it.
    column->addWidget(chart, 3);
    auto* data = new QFrame(page);
    data->setObjectName("fraStdCurveData");
    data->setFrameShape(QFrame::StyledPanel);
    column->addWidget(data, 2);
    return page;
}

// Replaces a page with view, which the stack then owns. The view must be a real widget other than
// the one already in the slot, because the old one is deleted. Other tab numbers, View/Save Data
// included, are ignored, and view is then left with the caller.
void frmDataView::SetPageView(int tab, QWidget* view) {
    if (tab != kTabQuantification && tab != kTabStandardCurve && tab != kTabMeltCurve && tab != kTabEndPoint)
        return;
    // The standard-curve page's own view shows the file name.
    if (tab == kTabStandardCurve) stdCurveFileName_ = nullptr;
    QWidget* old = slots_[static_cast<std::size_t>(tab)];
    const int at = pages_->indexOf(old);
    // Goes in at the old page's position, so the stack keeps its tab order.
    pages_->insertWidget(at, view);
    pages_->removeWidget(old);
    // removeWidget() does not delete the page. deleteLater() waits for the event loop, so an event
    // the old page is still handling can finish.
    old->deleteLater();
    slots_[static_cast<std::size_t>(tab)] = view;
    // Removing the old page may have changed which page the stack shows, so the selected tab's
    // page is set again.
    showSelectedPage();
}

QWidget* frmDataView::PageView(int tab) const {
    return tab >= 1 && tab <= 5 ? slots_[static_cast<std::size_t>(tab)] : nullptr;
}

void frmDataView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pixels are converted at 15 twips each: a width of 800 becomes 12000. The second rectangle is
    // the page area, measured from this widget's top left corner.
    const int twips = 15;
    const QRect client = pages_->geometry();
    form_.Form_Resize(
        {x() * twips, y() * twips, width() * twips, height() * twips},
        {client.x() * twips, client.y() * twips, client.width() * twips, client.height() * twips});
}

void frmDataView::showSelectedPage() {
    const int tab = form_.tabstripData.SelectedIndex();
    // A selection outside 1 to 5, such as none at all, leaves the current page in place.
    if (tab >= 1 && tab <= 5) pages_->setCurrentWidget(slots_[static_cast<std::size_t>(tab)]);
}

void frmDataView::showTexts() {
    viewSaveFileName_->setText(FromCp1252(form_.txtVDOPDFileName));
    // Null once SetPageView() has replaced the standard-curve page.
    if (stdCurveFileName_ != nullptr) stdCurveFileName_->setText(FromCp1252(form_.txtPCRStdCurveDataFile));
}

}  // namespace dataanalysis::ui
