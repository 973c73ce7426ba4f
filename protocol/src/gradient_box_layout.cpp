// The gradient box: row controls, layout, display, editing and tear-down.
#include "protocol/gradient_box.h"

#include "common/failure.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "raised.h"

#include <algorithm>
#include <cmath>

namespace protocol {

namespace vb = platform::vb;

namespace {

// Whole twips, halves to even.
int Whole(double value) {
    return static_cast<int>(vb::RoundHalfEven(value));
}

std::string OneDecimal(float value) {
    return vb::Format(static_cast<double>(value), "0.0");
}

}  // namespace

common::CTextBox* GradientBox::RowField(std::size_t row) const {
    // Gives null for a row without a field, so callers have to test the result.
    return row < m_ctbTemperatures.size() ? m_ctbTemperatures[row].get() : nullptr;
}

// ---- row controls ----

void GradientBox::copyTemplateProperties(GradientBoxPart& box) {
    // The template's text and name are not copied. updatePerRowControls calls this first and then
    // overrides the tab stop, length, visibility, background and lock, so that order matters.
    box.rect = txtT.rect;
    box.backColor = txtT.backColor;
    box.foreColor = txtT.foreColor;
    box.bordered = txtT.bordered;
    box.causesValidation = txtT.causesValidation;
    box.enabled = txtT.enabled;
    box.font = txtT.font;
    box.locked = txtT.locked;
    box.maxLength = txtT.maxLength;
    box.visible = txtT.visible;
    box.tabStop = txtT.tabStop;
    box.tabIndex = txtT.tabIndex;
    box.toolTip = txtT.toolTip;
}

// Brings the row boxes and headings in line with rows_ and enableEditTemp_. The boxes are rebuilt
// only when their number is wrong; otherwise they keep their text and just their look and position
// are refreshed.
void GradientBox::updatePerRowControls() {
    const std::int32_t status = detail::Status([&] {
        const bool built = static_cast<int>(m_txtTemperatures.size()) == rows_ && rows_ >= 1;
        if (!built) {
            // Raised while the old boxes still exist, so that listeners can let go of them before
            // they are destroyed below.
            Releasing.Raise();
            // The collection and its connection are made once and then reused, so a rebuild does
            // not connect rowChanged a second time.
            if (!m_colCTextBoxes) {
                m_colCTextBoxes = std::make_unique<common::CColObjectItems>();
                rowsConnection_ = m_colCTextBoxes->Changed.Connect(
                    [this](common::CObjectItem& item, bool& cancel) { rowChanged(item, cancel); });
            } else {
                m_colCTextBoxes->Clear();
            }
            m_txtTemperatures.clear();
            m_ctbTemperatures.clear();
            // The check comes after the lists are emptied, so a refused count leaves no pointers
            // to old boxes in them. The error is reported below the lambda.
            if (rows_ < 1) detail::RaiseRunTime(9, "GradientBox");
            m_txtTemperatures.assign(static_cast<std::size_t>(rows_), nullptr);
            m_ctbTemperatures.assign(static_cast<std::size_t>(rows_), nullptr);
            for (int i = 0; i < rows_; ++i) {
                const std::string name = "txtTemperature" + std::to_string(i);
                // Destroys the earlier box of this name. The plain pointers in m_txtTemperatures
                // were cleared above for this reason.
                contained_.erase(name);
                auto box = std::make_unique<GradientBoxPart>(GradientBoxPart::Kind::TextBox, name, txtT.rect);
                copyTemplateProperties(*box);
                box->tabStop = true;
                // contained_ takes ownership of the box, while m_txtTemperatures keeps only this
                // plain pointer. Moving the unique_ptr does not move the box, so the address stays
                // valid.
                GradientBoxPart* part = box.get();
                contained_[name] = std::move(box);
                m_txtTemperatures[static_cast<std::size_t>(i)] = part;
                auto field = std::make_shared<common::CTextBox>();
                field->SetTextBox(&part->box);
                field->TextType = common::kTextDecimalNumber;
                field->CancelOnValidationError = true;
                part->maxLength = 5;  // "100.0"
                m_ctbTemperatures[static_cast<std::size_t>(i)] = field;
                auto item = m_colCTextBoxes->Add(std::any(field));
                // rowChanged reads this number to find out which row was edited.
                item->Properties()["Index"] = std::int32_t{i};
            }
            ++rowBuilds_;
        }
        // The first heading stays even if rows_ is below 1, because new headings are copied from
        // it and SetFont reads its font.
        while (static_cast<int>(lblRowHeadings.size()) > rows_ && lblRowHeadings.size() > 1)
            lblRowHeadings.pop_back();
        while (static_cast<int>(lblRowHeadings.size()) < rows_) {
            const GradientBoxPart& first = *lblRowHeadings.front();
            auto letter = std::make_unique<GradientBoxPart>(first);
            // The letter follows from the number of headings so far: with one present the next is
            // B, and with seven present it is H.
            letter->caption = std::string(1, static_cast<char>('A' + lblRowHeadings.size()));
            lblRowHeadings.push_back(std::move(letter));
        }
        layoutRows();
        for (auto* box : m_txtTemperatures) {
            box->visible = true;
            box->backColor = enableEditTemp_ ? kEditableColor : kLockedColor;
            box->locked = !enableEditTemp_;
        }
        // The shades depend on the number of headings, so they are worked out after headings were
        // added or removed.
        colorRowHeadings();
        for (auto& letter : lblRowHeadings) {
            letter->foreColor = platform::vbcolor::White;
            letter->visible = true;
        }
    });
    if (status != 0) reportFailure("(UpdatePerRowControls)");
    Changed.Raise();
}

void GradientBox::unloadRowControls() {
    while (lblRowHeadings.size() > 1) lblRowHeadings.pop_back();
}

// ---- layout ----

void GradientBox::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    layout();
}

void GradientBox::ResizeToParent(int parentWidth, int parentHeight) {
    Resize(parentWidth, parentHeight);
}

// Places the bands from the top down: caption, step selector, then headings beside temperatures,
// with the range band at the bottom. With a height of 3000, a caption of 300, a selector of 250
// and a range band of 400, the middle gets 2050.
void GradientBox::layout() {
    // A move to a negative size fails, and each failing step is skipped.
    auto move = [](GradientBoxPart& p, int left, int top, int width, int height) {
        if (width < 0 || height < 0) return;
        p.rect = {left, top, width, height};
    };
    move(lblCaption, 0, 0, width_, lblCaption.rect.height);
    int top = visibleCaption_ ? lblCaption.rect.height : 0;
    move(fraSelectStep, 0, top, width_, fraSelectStep.rect.height);
    // The stored flag: the band stays reserved while fewer than two steps hide the selector.
    if (visibleSelectStep_) top += fraSelectStep.rect.height;
    // Centring needs the frame's new width, so it follows the move. In a frame 1000 wide, a
    // selector 301 wide lands at 349.5, rounded to 350.
    hsbStep.rect.left = Whole(fraSelectStep.rect.width / 2.0 - hsbStep.rect.width / 2.0);
    move(fraRange, 0, height_ - fraRange.rect.height, width_, fraRange.rect.height);
    // Held at 0 when the box is too low for its bands, since move would refuse a negative height
    // and leave the old rectangle.
    const int available =
        visibleRange_ ? std::max(0, height_ - top - fraRange.rect.height) : std::max(0, height_ - top);
    lblRange.rect.left = Whole(fraRange.rect.width / 2.0 - lblRange.rect.width / 2.0);
    txtRange.rect.left = Whole(fraRange.rect.width / 2.0 - txtRange.rect.width / 2.0);
    move(fraRowHeadings, 0, top, fraRowHeadings.rect.width, available);
    // The temperatures take the width the headings leave and end at the right edge: with 3000 and
    // headings of 255 they start at 255 and are 2745 wide. Hidden headings give them the full
    // width.
    const int temperatureWidth =
        visibleRowHeadings_ ? std::max(0, width_ - fraRowHeadings.rect.width) : width_;
    move(fraTemperatures, width_ - temperatureWidth, top, temperatureWidth, available);
    // Comes last because the rows divide the heights just given to the two frames.
    layoutRows();
    Changed.Raise();
}

void GradientBox::layoutRows() {
    if (rows_ < 1) return;
    // A height of 2050 for 8 rows gives 256.25, rounded to 256. Row 3 then starts at 768, and its
    // box is 252 high, which leaves a gap of 4.
    const int pitch = Whole(static_cast<double>(fraTemperatures.rect.height) / rows_);
    for (std::size_t i = 0; i < m_txtTemperatures.size(); ++i) {
        if (pitch - 4 < 0) continue;  // a negative height is refused: the box stays
        m_txtTemperatures[i]->rect = {0, static_cast<int>(i) * pitch, fraTemperatures.rect.width, pitch - 4};
    }
    const int letterPitch = Whole(static_cast<double>(fraRowHeadings.rect.height) / rows_);
    for (std::size_t i = 0; i < lblRowHeadings.size(); ++i)
        lblRowHeadings[i]->rect = {0, static_cast<int>(i) * letterPitch, fraRowHeadings.rect.width,
                                   letterPitch};
}

void GradientBox::colorRowHeadings() {
    const int n = static_cast<int>(lblRowHeadings.size());
    for (int i = 0; i < n; ++i) {
        // Red falls and blue rises from row to row, with green fixed at 125. With 8 headings the
        // first has red 223 and blue 0, the second 191 and 32, and the last 0 and 223.
        const int red = Whole((n - 1 - i) * 255.0 / n);
        const int blue = Whole(i * 255.0 / n);
        lblRowHeadings[static_cast<std::size_t>(i)]->backColor = platform::VbRgb(red, 125, blue);
    }
}

// ---- display ----

void GradientBox::clearGradientBox() {
    lblCaption.caption.clear();
    // The letters are set again from their position, so row 3 shows D.
    for (std::size_t i = 0; i < lblRowHeadings.size(); ++i)
        lblRowHeadings[i]->caption = std::string(1, static_cast<char>('A' + i));
    txtRange.box.SetText("");
    txtT.box.SetText("");
    for (auto* box : m_txtTemperatures) box->box.SetText("");
}

void GradientBox::updateGradientBox() {
    const std::int32_t status = detail::Status([&] {
        clearGradientBox();
        const CGradientTemp* g = SelectedGradientTemp();
        // With nothing selected the box stays blank, which is how dropping the selection clears
        // the display.
        if (!g) return;
        // The limits belong to the gradient shown, so they are renewed with each display and not
        // just once at the start.
        if (m_ValidatedRange) {
            m_ValidatedRange->Min = static_cast<double>(g->MinSpan());
            m_ValidatedRange->Max = static_cast<double>(g->MaxSpan());
        }
        txtRange.box.SetText(OneDecimal(g->Span()));
        lblCaption.caption = g->Caption();
        // Stops at the gradient's last row or the last box, whichever comes first. Boxes beyond it
        // keep the empty text from clearGradientBox.
        for (std::size_t i = 0; i < m_txtTemperatures.size() && static_cast<int>(i) <= g->MaxRow(); ++i) {
            if (common::CTextBox* field = RowField(i)) {
                field->Min = static_cast<double>(g->MinBaseTemp());
                // A row's limit is the highest base plus the widest span: 90 and 20 would allow up
                // to 110.
                field->Max = static_cast<double>(g->MaxBaseTemp() + g->MaxSpan());
            }
            float t = 0.0f;
            if (g->RowTemp(static_cast<std::int16_t>(i), t) != 0) {
                // RowTemp answers with a status, so its failure is raised here to leave the loop
                // and reach reportFailure below. Rows already filled keep their text.
                const common::FailureRecord f = common::CurrentFailure();
                common::Raise(f.number, f.source, f.description);
            }
            m_txtTemperatures[i]->box.SetText(OneDecimal(t));
        }
    });
    if (status != 0) reportFailure("(UpdateGradientBox)");
    Changed.Raise();
}

void GradientBox::Show() {
    updateGradientBox();
}

void GradientBox::Refresh() {
    Changed.Raise();
    updateGradientBox();
}

// ---- editing ----

void GradientBox::rangeChanged(bool& cancel) {
    CGradientTemp* g = SelectedGradientTemp();
    if (!g) return;
    double value = 0.0;
    // The text is converted first, and SetSpan is tried only if that succeeds. Text that is no
    // number and a span the gradient refuses both end as a refused edit.
    commitEdit(*g,
               common::TextToDouble(txtRange.box.Text(), value) && g->SetSpan(static_cast<float>(value)) == 0,
               cancel);
}

void GradientBox::rowChanged(common::CObjectItem& item, bool& cancel) {
    CGradientTemp* g = SelectedGradientTemp();
    if (!g) return;
    const common::FieldValue index = item.GetProperty("Index");
    const std::int32_t* row = std::get_if<std::int32_t>(&index);
    // The index must be a 32-bit integer, as updatePerRowControls stores it, and within the
    // present boxes. Otherwise the error is reported and cancel is left alone.
    if (!row || *row < 0 || *row >= static_cast<std::int32_t>(m_txtTemperatures.size())) {
        reportError(9, "(m_colCTextBoxes_Changed)");
        return;
    }
    double value = 0.0;
    const std::string& text = m_txtTemperatures[static_cast<std::size_t>(*row)]->box.Text();
    commitEdit(*g,
               common::TextToDouble(text, value) &&
                   g->SetRowTemp(static_cast<float>(value), static_cast<std::int16_t>(*row)) == 0,
               cancel);
}

// The common end of range and row edits. A refusal beeps, cancels and leaves the gradient's
// display alone; an accepted value is shown again before the event goes out.
void GradientBox::commitEdit(CGradientTemp& g, bool accepted, bool& cancel) {
    if (!accepted) {
        // A refused value is the user's to correct, not an error.
        common::ClearFailure();
        platform::Ui().Beep();
        cancel = true;
        return;
    }
    // Reads all values back from the gradient, so listeners of GradientChanged find the box
    // already showing the new state, with one decimal.
    updateGradientBox();
    GradientChanged.Raise(selected_, g);
}

// ---- tear-down ----

void GradientBox::Terminate() {
    Releasing.Raise();
    m_txtTemperatures.clear();
    // The fields are shared with m_colCTextBoxes and can outlive this list, so each is detached
    // from its box before the pointers are dropped.
    for (auto& field : m_ctbTemperatures)
        if (field) field->SetTextBox(nullptr);
    m_ctbTemperatures.clear();
    unloadRowControls();
    // The handler holds a pointer to this object, so it is disconnected before the validator is
    // released, in case another owner keeps the validator alive.
    if (m_ValidatedRange) m_ValidatedRange->Changed.Disconnect(rangeConnection_);
    m_ValidatedRange.reset();
    if (m_colCTextBoxes) m_colCTextBoxes->Clear();
    Changed.Raise();
}

}  // namespace protocol
