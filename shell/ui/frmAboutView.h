// The About box on screen: a modeless dialog showing frmAbout's texts.
#pragma once

#include "frmAbout.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell::ui {

class frmAboutView final : public QDialog {
    Q_OBJECT
public:
    frmAboutView(frmAbout& form, QWidget* parent = nullptr);
    // The view keeps the box's state for its own lifetime.
    frmAboutView(std::unique_ptr<frmAbout> form, QWidget* parent = nullptr);

    QLabel* TitleLabel() const { return title_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* CameraDriverLabel() const { return cameraDriver_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* SysInfoButton() const { return sysInfo_; }

    // Shows the form's texts again.
    void Refresh();

private:
    std::unique_ptr<frmAbout> owned_;
    frmAbout& form_;
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* cameraDriver_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* sysInfo_ = nullptr;
};

}  // namespace shell::ui
