// A one-line label for a text of the program that must read whole: short of room,
// the names it carries as spelled are elided in their middle, never its words.
#pragma once

#include <QLabel>

#include <string>

namespace platform::qt {

class FittedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    void SetProgramText(const std::string& text);
    // The pixels the text is drawn in.
    int TextRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    std::string text_;
};

}  // namespace platform::qt
