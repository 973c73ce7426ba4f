// The error bar's keyboard and mouse hooks: one application-wide event filter,
// installed only while at least one hook is wanted.
#pragma once

#include "ErrorBar.h"

#include <QObject>

namespace shell::ui {

class ErrorBarInputFilter final : public QObject, public StatusBarHookHost {
    Q_OBJECT
public:
    explicit ErrorBarInputFilter(QObject* parent = nullptr);
    ~ErrorBarInputFilter() override;

    // The bar that receives the presses (not owned).
    void SetErrorBar(ErrorBar* bar) { bar_ = bar; }

    std::intptr_t InstallKeyboardHook() override;
    std::intptr_t InstallMouseHook() override;
    void RemoveHook(std::intptr_t handle) override;

    bool IsFiltering() const { return filtering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    ErrorBar* bar_ = nullptr;
    bool keyboard_ = false;
    bool mouse_ = false;
    bool filtering_ = false;
};

}  // namespace shell::ui
