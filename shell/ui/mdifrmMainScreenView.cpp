/*
 * Shows an mdifrmMainScreen as a Qt main window whose client area holds module windows, a
 * navigation bar and the preferences window. State flows from the form through Refresh and
 * SyncModuleWindow to the widgets; menu clicks and close requests flow back to the form. The map
 * modules_ links sub-windows to their ModuleWindow, and activation of a sub-window decides the
 * active child and with it whose menus are on the bar. LayOutChildren stores the children's full
 * places, which are cut to the client area again when its viewport changes size.
 */
#include "mdifrmMainScreenView.h"

#include "fitted_label.h"
#include "qt_text.h"
#include "twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace shell::ui {

using platform::qt::FromCp1252;

namespace {

// The lowest byte is red and the third is blue, the reverse of the usual RGB order: 0x00FF8000
// gives red 0, green 128, blue 255.
QColor fromClassicColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QLabel* makePanel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(8);
    // With the width hint ignored, the stretch factors alone share out the bar, and a long text
    // cannot force the window wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Panels share the bar in proportion to their design widths.
int stretchOf(int widthTwips) {
    // Whole hundreds are enough for a ratio. The lower limit of 1 keeps a panel under 100 twips
    // from getting a stretch of 0.
    return std::max(1, widthTwips / 100);
}

// These become stretches of 47 and 202, so the message gets about four fifths of the error bar.
constexpr int kErrorPrefixTwips = 4762;
constexpr int kErrorMessageTwips = 20285;

}  // namespace

mdifrmMainScreenView::mdifrmMainScreenView(mdifrmMainScreen& form, FormsCollection& forms, QWidget* parent)
    : QMainWindow(parent), form_(form), forms_(forms) {
    setObjectName("mdifrmMainScreen");
    setWindowTitle(FromCp1252(form_.Caption()));

    clientArea_ = new QMdiArea(this);
    clientArea_->setObjectName("ClientArea");
    clientArea_->setBackground(fromClassicColor(form_.BackColor()));

    errorBar_ = new QWidget(this);
    errorBar_->setObjectName("StatusBarErrMsg");
    auto* errorLayout = new QHBoxLayout(errorBar_);
    errorLayout->setContentsMargins(2, 1, 2, 1);
    errorLayout->setSpacing(2);
    errorPrefix_ = makePanel(errorBar_);
    // A refusal's words read whole at any width: a long name in it is elided.
    errorMessage_ = new platform::qt::FittedLabel(errorBar_);
    errorMessage_->setFrameShape(QFrame::Panel);
    errorMessage_->setFrameShadow(QFrame::Sunken);
    errorMessage_->setMinimumWidth(8);
    errorMessage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    errorLayout->addWidget(errorPrefix_, stretchOf(kErrorPrefixTwips));
    errorLayout->addWidget(errorMessage_, stretchOf(kErrorMessageTwips));

    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    // The client area takes the height that is left, so showing or hiding the error bar resizes
    // its viewport and leads to fitChildren.
    clientLayout->addWidget(clientArea_, 1);
    clientLayout->addWidget(errorBar_);
    setCentralWidget(client);

    statusBar()->setObjectName("StatusBar1");
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = makePanel(statusBar());
        panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i + 1));
        // StatusBar1() must have an entry for each element of panels_, since it is indexed by the
        // same number here and in Refresh.
        statusBar()->addWidget(panels_[i], stretchOf(form_.StatusBar1()[i].widthTwips));
    }

    // One shot at a time: scheduleErrorBarTick sets the next delay from what the error bar says is
    // left.
    errorBarTimer_.setSingleShot(true);
    errorBarTimer_.setTimerType(Qt::PreciseTimer);
    connect(&errorBarTimer_, &QTimer::timeout, this, [this] {
        form_.StatusBarErrMsg().Poll();
        // A timer that woke a little early polls again.
        scheduleErrorBarTick();
    });
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, [this] { form_.UpdateDateTimePanels(); });
    clockTimer_.start();

    connect(clientArea_, &QMdiArea::subWindowActivated, this, &mdifrmMainScreenView::activeSubWindowChanged);
    // The viewport, not the area: the area's own resize reaches a filter before its
    // viewport has the new size, and the windows would be fitted to the old one.
    clientArea_->viewport()->installEventFilter(this);
    form_.SetOnChanged([this] { Refresh(); });
    // Queued, so the window closes from the event loop after the form's own call has returned.
    // closeEvent then does not ask a form that is already closed.
    form_.SetOnClosed([this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });

    buildMenus();
    Refresh();
    resize(1024, 768);
}

mdifrmMainScreenView::~mdifrmMainScreenView() {
    // The client area and its windows outlive this part of the object.
    clientArea_->viewport()->removeEventFilter(this);
    clientArea_->disconnect(this);
    // The base class deletes the sub-windows after this class's members are gone. A destroyed
    // handler still connected would then reach into modules_ or navigationBar_.
    for (auto& entry : modules_) entry.first->disconnect(this);
    if (navigationBar_) navigationBar_->disconnect(this);
    modules_.clear();
    form_.SetOnChanged(nullptr);
    form_.SetOnClosed(nullptr);
}

QMdiSubWindow* mdifrmMainScreenView::AddModuleWindow(ModuleWindow& window, QWidget* content) {
    QMdiSubWindow* sub = clientArea_->addSubWindow(content, Qt::FramelessWindowHint);
    sub->setObjectName(QString::fromStdString(window.Name()));
    sub->hide();
    // Entered before the sync, which finds the sub-window by searching this map.
    modules_[sub] = &window;
    // The pointer serves here as a key and is not followed, as the sub-window is already being
    // destroyed.
    connect(sub, &QObject::destroyed, this, [this, sub] { modules_.erase(sub); });
    SyncModuleWindow(window);
    return sub;
}

void mdifrmMainScreenView::FocusModuleWindow(ModuleWindow& window) {
    for (auto& [sub, module] : modules_) {
        // A hidden window is passed over: this call moves the focus but does not show anything.
        if (module != &window || !sub->isVisible()) continue;
        clientArea_->setActiveSubWindow(sub);
        sub->setFocus();
    }
}

void mdifrmMainScreenView::SyncModuleWindow(ModuleWindow& window) {
    for (auto& [sub, module] : modules_) {
        if (module != &window) continue;
        sub->setWindowTitle(FromCp1252(window.Caption()));
        // A window must be both marked visible and present in the forms collection; one that has
        // left the collection is hidden whatever its own flag says.
        const bool show = window.IsVisible() && forms_.Contains(&window);
        // Only a change of visibility places or activates a window. Repeating the call for one
        // already shown updates its title and the menus without taking activation from another.
        if (show && !sub->isVisible()) {
            sub->setGeometry(modulePlace());
            sub->show();
            clientArea_->setActiveSubWindow(sub);
            // The area does not signal a window that was already active while hidden.
            activeSubWindowChanged(clientArea_->activeSubWindow());
        } else if (!show && sub->isVisible()) {
            sub->hide();
            // The area keeps a hidden window active; hand activation to the most
            // recent window still shown, if any.
            QMdiSubWindow* next = nullptr;
            // This order lists the most recently activated window last, so the search runs from
            // the back. The window just hidden fails the visibility test.
            const auto history = clientArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = history.rbegin(); it != history.rend() && !next; ++it) {
                if ((*it)->isVisible()) next = *it;
            }
            clientArea_->setActiveSubWindow(next);
            activeSubWindowChanged(next);
        }
    }
    refreshActions();
}

QMdiSubWindow* mdifrmMainScreenView::AddPreferencesWindow(QWidget* content) {
    // The preferences window stays out of modules_, so activating it makes activeSubWindowChanged
    // pass nullptr as the active child.
    preferences_ = clientArea_->addSubWindow(content, Qt::FramelessWindowHint);
    preferences_->setObjectName("frmPreferencesWindow");
    preferences_->hide();
    return preferences_;
}

void mdifrmMainScreenView::ShowPreferencesWindow(bool shown) {
    if (!preferences_) return;
    if (!shown) {
        preferences_->hide();
        return;
    }
    preferences_->setGeometry(modulePlace());
    preferences_->show();
    // It shares its rectangle with the module windows, so it has to be brought in front of them.
    preferences_->raise();
    clientArea_->setActiveSubWindow(preferences_);
    preferences_->widget()->setFocus();
}

QMdiSubWindow* mdifrmMainScreenView::AddNavigationBar(QWidget* content) {
    navigationBar_ = clientArea_->addSubWindow(content, Qt::FramelessWindowHint);
    navigationBar_->setObjectName("frmButtonsWindow");
    navigationBar_->hide();
    // This is a plain pointer, unlike the QPointer for the preferences window, so it has to be
    // cleared by hand when the bar is destroyed.
    connect(navigationBar_, &QObject::destroyed, this, [this] { navigationBar_ = nullptr; });
    return navigationBar_;
}

void mdifrmMainScreenView::SyncNavigationBar(bool visible) {
    if (!navigationBar_ || navigationBar_->isVisible() == visible) return;
    navigationBar_->setVisible(visible);
}

namespace {

double pixelsToTwips(int pixels) {
    // At 96 pixels to the inch a pixel is 15 twips (1440 / 96), so 100 pixels give 1500.
    return pixels * 15.0;
}

QRect pixelsOf(const TwipsRect& r) {
    return QRect(common::ui::Twips(r.left), common::ui::Twips(r.top), common::ui::Twips(r.width),
                 common::ui::Twips(r.height));
}

}  // namespace

GeometryDecision mdifrmMainScreenView::ApplyGeometryRule() {
    // The sizes are read before anything is changed, because hide, showNormal and resize below
    // would alter them.
    const QSize client = centralWidget()->size();
    const QRect frame = frameGeometry();
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    GeometryDecision d = DecideWindowGeometry(
        pixelsToTwips(client.width()), pixelsToTwips(client.height()), pixelsToTwips(frame.width()),
        pixelsToTwips(frame.height()), pixelsToTwips(screenRect.width()), pixelsToTwips(screenRect.height()));
    if (!d.keepMaximised) {
        hide();
        showNormal();
        // The decided size includes the window frame but resize() takes the size without it. With
        // a frame 1040 wide around a widget of 1024, 16 pixels come off. move() does count the
        // frame, so the position needs no correction.
        resize(common::ui::Twips(d.window.width) - (frame.width() - width()),
               common::ui::Twips(d.window.height) - (frame.height() - height()));
        move(common::ui::Twips(d.window.left), common::ui::Twips(d.window.top));
    }
    return d;
}

void mdifrmMainScreenView::LayOutChildren(int w, int h) {
    // The width comes from the bar's content widget, not its sub-window, and is 0 when there is no
    // bar.
    const int navigationWidth =
        navigationBar_ ? static_cast<int>(pixelsToTwips(navigationBar_->widget()->width())) : 0;
    TwipsRect place;
    if (navigationBar_ &&
        ChildPlace(ChildKind::NavigationBar, w, h, navigationWidth, navigationWidth, place)) {
        // The place is stored uncut and fitted only when applied. Storing the cut one would leave
        // the bar short after the error bar has gone.
        navigationPlace_ = pixelsOf(place);
        navigationBar_->setGeometry(fitted(*navigationPlace_));
    }
    if (ChildPlace(ChildKind::Other, w, h, navigationWidth, 0, place)) {
        childPlace_ = pixelsOf(place);
        for (auto& entry : modules_) entry.first->setGeometry(modulePlace());
    }
}

QRect mdifrmMainScreenView::fitted(const QRect& place) const {
    // The client area is shorter while the error bar shows: the windows end above it.
    // Before the frame is on screen the area has no size of its own yet.
    if (!clientArea_->isVisible()) return place;
    const int bottom = clientArea_->viewport()->height();
    QRect r = place;
    // Only the height shrinks: a place from 0 to 700 in a viewport 670 high becomes 670. A place
    // that starts below the edge gets height 0, not a negative one.
    if (r.y() + r.height() > bottom) r.setHeight(std::max(0, bottom - r.y()));
    return r;
}

QRect mdifrmMainScreenView::modulePlace() const {
    // Until LayOutChildren has stored a place, module windows fill the whole viewport.
    return childPlace_ ? fitted(*childPlace_) : clientArea_->viewport()->rect();
}

void mdifrmMainScreenView::fitChildren() {
    if (navigationBar_ && navigationPlace_) navigationBar_->setGeometry(fitted(*navigationPlace_));
    if (!childPlace_) return;
    // Hidden windows are fitted too.
    for (auto& entry : modules_) entry.first->setGeometry(modulePlace());
    if (preferences_) preferences_->setGeometry(modulePlace());
}

bool mdifrmMainScreenView::eventFilter(QObject* watched, QEvent* event) {
    // The event is watched, not consumed, so the area still does its own work on the resize.
    if (watched == clientArea_->viewport() && event->type() == QEvent::Resize) fitChildren();
    return QMainWindow::eventFilter(watched, event);
}

QAction* mdifrmMainScreenView::ActionOf(const std::string& itemName) const {
    for (const BoundAction& bound : actions_) {
        // The list holds top menus and submenus as well as plain items, for the current menu owner
        // only. The first match wins.
        if (EqualsIgnoringCase(bound.name, itemName)) return bound.action;
    }
    return nullptr;
}

void mdifrmMainScreenView::Refresh() {
    if (refreshing_.Active()) return;
    // Held until the function returns, so a Refresh set off by these updates ends at once and does
    // not recurse.
    const auto hold = refreshing_.Hold();
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i]->setText(FromCp1252(form_.StatusBar1()[i].text));
    }
    const ErrorBar& bar = form_.StatusBarErrMsg();
    errorPrefix_->setText(FromCp1252(bar.PrefixText()));
    errorMessage_->SetProgramText(bar.MessageText());
    errorBar_->setVisible(bar.Visible());
    refreshActions();
    // A changed message may need an earlier tick or none, so the timer is set again on each
    // refresh.
    scheduleErrorBarTick();
}

void mdifrmMainScreenView::closeEvent(QCloseEvent* event) {
    // The form may refuse to close, and the window then stays open. If it is already closed it is
    // not asked a second time.
    if (!form_.IsClosed() && !form_.Close()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void mdifrmMainScreenView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Windows shown before the frame had a size get the whole client area.
    for (auto& entry : modules_) {
        if (entry.first->isVisible()) {
            entry.first->setGeometry(modulePlace());
        }
    }
}

LoadedForm* mdifrmMainScreenView::menuOwner() const {
    // An active module window with menus of its own shows them in place of the main window's.
    LoadedForm* child = forms_.ActiveChild();
    if (child && child->Menus() && !child->Menus()->empty()) return child;
    return &form_;
}

void mdifrmMainScreenView::buildMenus() {
    menuBar()->clear();
    // Emptied together with the menu bar, since the entries point at actions that were on it.
    actions_.clear();
    // Records whose menus are on the bar; refreshActions compares this with the current owner to
    // see when a rebuild is due.
    menusOf_ = menuOwner();
    for (const MenuItem& top : *menusOf_->Menus()) {
        QMenu* menu = menuBar()->addMenu(FromCp1252(top.caption));
        menu->setObjectName(QString::fromStdString(top.name));
        actions_.push_back({menu->menuAction(), top.name});
        // The handler keeps a copy of the name, not a reference to the item, so it does not depend
        // on the item staying where it is in the vector.
        const std::string name = top.name;
        connect(menu, &QMenu::aboutToShow, this, [this, name] {
            // The owner hears of the click before the menu appears, so changes it makes to
            // captions or enabled states are on the actions in time.
            if (menusOf_) menusOf_->MenuClick(name);
            refreshActions();
        });
        addMenuItems(menu, top.items);
    }
    refreshActions();
}

void mdifrmMainScreenView::addMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        const std::string name = item.name;
        if (!item.items.empty()) {
            QMenu* sub = menu->addMenu(FromCp1252(item.caption));
            sub->setObjectName(QString::fromStdString(name));
            actions_.push_back({sub->menuAction(), name});
            connect(sub, &QMenu::aboutToShow, this, [this, name] {
                if (menusOf_) menusOf_->MenuClick(name);
                refreshActions();
            });
            // Recursion carries the same treatment to any depth; items without children become
            // plain actions in the branch below.
            addMenuItems(sub, item.items);
        } else {
            QAction* action = menu->addAction(FromCp1252(item.caption));
            action->setObjectName(QString::fromStdString(name));
            actions_.push_back({action, name});
            connect(action, &QAction::triggered, this, [this, name] {
                if (menusOf_) menusOf_->MenuClick(name);
            });
        }
    }
}

void mdifrmMainScreenView::refreshActions() {
    // buildMenus sets menusOf_ to the current owner before calling back here, so the second pass
    // finds them equal and the two do not loop.
    if (menuOwner() != menusOf_) {
        buildMenus();
        return;
    }
    std::vector<MenuItem>* menus = menusOf_->Menus();
    for (const BoundAction& bound : actions_) {
        // Items are found again by name each time. An action whose item is no longer there keeps
        // its last caption and state.
        const MenuItem* item = FindMenuItem(*menus, bound.name);
        if (!item) continue;
        bound.action->setText(FromCp1252(item->caption));
        bound.action->setEnabled(item->enabled);
        bound.action->setVisible(item->visible);
    }
}

void mdifrmMainScreenView::scheduleErrorBarTick() {
    auto left = form_.StatusBarErrMsg().MsUntilNextTick();
    // No value means no tick is pending, so a timer still running from an earlier message is
    // stopped.
    if (!left) {
        errorBarTimer_.stop();
        return;
    }
    // The limit is applied before the cast, so a large 64-bit wait cannot overflow the int. A wait
    // of 90,000 ms fires at 60,000, polls, and is set again for the remaining 30,000.
    errorBarTimer_.start(static_cast<int>(std::min<std::int64_t>(*left, 60'000)));
}

void mdifrmMainScreenView::activeSubWindowChanged(QMdiSubWindow* window) {
    // Only a window on screen can be the active child.
    auto it = window && window->isVisible() ? modules_.find(window) : modules_.end();
    // The navigation bar and the preferences window are not in modules_, so they count as no
    // active child. The menus are checked afterwards because their owner depends on it.
    forms_.SetActiveChild(it != modules_.end() ? it->second : nullptr);
    refreshActions();
}

}  // namespace shell::ui
