// A line edit bound to a validated text box: its text and selection follow the
// model, its keys and focus moves go to the field's handlers.
#pragma once

#include "common/text_box.h"

#include <QLineEdit>
#include <utility>

namespace common::ui {

class TextBoxView : public QLineEdit {
public:
    TextBoxView(CTextBox& field, TextBoxModel& box, QWidget* parent = nullptr);
    ~TextBoxView() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showModel();
    void takeWidgetState();
    void takeFocusBack(bool asNewEntry);

    CTextBox& field_;
    TextBoxModel& box_;
    int changedConnection_ = 0;
    int nextConnection_ = 0;
    int focusConnection_ = 0;
    bool echo_ = false;                  // the model is being updated from the widget
    bool keepEntry_ = false;             // a refused validation takes the focus back: no new entry
    std::pair<int, int> keptSelection_;  // the selection the refusal left
    bool stayed_ = false;                // the focus went to a pop-up or another window
};

}  // namespace common::ui
