/*
 * Shows a SpreadModel in a Qt table view and sends the user's clicks, keys, edits, moves and
 * selections back to it. The sheet stays the holder of the data: SpreadTableModel turns its cells
 * into Qt roles and its change notices into Qt signals, SpreadDelegate makes and reads the cell
 * editors, and SpreadView sets the geometry and passes on input. The sheet counts cells from 1 and
 * keeps its headers in row 0 and column 0, while Qt counts from 0, so the code shifts by one
 * wherever the two meet. Active cell and selection travel both ways, and the shared guard syncing_
 * keeps a change from echoing back to the side it came from.
 */
#include "spread_view.h"

#include "qt_text.h"
#include "text_door.h"

#include <QClipboard>
#include <QComboBox>
#include <QDoubleValidator>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace platform::qt {

namespace {

Qt::Alignment alignmentOf(const CellFormat& f) {
    Qt::Alignment h = Qt::AlignLeft;
    switch (f.hAlign) {
        case HAlign::Left:
            h = Qt::AlignLeft;
            break;
        case HAlign::Center:
            h = Qt::AlignHCenter;
            break;
        case HAlign::Right:
            h = Qt::AlignRight;
            break;
        case HAlign::Default:
            // With no alignment set, numbers go to the right and other cell types to the left.
            h = (f.type == CellType::Number || f.type == CellType::Integer) ? Qt::AlignRight : Qt::AlignLeft;
            break;
    }
    Qt::Alignment v = Qt::AlignVCenter;
    if (f.vAlign == VAlign::Top) v = Qt::AlignTop;
    if (f.vAlign == VAlign::Bottom) v = Qt::AlignBottom;
    return h | v;
}

// The sheet breaks lines with CR LF or a lone CR; Qt draws line feeds.
QString shownText(const std::string& text) {
    QString shown = FromCp1252(text);
    // The pairs must go first: if lone CRs were replaced before them, "a\r\nb" would become
    // "a\n\nb" and show an empty line in between.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    return shown;
}

QVariant boldFont(const CellFormat& f) {
    // An empty QVariant tells Qt to use the view's own font; the measuring code below tests
    // isValid() for the same reason.
    if (!f.bold) return {};
    QFont font;
    font.setBold(true);
    return font;
}

const SpreadTableModel* spreadOf(const QModelIndex& index) {
    // Null when the index is invalid or belongs to another kind of model; callers then keep to the
    // standard delegate behaviour.
    return qobject_cast<const SpreadTableModel*>(index.model());
}

// The key codes the sheets' key-up handlers compare, as the grid control raised
// them: letters, digits and space as themselves, the editing and moving keys by
// their own numbers, any other key 0.
int KeyCodeOf(int key) {
    // Qt numbers these keys by their upper-case ASCII codes, so the A key gives 65 whether or not
    // Shift is held.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
        key == Qt::Key_Space)
        return key;
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; both give 9 here, and the Shift bit from
        // ShiftOf tells them apart.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

// The code page 1252 bytes of a text; false when a character has none, for no
// cell could store it.
bool Cp1252Bytes(const QString& text, std::string& bytes) {
    bytes.clear();
    for (QChar c : text) {
        const int code = Cp1252Code(c);
        // On failure bytes holds only the characters before the refused one, so it is of use only
        // when the answer is true.
        if (code < 0) return false;
        bytes += static_cast<char>(code);
    }
    return true;
}

// Whether text may enter a cell's editor on a sheet that filters its editor's
// keys: the same answer as for the same characters typed.
bool SheetTakes(SpreadModel& sheet, const QString& text) {
    std::string bytes;
    // The sheet is asked only when the whole text could be converted; one character outside the
    // code page refuses all of it.
    return Cp1252Bytes(text, bytes) && sheet.TakesTypedText(bytes);
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

}  // namespace

// ---- table model ------------------------------------------------------------

SpreadTableModel::SpreadTableModel(SpreadModel& sheet, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet) {
    subscription_ = sheet_.Subscribe([this](const SpreadChange& c) { onChange(c); });
}

SpreadTableModel::~SpreadTableModel() {
    // The subscribed callback captures this, so it has to be withdrawn before the object goes; the
    // sheet must still be alive at this point.
    sheet_.Unsubscribe(subscription_);
}

int SpreadTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows. The header row is not
    // counted here; it is served by headerData.
    return parent.isValid() ? 0 : sheet_.MaxRows();
}

int SpreadTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet_.MaxCols();
}

QVariant SpreadTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    int col = colOf(index), row = rowOf(index);
    const CellFormat& f = sheet_.Format(col, row);
    bool check = f.type == CellType::CheckBox;
    switch (role) {
        case Qt::DisplayRole:
            // A check box keeps its state, "1" or something else, as the cell's text, so its
            // caption is shown instead of that text.
            return shownText(check ? f.caption : sheet_.Text(col, row));
        case Qt::EditRole:
            // The editor gets the cell's text with its own line breaks, not the form changed for
            // drawing.
            return FromCp1252(sheet_.Text(col, row));
        case Qt::CheckStateRole:
            // An empty answer keeps Qt from drawing a check box in the other cell types.
            if (!check) return {};
            return sheet_.Text(col, row) == "1" ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            return QBrush(ToQColor(sheet_.EffectiveBackColor(col, row)));
        case Qt::ForegroundRole:
            return QBrush(ToQColor(sheet_.EffectiveForeColor(col, row)));
        case Qt::FontRole:
            return boldFont(f);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignmentOf(f));
        case CellTypeRole:
            return static_cast<int>(f.type);
        case LockedRole:
            return !sheet_.IsEditable(col, row);
        case BackColorRole:
            // The colour as the sheet holds it, while BackgroundRole wraps the same colour in a
            // brush for Qt to paint with.
            return sheet_.EffectiveBackColor(col, row);
        case ForeColorRole:
            return sheet_.EffectiveForeColor(col, row);
        default:
            return {};
    }
}

QVariant SpreadTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Header cells are addressed as sheet cells: horizontal section 0 is column 1, row 0, and
    // vertical section 0 is column 0, row 1.
    int col = orientation == Qt::Horizontal ? section + 1 : 0;
    int row = orientation == Qt::Horizontal ? 0 : section + 1;
    const CellFormat& f = sheet_.Format(col, row);
    switch (role) {
        case Qt::DisplayRole:
            return shownText(sheet_.HeaderLabel(col, row));
        case Qt::FontRole:
            return boldFont(f);
        case Qt::TextAlignmentRole: {
            const Qt::Alignment align =
                f.hAlign == HAlign::Default ? Qt::AlignCenter | Qt::AlignVCenter : alignmentOf(f);
            // A caption wider than its column wraps where the header row holds more than one line.
            constexpr double kTwoLinesPoints = 20.0;
            if (orientation == Qt::Horizontal && sheet_.RowHeight(0) >= kTwoLinesPoints)
                return QVariant(static_cast<int>(align) | Qt::TextWordWrap);
            return QVariant::fromValue(align);
        }
        default:
            return {};
    }
}

Qt::ItemFlags SpreadTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    int col = colOf(index), row = rowOf(index);
    // A locked cell stays enabled and selectable, so it can still be reached and marked. An
    // editable check box is made checkable rather than editable: it is toggled in place and no
    // editor opens.
    if (sheet_.IsEditable(col, row))
        flags |=
            sheet_.Format(col, row).type == CellType::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

// The sheet decides whether the change is accepted, and its answer goes back to Qt. No dataChanged
// is emitted here; views learn of a change through the notice that reaches onChange.
bool SpreadTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    int col = colOf(index), row = rowOf(index);
    if (role == Qt::CheckStateRole)
        return sheet_.UserSetCheck(col, row, value.toInt() == static_cast<int>(Qt::Checked));
    if (role == Qt::EditRole) return sheet_.UserEdit(col, row, ToCp1252(value.toString()));
    return false;
}

void SpreadTableModel::onChange(const SpreadChange& c) {
    switch (c.kind) {
        case SpreadChange::Cells:
            // One block may touch both headers and the cells, so each part is tested and clipped
            // to 1 by itself. A block from column 0, row 0 to column 3, row 5 gives horizontal
            // sections 0 to 2, vertical sections 0 to 4, and the cells from column 1, row 1 to
            // column 3, row 5.
            if (c.row <= 0 && c.row2 >= 0 && c.col2 >= 1)
                emit headerDataChanged(Qt::Horizontal, std::max(c.col, 1) - 1, c.col2 - 1);
            if (c.col <= 0 && c.col2 >= 0 && c.row2 >= 1)
                emit headerDataChanged(Qt::Vertical, std::max(c.row, 1) - 1, c.row2 - 1);
            if (c.row2 >= 1 && c.col2 >= 1)
                emit dataChanged(indexOf(std::max(c.col, 1), std::max(c.row, 1)), indexOf(c.col2, c.row2));
            break;
        case SpreadChange::Structure:
            // The sheet has already changed; a reset makes every view read it afresh.
            beginResetModel();
            endResetModel();
            // These must follow the reset: rows and columns may differ now, and the reset has made
            // the view drop its current index, which activeCellChanged has it set again.
            emit geometryChanged();
            emit activeCellChanged();
            break;
        case SpreadChange::ColumnSize:
        case SpreadChange::RowSize:
            emit geometryChanged();
            break;
        case SpreadChange::ActiveCell:
            emit activeCellChanged();
            break;
        case SpreadChange::Selection:
            emit selectionChanged();
            break;
    }
}

// ---- delegate -----------------------------------------------------------------

QWidget* SpreadDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const SpreadTableModel* m = spreadOf(index);
    if (!m) return QStyledItemDelegate::createEditor(parent, option, index);
    const CellFormat& f = m->sheet().Format(SpreadTableModel::colOf(index), SpreadTableModel::rowOf(index));
    switch (f.type) {
        case CellType::CheckBox:
        case CellType::StaticText:
            // Without an editor widget Qt opens no editing for the cell.
            return nullptr;
        case CellType::ComboBox: {
            auto* box = new QComboBox(parent);
            box->setEditable(f.editableList);
            for (const auto& item : f.items) box->addItem(FromCp1252(item));
            KeepTypedText(*box);
            return box;
        }
        default:
            break;
    }
    auto* edit = new QLineEdit(parent);
    if (f.type == CellType::Integer) {
        auto* v = new QIntValidator(edit);
        // The C locale keeps the point as the decimal sign and the number format the same whatever
        // the user's language settings are.
        v->setLocale(QLocale::c());
        // The limits are doubles, so they are clamped before the cast, because converting a double
        // outside the int range is undefined. An upper limit of 1e10 becomes 2147483647.
        if (f.min) v->setBottom(static_cast<int>(std::max(*f.min, double(std::numeric_limits<int>::min()))));
        if (f.max) v->setTop(static_cast<int>(std::min(*f.max, double(std::numeric_limits<int>::max()))));
        edit->setValidator(v);
    } else if (f.type == CellType::Number) {
        auto* v = new QDoubleValidator(edit);
        v->setLocale(QLocale::c());
        // Standard notation keeps out exponents such as 1e5.
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setDecimals(f.decimals);
        if (f.min) v->setBottom(*f.min);
        if (f.max) v->setTop(*f.max);
        edit->setValidator(v);
    } else if (f.type == CellType::Mask) {
        QString mask = FromCp1252(f.mask);
        // In a Qt input mask 9 demands a digit and 0 merely allows one, so "99/99/9999" becomes
        // "00/00/0000".
        mask.replace(QChar('9'), QChar('0'));  // digits may be left out while typing
        edit->setInputMask(mask);
    } else if (f.maxLength > 0) {
        // Reached only by cells that are not integer, number or mask; a length of 0 leaves the
        // editor's own limit in place.
        edit->setMaxLength(f.maxLength);
    }
    // A sheet that filters the keys typed takes no pasted text either.
    if (m->sheet().editorKeysFiltered) edit->setContextMenuPolicy(Qt::NoContextMenu);
    KeepTypedText(*edit);
    return edit;
}

void SpreadDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The position is -1 when the text is not in the list. An editable box shows such a text
        // all the same; a fixed list then shows no entry.
        int at = box->findText(text);
        if (box->isEditable())
            box->setCurrentText(text);
        else
            box->setCurrentIndex(at);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The sheet taking the text being typed leaves the typing where it is.
        ShowText(*edit, text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Sees an editor's events before the editor does; answering true ends the event here. The order
// matters: characters that cannot be kept are refused first, then the sheet's key rule is applied,
// then key releases are reported, and what remains goes to the standard delegate.
bool SpreadDelegate::eventFilter(QObject* object, QEvent* event) {
    // Before the sheet's own rule, so that a letter no cell keeps is refused in words.
    if (RefuseTextNotKept(event)) return true;
    // The view creates the delegate with itself as parent, which is how the sheet is reached from
    // here.
    const auto* view = qobject_cast<const SpreadView*>(parent());
    if (view != nullptr && view->spreadModel()->sheet().editorKeysFiltered) {
        // Every road by which text reaches the editor (keys, paste keys, the middle
        // button, a drop, an input method) obeys the rule of a typed key.
        const QString text = IncomingText(event);
        // A null text means the event brings none, so it passes without asking the sheet.
        if (!text.isNull() && !SheetTakes(view->spreadModel()->sheet(), text)) {
            // A refused drag is not accepted; keys and clicks end here, handled.
            if (dynamic_cast<QDropEvent*>(event) != nullptr) event->ignore();
            return true;
        }
        // Text taken without a key: once the editor holds it, the sheet hears a key go
        // up (one it has no number for), as after typed text, and reads the cell.
        const bool keyless = event->type() == QEvent::Drop || event->type() == QEvent::MouseButtonRelease ||
                             event->type() == QEvent::InputMethod;
        auto* editor = qobject_cast<QWidget*>(object);
        if (keyless && !text.isEmpty() && editor != nullptr) {
            // Delivered by hand so that the editor already holds the text when the signal goes
            // out. Calling event() directly does not run the filters again, and answering true
            // keeps Qt from delivering the same event twice.
            object->event(event);
            emit editorKeyUp(editor, 0, 0);
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        if (auto* editor = qobject_cast<QWidget*>(object)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The release is reported but not consumed; it still goes on to the standard handling
            // below.
            emit editorKeyUp(editor, KeyCodeOf(key->key()), ShiftOf(key->modifiers()));
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Runs when an edit is committed and also from SpreadView::editorKeyUp while the editor is still
// open, so it must neither close nor alter the editor.
void SpreadDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        text = box->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        text = edit->text();
        // A mask left without a digit is an empty cell, not its separators.
        if (!edit->inputMask().isEmpty() &&
            std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            text.clear();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, text, Qt::EditRole);
}

void SpreadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    // The cell is painted first so that the border lines lie over its background. They run along
    // the last pixel row and column inside the cell's own rectangle.
    QStyledItemDelegate::paint(painter, option, index);
    const SpreadTableModel* m = spreadOf(index);
    if (!m) return;
    const CellFormat& f = m->sheet().Format(SpreadTableModel::colOf(index), SpreadTableModel::rowOf(index));
    if (f.borderBottom) {
        painter->setPen(ToQColor(*f.borderBottom));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    if (f.borderRight) {
        painter->setPen(ToQColor(*f.borderRight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
}

// ---- view -----------------------------------------------------------------------

SpreadView::SpreadView(SpreadModel& sheet, QWidget* parent)
    : QTableView(parent), model_(new SpreadTableModel(sheet, this)) {
    // Setting the model also creates the selection model that the slots below use, so it comes
    // before the rest.
    setModel(model_);
    auto* delegate = new SpreadDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &SpreadDelegate::editorKeyUp, this, &SpreadView::editorKeyUp);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(model_, &SpreadTableModel::geometryChanged, this, &SpreadView::applyGeometry);
    // A new caption may need a wider column.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal) applyGeometry();
    });
    connect(model_, &SpreadTableModel::activeCellChanged, this, &SpreadView::showActiveCell);
    connect(model_, &SpreadTableModel::selectionChanged, this, &SpreadView::showSelection);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        model_->sheet().UserClick(SpreadTableModel::colOf(i), SpreadTableModel::rowOf(i));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        model_->sheet().UserDblClick(SpreadTableModel::colOf(i), SpreadTableModel::rowOf(i));
    });
    // Clicks on the headers reach the sheet as clicks on row 0 or column 0, with the section
    // number raised by one.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { model_->sheet().UserClick(s + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { model_->sheet().UserDblClick(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { model_->sheet().UserClick(0, s + 1); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click beside the cells hits no index and is not passed to the sheet.
        QModelIndex i = indexAt(pos);
        if (i.isValid())
            model_->sheet().UserRightClick(SpreadTableModel::colOf(i), SpreadTableModel::rowOf(i));
    });
    // The signals connected above report later changes only, so the sheet's present geometry and
    // active cell are taken over once here.
    applyGeometry();
    showActiveCell();
}

int SpreadView::charsToPixels(double chars) const {
    // Width 0 hides a column or the row headers; the padding is for what shows.
    if (chars <= 0.0) return 0;
    // The unit is a digit's width, as wide as the numbers the sheets show.
    const int unit =
        std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // Rounded to the nearest pixel, then padded: 10 characters at a 7 pixel unit give 70 + 6 = 76
    // pixels.
    return static_cast<int>(chars * unit + 0.5) + 6;
}

int SpreadView::pointsToPixels(double points) const {
    // A point is 1/72 inch, so 15 points at 96 dots per inch give 20 pixels, and 12.75 points give
    // 17.
    return static_cast<int>(points * logicalDpiY() / 72.0 + 0.5);
}

// Carries the sheet's sizes and hidden flags over to the view, and can be run again after any
// change. The order counts: column widths are set first, fitCaptions then widens them and finds
// the header height, and only after that can the total size be added up.
void SpreadView::applyGeometry() {
    const SpreadModel& s = model_->sheet();
    for (int c = 1; c <= s.MaxCols(); ++c) {
        const bool optional =
            std::find(shownWhenFilled_.begin(), shownWhenFilled_.end(), c) != shownWhenFilled_.end();
        // A column in shownWhenFilled_ also hides while it is blank and comes back at the next run
        // after it is filled.
        setColumnHidden(c - 1, s.ColHidden(c) || (optional && blankColumn(c)));
        int width = charsToPixels(s.ColWidth(c));
        // A column the sheet sized to its texts fits them as drawn, bold ones included.
        const double textChars = s.MaxTextColWidth(c);
        // A column the sheet made narrower than its texts keeps that width. Otherwise the larger
        // value wins: 62 pixels set and 70 drawn give 70.
        if (textChars > 0.0 && s.ColWidth(c) >= textChars) width = std::max(width, drawnTextWidth(c));
        // Its caption widens it below (fitCaptions).
        if (fitContents_ && width > 0) width = drawnCellWidth(c);
        setColumnWidth(c - 1, width);
    }
    for (int r = 1; r <= s.MaxRows(); ++r) {
        setRowHidden(r - 1, s.RowHidden(r));
        setRowHeight(r - 1, pointsToPixels(s.RowHeight(r)));
    }
    verticalHeader()->setFixedWidth(charsToPixels(s.ColWidth(0)));
    horizontalHeader()->setFixedHeight(fitCaptions(pointsToPixels(s.RowHeight(0))));
    if (s.AutoSize()) {
        int w = verticalHeader()->width() + 2 * frameWidth();
        for (int c = 1; c <= s.MaxCols(); ++c)
            if (!s.ColHidden(c)) w += columnWidth(c - 1);
        int h = horizontalHeader()->height() + 2 * frameWidth();
        for (int r = 1; r <= s.MaxRows(); ++r)
            if (!s.RowHidden(r)) h += rowHeight(r - 1);
        // As large as its contents and no larger; where its window has less room it
        // scrolls rather than cutting columns or rows off.
        contents_ = QSize(w, h);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setMinimumSize(0, 0);
        setMaximumSize(contents_);
        // A sheet its window places itself, in no layout, takes that size at once.
        if (parentWidget() == nullptr || parentWidget()->layout() == nullptr) resize(contents_);
    } else {
        // An invalid size makes sizeHint fall back to the table view's own hint.
        contents_ = QSize();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setMinimumSize(0, 0);
        // Lifts the limit that an earlier run with AutoSize on may have set.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Tells a surrounding layout that sizeHint and the size limits may have changed.
    updateGeometry();
}

// Switches the view to widths taken from the drawn cells. shownWhenFilled lists sheet columns,
// counted from 1, that are to be hidden while they are blank.
void SpreadView::FitColumnsToContents(std::vector<int> shownWhenFilled) {
    fitContents_ = true;
    shownWhenFilled_ = std::move(shownWhenFilled);
    // What the cells hold decides the columns from now on.
    connect(model_, &QAbstractItemModel::dataChanged, this, &SpreadView::fitAfterEdits);
    connect(model_, &QAbstractItemModel::modelReset, this, &SpreadView::fitAfterEdits);
    applyGeometry();
}

void SpreadView::fitAfterEdits() {
    // A document fills its sheet cell by cell: fit once, when it is done.
    if (fitPending_) return;
    fitPending_ = true;
    // The zero timer fires once control is back in the event loop, so a whole run of edits costs
    // one fit. With this as its context the call is dropped if the view is gone by then.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fit, so that a change arriving during it can ask for another.
        fitPending_ = false;
        applyGeometry();
    });
}

// Blank means nothing to see: empty texts, texts of spaces only and unticked check boxes all count
// as blank.
bool SpreadView::blankColumn(int col) const {
    const SpreadModel& s = model_->sheet();
    for (int row = 1; row <= s.MaxRows(); ++row) {
        const std::string& text = s.Text(col, row);
        if (s.Format(col, row).type == CellType::CheckBox) {
            if (text == "1") return false;
        } else if (text.find_first_not_of(' ') != std::string::npos) {
            return false;
        }
    }
    return true;
}

// Width of the widest cell as drawn, margins included and the caption left out. With a focus
// margin of 2 the margin is 2 * (2 + 1) + 2 = 8, so a widest text of 60 pixels gives 68, and a
// column without any text gives just 8.
int SpreadView::drawnCellWidth(int col) const {
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    int widest = 0;
    const SpreadModel& s = model_->sheet();
    for (int row = 1; row <= s.MaxRows(); ++row) {
        const QModelIndex index = model_->indexOf(col, row);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        int text = 0;
        for (const QString& line : index.data(Qt::DisplayRole).toString().split('\n'))
            text = std::max(text, metrics.horizontalAdvance(line));
        // A check box draws its box before its caption.
        if (s.Format(col, row).type == CellType::CheckBox) text = box + (text > 0 ? margin + text : 0);
        widest = std::max(widest, text);
    }
    return widest + margin;
}

QSize SpreadView::sizeHint() const {
    return contents_.isValid() ? contents_ : QTableView::sizeHint();
}

int SpreadView::fitCaptions(int headerHeight) {
    // Captions show whole: a column is at least as wide as its caption, or as the
    // caption's longest word where captions wrap, and the header row holds the lines.
    if (headerHeight <= 0) return headerHeight;
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 1);
    int height = headerHeight;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        const QString text = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const QVariant font = model_->headerData(c, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        const bool wraps =
            model_->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::TextWordWrap;
        int least = 0;
        // A wrapping caption can break at any white space, so its longest word sets the least
        // width; otherwise only its own line breaks divide it.
        for (const QString& part : text.split(wraps ? QRegularExpression("\\s+") : QRegularExpression("\\n")))
            least = std::max(least, metrics.horizontalAdvance(part));
        // Columns are only ever widened here.
        if (columnWidth(c) < least + margin) setColumnWidth(c, least + margin);
        // Measured after the widening, since the final width decides how many lines the caption
        // takes. The height of 1 << 16 is simply room enough not to limit the result.
        const QRect lines = metrics.boundingRect(QRect(0, 0, columnWidth(c) - margin, 1 << 16),
                                                 wraps ? Qt::TextWordWrap : 0, text);
        height = std::max(height, lines.height() + margin);
    }
    return height;
}

int SpreadView::drawnTextWidth(int col) const {
    // The item delegate keeps a focus-frame margin and one pixel on either side of the text.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    int widest = 0;
    auto measure = [&](const QVariant& text, const QVariant& font) {
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        for (const QString& line : text.toString().split('\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    };
    measure(model_->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole),
            model_->headerData(col - 1, Qt::Horizontal, Qt::FontRole));
    const SpreadModel& s = model_->sheet();
    for (int row = 1; row <= s.MaxRows(); ++row) {
        const QModelIndex index = model_->indexOf(col, row);
        measure(index.data(Qt::DisplayRole), index.data(Qt::FontRole));
    }
    // With no text at all the answer is 0, so the caller's std::max keeps the width the sheet
    // gave.
    return widest > 0 ? widest + margin : 0;
}

void SpreadView::showActiveCell() {
    const SpreadModel& s = model_->sheet();
    QModelIndex i = model_->indexOf(s.ActiveCol(), s.ActiveRow());
    // When the view already stands on the cell there is nothing to do; this also ends the round
    // trip after a move the user made.
    if (!i.isValid() || i == currentIndex()) return;
    // While this is held, currentChanged returns before UserMoveTo, so the sheet's own move is not
    // reported back to it as one by the user.
    const auto hold = syncing_.Hold();
    // NoUpdate moves the current cell and leaves the selection as it is.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    scrollTo(i);
}

void SpreadView::showSelection() {
    // The notice may be the echo of a selection just passed on by selectionChanged; the view shows
    // that one already.
    if (syncing_.Active()) return;
    const auto hold = syncing_.Hold();
    const SpreadModel& s = model_->sheet();
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (auto block = s.Selection(); block && s.ResolveBlock(*block, c1, r1, c2, r2)) {
        // Row 0 and column 0 have no index in the table, so a block that starts in the headers is
        // drawn from cell 1 on.
        selectionModel()->select(
            QItemSelection(model_->indexOf(std::max(c1, 1), std::max(r1, 1)), model_->indexOf(c2, r2)),
            QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
}

void SpreadView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_.Active() || !current.isValid()) return;
    const auto hold = syncing_.Hold();
    // The sheet may refuse the move; the view then goes back to the previous cell, with the guard
    // still held so that the way back is not offered to the sheet as another move.
    bool moved =
        model_->sheet().UserMoveTo(SpreadTableModel::colOf(current), SpreadTableModel::rowOf(current));
    if (!moved && previous.isValid())
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
}

void SpreadView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (syncing_.Active() || !selectionModel()) return;
    const auto hold = syncing_.Hold();
    QItemSelection all = selectionModel()->selection();
    // The sheet is given one rectangle. Several separate ranges leave its selection as it was, and
    // an empty one clears it. Qt's columns 0 to 2 and rows 1 to 3 become columns 1 to 3 and rows 2
    // to 4.
    if (all.size() == 1) {
        const QItemSelectionRange& r = all.first();
        model_->sheet().SetSelection(
            CellBlock::Range(r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1));
    } else if (all.isEmpty()) {
        model_->sheet().ClearSelection();
    }
}

void SpreadView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (!LettersNotKept(text).isEmpty()) {
        // Refused before it opens an editor.
        TellTextNotKept();
        event->accept();
        return;
    }
    // Arrow keys carry no text and go straight to the table view, while Enter carries a carriage
    // return and is offered to the handler as well.
    if (text.size() == 1) {
        // The handler hears a character by its code page 1252 byte.
        if (model_->sheet().UserKeyPress(Cp1252Code(text[0])) == 0) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void SpreadView::inputMethodEvent(QInputMethodEvent* event) {
    // A commit the door empties opens no editor.
    RefuseTextNotKept(event);
    QTableView::inputMethodEvent(event);
}

void SpreadView::keyReleaseEvent(QKeyEvent* event) {
    // Hears the keys released on the view itself; those released in an open editor come through
    // editorKeyUp.
    model_->sheet().UserKeyUp(KeyCodeOf(event->key()), ShiftOf(event->modifiers()));
    QTableView::keyReleaseEvent(event);
}

void SpreadView::editorKeyUp(QWidget* editor, int keyCode, int shift) {
    SpreadModel& sheet = model_->sheet();
    // Without a listener the cell is left alone until the edit is committed.
    if (!sheet.events.keyUp) return;
    // A sheet that hears its keys go up reads the cell as typed so far, as the
    // grid control showed the text while it was edited.
    const QModelIndex cell = currentIndex();
    // The text must be in the sheet before the handler runs, or the handler would read the value
    // from before the key. After typing 1 and then 2 it finds "1" at the first release and "12" at
    // the second.
    if (cell.isValid()) itemDelegate()->setModelData(editor, model_, cell);
    sheet.UserKeyUp(keyCode, shift);
}

}  // namespace platform::qt
