/*
 * Binds a window of Qt widgets to a form object that holds the state. User actions go to the
 * form's handlers; the form and its log call back through onChanged, which runs refresh() to copy
 * the state into the widgets. While refresh() runs, the refreshing_ guard keeps the list and menu
 * handlers from sending the widgets' own changes back. The form is held by reference and must
 * outlive the view.
 */
#include "frmDiagnosticsMngrView.h"

#include "qt_text.h"
#include "text_door.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

}  // namespace

frmDiagnosticsMngrView::frmDiagnosticsMngrView(common::frmDiagnosticsMngr& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    setWindowTitle(QString::fromLatin1(common::frmDiagnosticsMngr::kCaption));
    resize(396, 382);

    menuBar = new QMenuBar(this);
    QMenu* diagnostics = menuBar->addMenu(tr("&Diagnostics"));
    mnuDiagsDA = diagnostics->addMenu(tr("&Data Analysis"));
    for (std::size_t i = 0; i < form_.daMenu().size(); ++i) {
        const auto& item = form_.daMenu()[i];
        QAction* action = nullptr;
        if (item.caption == "-") {
            action = mnuDiagsDA->addSeparator();
        } else {
            action = mnuDiagsDA->addAction(QString::fromStdString(item.caption));
            // Only an item with a flag behind it can carry a tick; refreshMenu() tests this
            // property before it sets one.
            action->setCheckable(item.flag != nullptr);
            connect(action, &QAction::triggered, this, [this, i] {
                if (!refreshing_.Active()) form_.mnuDiagsDAItem_Click(i);
            });
        }
        action->setObjectName(QString::fromStdString(item.name));
        // Separators are stored too, so index i means the same item in the form's menu, in
        // daActions and in the click handler's captured i.
        daActions.push_back(action);
    }
    connect(mnuDiagsDA, &QMenu::aboutToShow, this, [this] { form_.mnuDiagsDA_Click(); });

    lbDiagsDisplay = new QListWidget(this);
    txtDiagsDisplay = new QLineEdit(this);
    platform::qt::KeepTypedText(*txtDiagsDisplay);
    pbDiagsDisplayClear = new QPushButton(tr("Clear"), this);
    pbDiagsDisplayAdd = new QPushButton(tr("Add"), this);
    pbDiagsDisplaySave = new QPushButton(tr("Save"), this);
    pbDiagsDisplayClose = new QPushButton(tr("Close"), this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {pbDiagsDisplayClear, pbDiagsDisplayAdd, pbDiagsDisplaySave, pbDiagsDisplayClose}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(lbDiagsDisplay);
    layout->addWidget(txtDiagsDisplay);
    layout->addLayout(buttons);

    // textEdited reports the user's typing and not setText(), so this handler needs no look at the
    // guard.
    connect(txtDiagsDisplay, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.txtDiagsDisplay_Change(ToCp1252(text)); });
    // currentRowChanged also fires for changes made by code. Without the guard, the clear() in
    // refreshList() would overwrite the log's selection before it is read there.
    connect(lbDiagsDisplay, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_.Active()) form_.log().setSelected(row);
    });
    connect(pbDiagsDisplayClear, &QPushButton::clicked, this, [this] { form_.pbDiagsDisplayClear_Click(); });
    connect(pbDiagsDisplayAdd, &QPushButton::clicked, this, [this] { form_.pbDiagsDisplayAdd_Click(); });
    connect(pbDiagsDisplaySave, &QPushButton::clicked, this, [this] { form_.pbDiagsDisplaySave_Click(); });
    connect(pbDiagsDisplayClose, &QPushButton::clicked, this, [this] { form_.pbDiagsDisplayClose_Click(); });

    // Set only now because refresh() touches every widget built above.
    form_.onChanged = [this] { refresh(); };
    form_.log().onChanged = [this] { refresh(); };
    refresh();
}

frmDiagnosticsMngrView::~frmDiagnosticsMngrView() {
    // Both callbacks capture this, so they must go before the view does; the form may live on and
    // change.
    form_.onChanged = nullptr;
    form_.log().onChanged = nullptr;
}

void frmDiagnosticsMngrView::refresh() {
    const auto hold = refreshing_.Hold();
    refreshList();
    platform::qt::ShowText(*txtDiagsDisplay, FromCp1252(form_.text()));
    pbDiagsDisplayClear->setEnabled(form_.log().clearEnabled());
    pbDiagsDisplayAdd->setEnabled(form_.addEnabled());
    pbDiagsDisplaySave->setEnabled(form_.log().saveEnabled());
    refreshMenu();
    // Comes last so that the window appears with its contents already filled in.
    if (isVisible() != form_.visible()) setVisible(form_.visible());
}

void frmDiagnosticsMngrView::refreshList() {
    const auto& lines = form_.log().lines();
    const int shown = lbDiagsDisplay->count();
    const int total = static_cast<int>(lines.size());
    // Lines usually only grow at the end; anything else redraws the list.
    bool prefix = shown <= total &&
                  (shown == 0 || lbDiagsDisplay->item(shown - 1)->text() == FromCp1252(lines[shown - 1]));
    if (!prefix) {
        lbDiagsDisplay->clear();
    }
    // With 3 rows shown and 5 lines in the log, rows 3 and 4 are appended. After a clear() the
    // count is 0, so every line is added again.
    for (int i = lbDiagsDisplay->count(); i < total; ++i) lbDiagsDisplay->addItem(FromCp1252(lines[i]));
    // Applied after the rows are added, so a selection on a new line finds its item.
    const int selected = form_.log().selected();
    if (lbDiagsDisplay->currentRow() != selected) {
        lbDiagsDisplay->setCurrentRow(selected);
        // Scrolling lays out every line of the list, and a run adds lines all the time
        // while the window is mostly hidden: a hidden list scrolls to its current line
        // by itself once it shows.
        if (selected >= 0 && lbDiagsDisplay->isVisible())
            lbDiagsDisplay->scrollToItem(lbDiagsDisplay->item(selected));
    }
}

void frmDiagnosticsMngrView::refreshMenu() {
    const auto& items = form_.daMenu();
    // The actions are built once, in the constructor, so the loop stops at the shorter of the two
    // lists.
    for (std::size_t i = 0; i < items.size() && i < daActions.size(); ++i) {
        daActions[i]->setEnabled(items[i].enabled);
        if (daActions[i]->isCheckable()) daActions[i]->setChecked(items[i].checked);
    }
}

void frmDiagnosticsMngrView::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    // spontaneous() is true when the window system asked for the close and false for a close()
    // made by the program. The form can veto either through cancel, and the ignored event then
    // keeps the window open.
    form_.Form_QueryUnload(cancel, event->spontaneous());
    if (cancel) {
        event->ignore();
    } else {
        event->accept();
    }
}
