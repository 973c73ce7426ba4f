/*
 * Shows a form's colour blocks, symbol options, apply options, sample grid and picture buttons,
 * and hands their clicks to the form's handlers. Colour, apply, grid and picture button clicks are
 * followed by Sync, which copies the form's state to the widgets, down to the button row's place
 * and the window height; the symbol options are set once, in the constructor. The closing_ flag
 * keeps the Click handler from accepting a dialog that is already being closed another way. The
 * form must outlive the window, whose destructor still writes to it.
 */
#include "frmColorDefinitonView.h"

#include "flexgrid_view.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

namespace charts {

namespace {

using common::ui::Twips;

// Twips to pixels at 15 twips a pixel.
// A colour block: a clickable square.
class ColorBlock : public QFrame {
public:
    ColorBlock(std::function<void()> clicked, QWidget* parent)
        : QFrame(parent), clicked_(std::move(clicked)) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAutoFillBackground(true);
    }
    void SetColor(platform::VbColor color) {
        QPalette p = palette();
        p.setColor(QPalette::Window, platform::qt::ToQColor(color));
        setPalette(p);
    }

protected:
    // Any mouse button counts, and it acts on the press, not the release.
    void mousePressEvent(QMouseEvent*) override { clicked_(); }

private:
    std::function<void()> clicked_;
};

// The ellipse is inset by a pixel so that its outline is not cut off at the edge of the 16 by 16
// pixmap.
QPixmap SamplePicture(const QString& letter, bool highlighted) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(highlighted ? QColor(255, 255, 160) : QColor(230, 230, 230));
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 14, 14);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return pixmap;
}

}  // namespace

frmColorDefinitonView::frmColorDefinitonView(frmColorDefiniton& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 192));
    // Greyed captions a shade darker than the grey panel, or they vanish into it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        back.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(back);
    setAutoFillBackground(true);
    for (const char* word : {"Blank", "Negative", "Positive", "Custom1", "Custom2", "Standard", "Unknown"}) {
        // Each word gives two pictures, such as "Blank" and "BlankSel", both with the letter B;
        // Custom1 and Custom2 both show C and differ only by key.
        const QString letter = QString(word).left(1);
        samplePictures_.add(word, SamplePicture(letter, false));
        samplePictures_.add(std::string(word) + "Sel", SamplePicture(letter, true));
    }

    auto* frame = new QFrame(this);
    frame->setGeometry(Twips(135), Twips(465), Twips(3090), Twips(3260));
    frame->setFrameStyle(QFrame::Box);
    // Blocks 0 to 47 form 8 rows of 6, and 48 stands alone at the left, centred in height. Block
    // 13 is in column 1 and row 2, so it sits at 700 + 370 = 1070 and 225 + 740 = 965 twips.
    for (int i = 0; i <= 48; ++i) {
        auto* block = new ColorBlock(
            [this, i] {
                form_.Picture96_Click(i);
                Sync();
            },
            frame);
        if (i < 48) {
            block->setGeometry(Twips(700 + 370 * (i % 6)), Twips(225 + 370 * (i / 6)), Twips(265),
                               Twips(265));
        } else {
            block->setGeometry(Twips(195), Twips((3260 - 265) / 2), Twips(265), Twips(265));
        }
        // The index in blocks_ is also the index in the form's Picture96, which Sync relies on.
        blocks_.push_back(block);
    }

    // Radio buttons with the same parent exclude each other, so the symbols and the apply options
    // need a frame each.
    auto* symbols = new QFrame(this);
    symbols->setGeometry(Twips(3405), Twips(60), Twips(3270), Twips(1185));
    using S = frmColorDefiniton::SymbolOption;
    // The shapes are shown, not named: the options stand 630 twips apart, too close for words.
    const std::tuple<S, const char*, const char*, int, int> symbolRows[] = {
        {S::Dot, "\u25CF", "Dot", 225, 330},
        {S::Triangle, "\u25B2", "Triangle", 855, 330},
        {S::Diamond, "\u25C6", "Diamond", 1470, 330},
        {S::NoneBtn, "None", "None", 2100, 330},
        {S::Square, "\u25A0", "Square", 225, 735},
        {S::InvTriangle, "\u25BC", "Inverted triangle", 855, 735},
        {S::Random, "Random", "Random", 1470, 735},
    };
    for (const auto& [option, caption, tip, x, y] : symbolRows) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), symbols);
        b->setToolTip(tip);
        b->adjustSize();
        b->move(Twips(x), Twips(y));
        b->setChecked(form_.symbolOption == option);
        // The option is copied into the lambda, since the row table is gone when the constructor
        // returns.
        connect(b, &QRadioButton::clicked, this, [this, o = option] { form_.optSymbol_Click(o); });
    }

    auto* apply = new QFrame(this);
    apply->setGeometry(Twips(3405), Twips(1275), Twips(3270), Twips(2490));
    using A = frmColorDefiniton::ApplyOption;
    const std::tuple<A, const char*, int> applyRows[] = {
        {A::AllStandards, "All Standards", 420},
        {A::AllUnknowns, "All Unknowns", 750},
        {A::AllNegControls, "All Negative Controls", 1110},
        {A::AllPosControls, "All Positive Controls", 1470},
        {A::SelectedWell, "Selected Well (s)", 1830},
    };
    for (const auto& [option, caption, y] : applyRows) {
        auto* b = new QRadioButton(caption, apply);
        b->move(Twips(135), Twips(y));
        connect(b, &QRadioButton::clicked, this, [this, o = option] {
            form_.optApply_Click(o);
            Sync();
        });
        // applyOption() uses the enum value as the index, so the rows must stand in the enum's
        // order.
        applyOptions_.push_back(b);
    }
    replicates_ = new QCheckBox("All Replicates", apply);
    replicates_->move(Twips(570), Twips(2130));
    connect(replicates_, &QCheckBox::clicked, this, [this](bool on) { form_.chkReplicates_Click(on); });

    form_.flxgrdSelectWell.pictureExists = samplePictures_.keyCheck();
    grid_ = new platform::qt::FlexGridView(form_.flxgrdSelectWell, &samplePictures_, this);
    grid_->setGeometry(Twips(135), Twips(3810), Twips(6510), Twips(3045));
    // This callback captures the window, so the destructor has to clear it.
    form_.flxgrdSelectWell.click = [this] {
        form_.flxgrdSelectWell_Click();
        Sync();
    };

    const auto& images = common::ui::PictureImages::Standard();
    const std::tuple<common::CPictureBox*, common::PictureBoxModel*, const char*, int, const char*>
        buttons[] = {
            {&form_.m_picApply, &form_.picApply, "apply_normal", 495, "picApply"},
            {&form_.m_picPreview, &form_.picPreview, "preview_normal", 2475, "picPreview"},
            {&form_.m_picCancel, &form_.picCancel, "cancel_normal", 4455, "picCancel"},
        };
    for (const auto& [button, box, key, x, name] : buttons) {
        button->SetImageList(&images);
        auto view = std::make_unique<common::ui::PictureButtonView>(*button, *box, images, key, this);
        view->setObjectName(name);
        // The y of 0 is provisional: Sync moves the row to the form's ButtonTop.
        view->setGeometry(Twips(x), 0, Twips(1695), Twips(570));
        buttons_.push_back(std::move(view));
        button->Click.Connect([this] {
            Sync();
            if (!form_.Visible && !closing_) accept();
        });
    }
    Sync();
}

frmColorDefinitonView::~frmColorDefinitonView() {
    // The form can live on after the window, and a grid click would then call into a deleted
    // object.
    form_.flxgrdSelectWell.click = nullptr;
}

QRadioButton& frmColorDefinitonView::applyOption(frmColorDefiniton::ApplyOption option) const {
    return *applyOptions_.at(static_cast<std::size_t>(option));
}

void frmColorDefinitonView::Sync() {
    setWindowTitle(QString::fromStdString(form_.Caption));
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        static_cast<ColorBlock*>(blocks_[i])->SetColor(form_.Picture96[i]);
    // Checking one option unchecks its siblings and emits no clicked signal, so optApply_Click is
    // not called again from here.
    applyOption(form_.applyOption).setChecked(true);
    replicates_->setEnabled(form_.chkReplicates.Enabled);
    grid_->setVisible(form_.flxgrdSelectWell.Visible());
    replicates_->setChecked(form_.chkReplicates.Value);
    for (const auto& b : buttons_) b->move(b->x(), Twips(form_.ButtonTop));
    // Only this sizes the window, so a new WindowHeight shows after the next Sync.
    setFixedSize(Twips(6800), Twips(form_.WindowHeight));
}

void frmColorDefinitonView::reject() {
    // Escape takes the Cancel path: the opening styles come back.
    if (form_.Visible && !closing_) {
        // Should the cancel call raise Click with the form hidden, the handler would otherwise
        // call accept() and the dialog would end as accepted before QDialog::reject() runs.
        closing_ = true;
        form_.m_picCancel_Click();
        closing_ = false;
    }
    QDialog::reject();
}

void frmColorDefinitonView::closeEvent(QCloseEvent* event) {
    if (form_.Visible) {
        closing_ = true;
        // QDialog::closeEvent goes on to call reject(), which takes the Cancel path only if the
        // form is still visible after this.
        form_.Form_QueryUnload();
        closing_ = false;
    }
    QDialog::closeEvent(event);
}

}  // namespace charts
