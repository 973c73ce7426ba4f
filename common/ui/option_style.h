// Option buttons and check boxes on the dark blue strips of the analysis windows. A style
// sheet's own marks are dark and vanish into the strip, so the marks are drawn here.
#pragma once

namespace common::ui {

inline constexpr const char* kOptionOnDarkStripStyle =
    "QRadioButton { color: white; background: transparent; font: bold 10pt 'Tahoma'; }"
    "QRadioButton:disabled { color: #aaaaaa; }"
    "QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #808080; border-radius: 6px;"
    " background: white; }"
    "QRadioButton::indicator:disabled { background: #c0c0c0; }"
    "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
    " fx:0.5, fy:0.5, stop:0 black, stop:0.4 black, stop:0.5 white, stop:1 white); }"
    "QRadioButton::indicator:checked:disabled { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
    " fx:0.5, fy:0.5, stop:0 #606060, stop:0.4 #606060, stop:0.5 #c0c0c0, stop:1 #c0c0c0); }";

// A check box on such a strip: a white box, filled dark when ticked.
inline constexpr const char* kCheckOnDarkStripStyle =
    "QCheckBox { color: white; background: transparent; font: bold 9pt 'Tahoma'; }"
    "QCheckBox:disabled { color: #aaaaaa; }"
    "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid #808080; background: white; }"
    "QCheckBox::indicator:checked { border: 3px solid white; width: 7px; height: 7px; background: black; }"
    "QCheckBox::indicator:disabled { background: #c0c0c0; }";

}  // namespace common::ui
