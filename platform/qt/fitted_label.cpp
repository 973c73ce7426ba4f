#include "fitted_label.h"

#include "qt_text.h"

namespace platform::qt {

void FittedLabel::SetProgramText(const std::string& text) {
    text_ = text;
    fit();
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

int FittedLabel::TextRoom() const {
    // A framed label without an indent of its own keeps half an "x" clear of its frame.
    const int indent = this->indent() >= 0 ? this->indent()
                       : frameWidth() > 0  ? fontMetrics().horizontalAdvance(QChar('x')) / 2
                                           : 0;
    return contentsRect().width() - 2 * margin() - indent;
}

void FittedLabel::fit() {
    const QString shown = FittedProgramText(text_, fontMetrics(), TextRoom());
    if (shown != text()) setText(shown);
}

}  // namespace platform::qt
