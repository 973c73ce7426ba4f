// Window layouts are kept in twips, as they were designed; a pixel is 15 twips.
#pragma once

namespace common::ui {

constexpr int Twips(int twips) {
    return twips / 15;
}

}  // namespace common::ui
