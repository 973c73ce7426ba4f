// The Library window on screen: the tab bar over four frames, each browsing tab
// with its drive box, folder list and file list, the name banners, the plate and
// protocol grids and the post-run panel. Every user action goes to the window
// state; the view redraws when the state says it changed.
#pragma once

#include "library/frmLibrary.h"
#include "platform/echo_guard.h"

#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace protocol {
struct ProtocolSession;
class GradientBox;
namespace ui {
class GradientBoxView;
}
}  // namespace protocol
namespace platesetup {
class PlateEditor;
}

namespace library::ui {

class frmLibraryView final : public QWidget {
    Q_OBJECT
public:
    // `protocols` and `plates` give the grids; either may be null.
    frmLibraryView(frmLibrary& form, protocol::ProtocolSession* protocols, platesetup::PlateEditor* plates,
                   QWidget* parent = nullptr);
    ~frmLibraryView() override;

    void Refresh();

    QTabBar* TabBar() const { return tabs_; }
    QWidget* Frame(int tab) const { return frames_[static_cast<std::size_t>(tab - 1)]; }
    QListView* FileList(int tab) const;
    QLabel* Banner(const char* name) const;
    QPushButton* AnalyzeButton() const { return analyze_; }
    // The View Protocol tab's gradient box (none without a protocol session).
    protocol::ui::GradientBoxView* GradientBox() const { return gradient_; }

private:
    struct Browser {
        FileBrowser* model = nullptr;
        QComboBox* drives = nullptr;
        QListWidget* folders = nullptr;
        QListView* files = nullptr;
    };
    QWidget* browserColumn(Browser& browser, FileBrowser& model, const QString& caption);
    QLabel* banner(const char* name);
    QPushButton* actionButton(QWidget* frame, const char* caption, const char* name,
                              std::function<void()> click, LibraryButton frmLibrary::*state);
    void refreshBrowser(Browser& browser);

    frmLibrary& form_;
    QTabBar* tabs_ = nullptr;
    std::array<QWidget*, 4> frames_{};
    std::array<Browser, 3> browsers_{};
    QPlainTextEdit* plateNotes_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* analyze_ = nullptr;
    // The picture buttons of the tabs with the state each follows.
    std::vector<std::pair<QPushButton*, LibraryButton frmLibrary::*>> buttons_;
    platesetup::PlateEditor* plates_ = nullptr;
    protocol::ui::GradientBoxView* gradient_ = nullptr;
    protocol::GradientBox* gradientBox_ = nullptr;
    int gradientConnection_ = 0;
    platform::EchoGuard refreshing_;
};

}  // namespace library::ui
