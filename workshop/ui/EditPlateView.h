// The Edit Plate Setup tab's controls beside the plate grid: the sample-type tools,
// the replicate number, the current well's identifier and quantity, the fluorophore,
// the units and notation, the dilution series, Import, and the plate notes. Each box
// hands its text to the tab's handlers when it loses the focus.
#pragma once

#include "platform/echo_guard.h"
#include "workshop/frmEdit.h"

#include <QWidget>

#include <initializer_list>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QComboBox;

namespace common::ui {
class PictureImages;
}

namespace workshop::ui {

class EditPlateView final : public QWidget {
    Q_OBJECT
public:
    EditPlateView(frmEdit& form, const common::ui::PictureImages& images, QWidget* parent = nullptr);
    void Refresh();

private:
    QLineEdit* box(const char* name, int maxLength, void (EditPlateTab::*commit)(const std::string&));
    // One place in the form for widgets of which one set or the other shows.
    QWidget* shared(std::initializer_list<QWidget*> widgets);
    static void setText(QLineEdit* edit, const std::string& text);
    // The box the tab's handlers asked the focus for takes it.
    void refreshWidgets();
    void moveFocus();

    frmEdit& form_;
    QListWidget* tools_ = nullptr;
    QLineEdit* newNumber_ = nullptr;
    QLabel* wellCaption_ = nullptr;
    QLabel* wellName_ = nullptr;
    QLineEdit* sampleId_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QRadioButton* fam_ = nullptr;
    QRadioButton* sybr_ = nullptr;
    QRadioButton* other_ = nullptr;
    QLineEdit* otherName_ = nullptr;
    QComboBox* units_ = nullptr;
    QCheckBox* notation_ = nullptr;
    QCheckBox* series_ = nullptr;
    QWidget* seriesFields_ = nullptr;
    QLineEdit* repFirst_ = nullptr;
    QLabel* repTo_ = nullptr;
    QLineEdit* repLast_ = nullptr;
    QLineEdit* factor_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* seriesId_ = nullptr;
    QRadioButton* increasing_ = nullptr;
    QRadioButton* decreasing_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    platform::EchoGuard refreshing_;
};

}  // namespace workshop::ui
