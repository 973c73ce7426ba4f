/*
 * Shows four labels as picture buttons and passes their mouse events to frmButtons. The view
 * chooses no button state itself: the form changes its image keys and calls back, and Refresh then
 * paints each key anew through ButtonImage. The form must outlive the view, which holds it by
 * reference.
 */
#include "frmButtonsView.h"

#include "mouse_button.h"
#include "qt_text.h"
#include "twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace shell::ui {

using platform::qt::FromCp1252;

namespace {

// Any word not listed, even an empty one, gets the Data Analysis title.
const char* moduleTitle(const std::string& word) {
    if (word == "library") return "Library";
    if (word == "workshop") return "Workshop";
    if (word == "runtime") return "Run-Time\nCentral";
    return "Data\nAnalysis";
}

}  // namespace

frmButtonsView::frmButtonsView(frmButtons& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("frmButtons");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 102));
    setPalette(palette);
    setFixedWidth(common::ui::Twips(frmButtons::kWidthTwips));
    setMinimumHeight(common::ui::Twips(frmButtons::kHeightTwips) / 2);
    for (int i = 0; i < 4; ++i) {
        const auto module = static_cast<NavModule>(i);
        auto* picture = new QLabel(this);
        picture->setObjectName(form_.button(module).picture);
        picture->setToolTip(FromCp1252(form_.button(module).tooltip));
        picture->setGeometry(common::ui::Twips(60), common::ui::Twips(form_.button(module).topTwips),
                             common::ui::Twips(1200), common::ui::Twips(1800));
        // A QLabel has no press or click signals, so the view watches its events instead.
        picture->installEventFilter(this);
        pictures_[static_cast<std::size_t>(i)] = picture;
    }
    form_.SetOnChanged([this] { Refresh(); });
    Refresh();
}

frmButtonsView::~frmButtonsView() {
    // The callback captures this view; left in place, the form's next change would call into a
    // destroyed object.
    form_.SetOnChanged(nullptr);
}

QPixmap frmButtonsView::ButtonImage(const std::string& key) {
    // Split at the first underscore: "library_selected" gives the word "library" and the state
    // "selected". Without an underscore the whole key is the word and the state is empty.
    const auto underscore = key.find('_');
    const std::string word = key.substr(0, underscore);
    const std::string state = underscore == std::string::npos ? std::string() : key.substr(underscore + 1);
    QPixmap image(common::ui::Twips(1200), common::ui::Twips(1800));
    image.fill(QColor(0, 0, 102));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // These colours stay for an empty state or one not named below.
    QColor face(70, 90, 160);
    QColor text(Qt::white);
    if (state == "selected") face = QColor(240, 200, 60), text = QColor(0, 0, 102);
    if (state == "mousedown") face = QColor(30, 40, 100);
    if (state == "mouseover") face = QColor(100, 120, 190);
    if (state == "disabled") face = QColor(90, 90, 110), text = QColor(150, 150, 160);
    const QRect box = image.rect().adjusted(4, 8, -4, -8);
    painter.setBrush(face);
    painter.setPen(QPen(QColor(200, 200, 220), 2));
    painter.drawRoundedRect(box, 10, 10);
    painter.setPen(text);
    QFont font("Tahoma");
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, moduleTitle(word));
    return image;
}

void frmButtonsView::Refresh() {
    for (int i = 0; i < 4; ++i) {
        const auto module = static_cast<NavModule>(i);
        pictures_[static_cast<std::size_t>(i)]->setPixmap(ButtonImage(form_.button(module).image));
        // The key is kept beside the pixmap, from which it could not be read back.
        pictures_[static_cast<std::size_t>(i)]->setProperty(
            "imageKey", QString::fromStdString(form_.button(module).image));
    }
}

bool frmButtonsView::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        if (watched != pictures_[static_cast<std::size_t>(i)]) continue;
        const auto module = static_cast<NavModule>(i);
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            form_.MouseDown(module, common::ui::ClassicMouseButton(mouse->button()));
            // The event ends here and the label does not see it.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The label that took the press also gets the release, wherever the pointer is by
            // then. Letting go outside therefore sends MouseUp but no Click. The test is made
            // before MouseUp runs the form's code.
            const bool inside =
                pictures_[static_cast<std::size_t>(i)]->rect().contains(mouse->position().toPoint());
            form_.MouseUp(module, common::ui::ClassicMouseButton(mouse->button()));
            // A click follows a release over the button.
            if (inside) form_.Click(module);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace shell::ui
