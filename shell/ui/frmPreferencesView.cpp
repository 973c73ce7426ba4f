/*
 * Shows the preferences on three tabs and passes clicks and typed names to the form, which holds
 * all the state. The constructor only builds the widgets; load must run before they show anything
 * real. Events go to the form through handle, and refresh copies the form's state back into the
 * widgets. While refresh holds refreshing_, cell changes it makes itself are not taken for typing.
 * The form counts tabs, rows and columns from 1 and Qt from 0, so indexes are shifted at each
 * crossing.
 */
#include "frmPreferencesView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include "qt_text.h"
#include "text_door.h"

#include <cmath>

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;
using prefs::CellColour;
using prefs::PictureColour;

namespace {

QColor Back(CellColour c) {
    switch (c) {
        case CellColour::Yellow:
            return QColor(255, 255, 0);
        case CellColour::ButtonFace:
            return QColor(240, 240, 240);
        // White also serves any colour without a case of its own.
        default:
            return QColor(255, 255, 255);
    }
}

QColor Picture(PictureColour c) {
    switch (c) {
        case PictureColour::Blue:
            return QColor(0, 0, 255);
        case PictureColour::Red:
            return QColor(255, 0, 0);
        case PictureColour::Black:
            return QColor(0, 0, 0);
        // The same grey as a button-face cell.
        default:
            return QColor(240, 240, 240);
    }
}

// The name columns take at most their limit and never a blank.
class NameDelegate : public QStyledItemDelegate {
public:
    // A limit of zero or less leaves the length open.
    NameDelegate(int maxChars, QObject* parent) : QStyledItemDelegate(parent), maxChars_(maxChars) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Editors that are not line edits pass through without limit or validator.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (maxChars_ > 0) line->setMaxLength(maxChars_);
            // The pattern must match the whole text, so a typed space is refused at once, while an
            // empty name is still accepted. The line edit owns the validator, which goes away with
            // the editor.
            line->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ ]*"), line));
            platform::qt::KeepTypedText(*line);
        }
        return editor;
    }

private:
    int maxChars_;
};

// Every column as wide as its header and its widest text, and the table asks its
// window for room for all of them beside a scroll bar.
void FitColumns(QTableWidget& table) {
    // Must come first, as the widths added up below are the ones it sets.
    table.resizeColumnsToContents();
    // The scroll bar is counted even while it is hidden, so its appearance later covers no column.
    // With a frame of 1, a bar of 14, no row header and visible columns of 100 and 60, the minimum
    // is 176.
    int width = 2 * table.frameWidth() + table.verticalScrollBar()->sizeHint().width();
    if (table.verticalHeader()->isVisible()) width += table.verticalHeader()->sizeHint().width();
    for (int c = 0; c < table.columnCount(); ++c)
        if (!table.isColumnHidden(c)) width += table.columnWidth(c);
    table.setMinimumWidth(width);
}

}  // namespace

frmPreferencesView::frmPreferencesView(prefs::frmPreferences& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    build();
}

void frmPreferencesView::load() {
    // Fills the form's state, which refresh then reads; the other order would show the state from
    // before the load.
    form_.Form_Load();
    refresh();
}

void frmPreferencesView::build() {
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    top->addWidget(tabs_);

    // Pages and widgets made here without a parent are adopted by the tabs and layouts, so none is
    // deleted by hand.
    auto* user = new QWidget;
    auto* userLayout = new QVBoxLayout(user);
    fileDefaults_ = new QListWidget;
    userLayout->addWidget(fileDefaults_);
    userLayout->addStretch();
    tabs_->addTab(user, "Preferences: User");

    auto* thermal = new QWidget;
    auto* thermalLayout = new QGridLayout(thermal);
    const char* thermalLabels[] = {"Hot Start at Temperature of:", "Idle Temperature of:",
                                   "Temperature Offset of:", "with a Sample Volume of:"};
    // Nothing reads or stores these values: the boxes show them and take no typing.
    for (int i = 0; i < 4; ++i) {
        thermal_[static_cast<std::size_t>(i)] = new QLineEdit;
        thermal_[static_cast<std::size_t>(i)]->setReadOnly(true);
        thermalLayout->addWidget(new QLabel(thermalLabels[i]), i, 0);
        thermalLayout->addWidget(thermal_[static_cast<std::size_t>(i)], i, 1);
    }
    // The empty row below the four boxes takes the spare height and keeps them together at the
    // top.
    thermalLayout->setRowStretch(4, 1);
    tabs_->addTab(thermal, "Preferences: Thermal");

    auto* optical = new QWidget;
    auto* opticalLayout = new QGridLayout(optical);
    const char* labels[] = {"Master Filter List", "Master Fluorophore List", "Filter Wheel  Setups"};
    const char* tips[] = {
        "To add a new filter, click a blank line and type in the filter name.  Spaces are not allowed in the "
        "name.",
        "To create a new fluorophore, enter a name.  Click on a Filter from the Master Filter List.  Then "
        "click on "
        "the Excitation or Emission Column.",
        "Enter a Setup name.   Then click on an excitation or emission filter from the  Fluor list, and then "
        "click "
        "the filter position icon desired in the EX or EM  wheel.",
    };
    const int columns[] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The form numbers its define modes 1 to 3 in the order of the sheets. The handlers below
        // capture the number by value because the loop variable is gone when they run.
        const int mode = i + 1;
        labels_[k] = new QLabel(labels[i]);
        sheets_[k] = new QTableWidget(0, columns[i]);
        sheets_[k]->setToolTip(tips[i]);
        // Column 0 holds the names, here at most 20 characters. A table does not take ownership of
        // a delegate, so the sheet is made its parent.
        sheets_[k]->setItemDelegateForColumn(0, new NameDelegate(20, sheets_[k]));
        sheets_[k]->verticalHeader()->setVisible(true);
        define_[k] = new QPushButton("Define");
        opticalLayout->addWidget(labels_[k], 0, i);
        opticalLayout->addWidget(sheets_[k], 1, i);
        opticalLayout->addWidget(define_[k], 2, i);
        connect(define_[k], &QPushButton::clicked, this,
                [this, mode] { handle([&] { form_.cmdDefine_Click(mode); }); });
        connect(sheets_[k], &QTableWidget::itemChanged, this, [this, mode](QTableWidgetItem* item) {
            // itemChanged also fires when showSheet fills the cells; without this test each
            // refresh would come back to the form as typing. The first cell, 0 and 0 in Qt, goes
            // on as row 1, column 1.
            if (!refreshing_.Active()) cellEdited(mode, item->row() + 1, item->column() + 1, item->text());
        });
    }
    sheets_[0]->setHorizontalHeaderLabels({"Filter Name"});
    sheets_[2]->setHorizontalHeaderLabels({"Setup Name", "Id"});
    // The form wants the column before the row: a click on Qt row 4, column 0 arrives as (1, 5).
    connect(sheets_[0], &QTableWidget::cellClicked, this,
            [this](int row, int col) { handle([&] { form_.sprFilters_Click(col + 1, row + 1); }); });
    connect(sheets_[1], &QTableWidget::cellClicked, this,
            [this](int row, int col) { handle([&] { form_.sprFluors_Click(col + 1, row + 1); }); });
    // This signal follows the keyboard as well as the mouse. Qt gives -1 for a cell that does not
    // exist, so the form sees 0 when there was no previous cell or there is no new one.
    connect(sheets_[2], &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                handle([&] { form_.sprSetups_LeaveCell(oldCol + 1, oldRow + 1, col + 1, row + 1); });
            });

    gridArea_ = new QWidget;
    auto* gridLayout = new QHBoxLayout(gridArea_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(6, 4);
    grid_->setHorizontalHeaderLabels({"EX", "Excitation", "EM", "Emission"});
    grid_->verticalHeader()->setVisible(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLayout->addWidget(buildWheel(prefs::kExWheel));
    gridLayout->addWidget(grid_);
    gridLayout->addWidget(buildWheel(prefs::kEmWheel));
    opticalLayout->addWidget(gridArea_, 3, 0, 1, 3);

    instruction_ = new QLabel;
    instruction_->setWordWrap(true);
    save_ = new QPushButton("Save Settings");
    save_->setToolTip("Once saved, the new  filters, fluorophores and Filter Wheel Setups are READ ONLY.");
    connect(save_, &QPushButton::clicked, this, [this] { handle([&] { form_.cmdSaveSettings_Click(); }); });
    opticalLayout->addWidget(instruction_, 4, 0, 1, 2);
    opticalLayout->addWidget(save_, 4, 2);
    tabs_->addTab(optical, "Preferences: Optical");

    // Connected last: adding the first tab already emits currentChanged, which would otherwise
    // reach the form before it is loaded.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int index) { handle([&] { form_.TabStrip_Click(index + 1); }); });
}

QWidget* frmPreferencesView::buildWheel(prefs::Wheel wheel) {
    auto* ring = new QWidget;
    ring->setFixedSize(150, 150);
    auto* centre = new QLabel(wheel == prefs::kExWheel ? "EX" : "EM", ring);
    centre->setStyleSheet(wheel == prefs::kExWheel ? "color: rgb(0,0,255); font-weight: bold;"
                                                   : "color: rgb(255,0,0); font-weight: bold;");
    centre->setGeometry(60, 65, 30, 20);
    centre->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(ring);
        // Starts at the top and goes clockwise in steps of 60 degrees, since y grows downwards.
        // The 62 is the ring's centre, 75, less half a button, 13. Button 0 lands at (62, 10) and
        // button 3, opposite, at (62, 114).
        const double angle = -M_PI / 2 + i * M_PI / 3;
        button->setGeometry(static_cast<int>(62 + 52 * std::cos(angle)),
                            static_cast<int>(62 + 52 * std::sin(angle)), 26, 26);
        // The tooltip counts positions from 1, while the click below sends them from 0.
        button->setToolTip(QString::number(i + 1));
        pictures_[wheel][static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this,
                [this, wheel, i] { handle([&] { form_.picWheel_Click(wheel, i); }); });
    }
    return ring;
}

void frmPreferencesView::cellEdited(int mode, int row, int col, const QString& text) {
    // Only the name column is typed; a change in any other column is dropped. The numbers here
    // already count from 1.
    if (col != 1) return;
    handle([&] {
        const std::string typed = ToCp1252(text);
        if (mode == 1) form_.TypeFilter(row, typed);
        if (mode == 2) form_.TypeFluor(row, typed);
        if (mode == 3) form_.TypeSetup(row, typed);
    });
}

// Copies a form sheet into a table cell by cell. For the three editable sheets refreshing_ must be
// held meanwhile, as each change to an item raises itemChanged.
void frmPreferencesView::showSheet(QTableWidget* table, const prefs::PrefSheet& sheet, bool typingAllowed) {
    // Shrinking the table deletes the items of the rows cut off.
    table->setRowCount(sheet.maxRows());
    table->setColumnCount(sheet.columns());
    for (int r = 1; r <= sheet.maxRows(); ++r) {
        for (int c = 1; c <= sheet.columns(); ++c) {
            const auto& cell = sheet.cell(c, r);
            auto* item = table->item(r - 1, c - 1);
            // A cell has no item until it is first shown; later calls reuse it, so the selection
            // is not disturbed.
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(r - 1, c - 1, item);
            }
            item->setText(FromCp1252(cell.text));
            item->setBackground(Back(cell.back));
            item->setForeground(cell.fore == prefs::TextColour::Blue ? QColor(0, 0, 255) : QColor(0, 0, 0));
            // Built afresh each time, so a cell loses its editing as soon as it is locked or its
            // define mode ends.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only names are typed; filters are placed by clicks.
            if (typingAllowed && c == 1 && !cell.locked) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    }
}

void frmPreferencesView::fitSheets() {
    for (QTableWidget* sheet : sheets_) FitColumns(*sheet);
    FitColumns(*grid_);
}

void frmPreferencesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The load measured the sheets hidden, before the desktop's style and fonts
    // reached them: measured again as they first show, no column is cut.
    fitSheets();
}

void frmPreferencesView::refresh() {
    // Held until the function returns, so it covers the cursor move at the end too.
    const auto hold = refreshing_.Hold();
    tabs_->setCurrentIndex(form_.selectedTab - 1);
    // The list is rebuilt only when the number of entries differs.
    if (fileDefaults_->count() != static_cast<int>(form_.fileDefaults.size())) {
        fileDefaults_->clear();
        for (const auto& f : form_.fileDefaults) fileDefaults_->addItem(FromCp1252(f));
    }
    // Comes after the refill, because clearing the list drops its current row.
    fileDefaults_->setCurrentRow(form_.fileDefaultsIndex);
    for (std::size_t i = 0; i < thermal_.size(); ++i) thermal_[i]->setText(FromCp1252(form_.thermalTexts[i]));

    const prefs::PrefSheet* sheets[] = {&form_.sprFilters, &form_.sprFluors, &form_.sprSetups};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Only the sheet of the current define mode takes typing: in mode 2 that is the
        // fluorophore sheet alone.
        showSheet(sheets_[k], *sheets[i], form_.editMode == i + 1);
        sheets_[k]->setVisible(form_.areas[k].visible);
        labels_[k]->setEnabled(form_.areas[k].labelEnabled);
        define_[k]->setText(FromCp1252(form_.defineButtons[k].caption));
        define_[k]->setEnabled(form_.defineButtons[k].enabled());
    }
    // Labels reach only columns that exist, so they follow showSheet, which sets the column count.
    sheets_[1]->setHorizontalHeaderLabels({FromCp1252(form_.sprFluors.heading(1)),
                                           FromCp1252(form_.sprFluors.heading(2)),
                                           FromCp1252(form_.sprFluors.heading(3))});
    // Hidden before fitSheets, which leaves hidden columns out of the width it asks for.
    sheets_[2]->setColumnHidden(1, form_.sprSetups.idColumnHidden);
    showSheet(grid_, form_.grdWheels, false);
    // Waits until all texts are in, since the columns are measured from them.
    fitSheets();
    grid_->setVisible(form_.wheelGridVisible);
    for (int w = 0; w < 2; ++w) {
        for (std::size_t i = 0; i < 6; ++i) {
            // A radius of 13 is half the button's 26 pixels, which makes it round.
            pictures_[static_cast<std::size_t>(w)][i]->setStyleSheet(
                QString("background-color: %1; border-radius: 13px;")
                    .arg(Picture(form_.pictures[static_cast<std::size_t>(w)][i]).name()));
        }
    }
    save_->setEnabled(form_.saveEnabled);
    instruction_->setText(FromCp1252(form_.instructionText));
    instruction_->setVisible(form_.instructionVisible);
    // A define mode that just started puts the cursor in its sheet's last row.
    if (form_.editMode != shownMode_) {
        // Remembered so that later refreshes in the same mode leave the cursor where the user put
        // it. The return to display is recorded too, so defining on the same sheet again counts as
        // a new start.
        shownMode_ = form_.editMode;
        // A cursor row below 1 names no cell, and the cursor then stays put. The sheet number also
        // counts from 1: sheet 2, row 5 selects Qt row 4 of sheets_[1].
        if (form_.editMode != prefs::kDisplay && form_.cursorRow >= 1) {
            sheets_[static_cast<std::size_t>(form_.cursorSheet - 1)]->setCurrentCell(form_.cursorRow - 1,
                                                                                     form_.cursorCol - 1);
        }
    }
}
