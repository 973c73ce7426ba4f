// The main window on screen: module windows in the client area, the error bar
// above the five-panel status bar, and the menus of the main window or of the
// active module window. Everything shown comes from mdifrmMainScreen.
#pragma once

#include "ChildLayout.h"
#include "ShellServices.h"
#include "fitted_label.h"
#include "mdifrmMainScreen.h"
#include "platform/echo_guard.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace shell::ui {

class mdifrmMainScreenView final : public QMainWindow {
    Q_OBJECT
public:
    mdifrmMainScreenView(mdifrmMainScreen& form, FormsCollection& forms, QWidget* parent = nullptr);
    ~mdifrmMainScreenView() override;

    // Puts a module window's view into the client area. `window` must outlive the view.
    QMdiSubWindow* AddModuleWindow(ModuleWindow& window, QWidget* content);
    // Shows what a module window's state says (visibility, caption, menus).
    void SyncModuleWindow(ModuleWindow& window);
    // Activates a shown module window and gives it the keyboard focus.
    void FocusModuleWindow(ModuleWindow& window);
    // The preferences window: a child without a frame that lies over the module
    // windows while shown.
    QMdiSubWindow* AddPreferencesWindow(QWidget* content);
    void ShowPreferencesWindow(bool shown);
    QMdiSubWindow* PreferencesWindow() const { return preferences_; }
    // The navigation bar, docked at the left edge of the client area.
    QMdiSubWindow* AddNavigationBar(QWidget* content);
    void SyncNavigationBar(bool visible);
    QMdiSubWindow* NavigationBar() const { return navigationBar_; }

    // The start-up's size rule: a normal window with the design client on a large
    // screen, else maximised; answers the size the children are laid out in.
    GeometryDecision ApplyGeometryRule();
    // The navigation bar at the left, every module window beside it (twips).
    void LayOutChildren(int w, int h);

    QMdiArea* ClientArea() const { return clientArea_; }
    QWidget* ErrorBarWidget() const { return errorBar_; }
    const std::array<QLabel*, 5>& StatusPanels() const { return panels_; }
    QLabel* ErrorPrefixPanel() const { return errorPrefix_; }
    platform::qt::FittedLabel* ErrorMessagePanel() const { return errorMessage_; }
    // The menu-bar action of an item by name (nullptr when not shown).
    QAction* ActionOf(const std::string& itemName) const;

    // Shows the form's state again.
    void Refresh();

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BoundAction {
        QAction* action;
        std::string name;
    };
    void buildMenus();
    void addMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void refreshActions();
    LoadedForm* menuOwner() const;
    void scheduleErrorBarTick();
    void activeSubWindowChanged(QMdiSubWindow* window);
    // `place` ending at the client area's lower edge, above the error bar while it shows.
    QRect fitted(const QRect& place) const;
    QRect modulePlace() const;
    // The laid-out windows fitted again after the client area changed its size.
    void fitChildren();

    mdifrmMainScreen& form_;
    FormsCollection& forms_;
    QMdiArea* clientArea_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* errorPrefix_ = nullptr;
    platform::qt::FittedLabel* errorMessage_ = nullptr;
    std::array<QLabel*, 5> panels_{};
    QTimer errorBarTimer_;
    QTimer clockTimer_;
    LoadedForm* menusOf_ = nullptr;
    std::vector<BoundAction> actions_;
    std::map<QMdiSubWindow*, ModuleWindow*> modules_;
    platform::EchoGuard refreshing_;
    bool shownOnce_ = false;
    QMdiSubWindow* navigationBar_ = nullptr;
    QPointer<QMdiSubWindow> preferences_;
    // Where module windows go once the children are laid out.
    std::optional<QRect> childPlace_;
    std::optional<QRect> navigationPlace_;
};

}  // namespace shell::ui
