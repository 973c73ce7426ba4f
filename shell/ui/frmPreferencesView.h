// The preferences window on screen: shows an frmPreferences and hands it the
// user's clicks and typing. No logic of its own.
#pragma once

#include "PreferencesModel.h"
#include "platform/echo_guard.h"

#include <QWidget>
#include <array>

class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class frmPreferencesView : public QWidget {
public:
    explicit frmPreferencesView(prefs::frmPreferences& form, QWidget* parent = nullptr);

    // Runs the window's load (the program does this hidden at start-up).
    void load();
    // Shows the form's state.
    void refresh();

    QTabWidget* tabs() const { return tabs_; }
    QTableWidget* sheet(int mode) const { return sheets_[static_cast<std::size_t>(mode - 1)]; }
    QTableWidget* wheelGrid() const { return grid_; }
    QPushButton* defineButton(int mode) const { return define_[static_cast<std::size_t>(mode - 1)]; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* picture(prefs::Wheel wheel, int index) const {
        return pictures_[wheel][static_cast<std::size_t>(index)];
    }
    QLabel* instruction() const { return instruction_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fitSheets();
    QWidget* buildWheel(prefs::Wheel wheel);
    void showSheet(QTableWidget* table, const prefs::PrefSheet& sheet, bool typingAllowed);
    void cellEdited(int mode, int row, int col, const QString& text);
    // Runs a handler of the form, then shows the result.
    template <class Fn>
    void handle(Fn&& fn) {
        if (refreshing_.Active()) return;
        fn();
        refresh();
    }

    prefs::frmPreferences& form_;
    platform::EchoGuard refreshing_;
    int shownMode_ = -1;
    QTabWidget* tabs_ = nullptr;
    QListWidget* fileDefaults_ = nullptr;
    std::array<QLineEdit*, 4> thermal_{};
    std::array<QTableWidget*, 3> sheets_{};
    std::array<QLabel*, 3> labels_{};
    std::array<QPushButton*, 3> define_{};
    QTableWidget* grid_ = nullptr;
    QWidget* gridArea_ = nullptr;
    std::array<std::array<QPushButton*, 6>, 2> pictures_{};
    QPushButton* save_ = nullptr;
    QLabel* instruction_ = nullptr;
};
