// The main window's size rule and the places of its child windows, in twips.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

inline constexpr int kMinClientWidth = 15300;
inline constexpr int kMinClientHeight = 10095;
inline constexpr int kLargeClientWidth = 18360;
inline constexpr int kLargeClientHeight = 12114;

struct GeometryDecision {
    bool keepMaximised = true;
    // When not maximised: the window's outer size and place.
    TwipsRect window;
    // The client size the children are laid out in.
    int w = 0;
    int h = 0;
};

// The maximised window's client and outer sizes and the screen size. On a screen
// large in both directions the window becomes a normal one with a 15300 x 10095
// client, placed about the centre; otherwise it stays maximised and the children
// are laid out in at least that size.
GeometryDecision DecideWindowGeometry(double clientWidth, double clientHeight, double windowWidth,
                                      double windowHeight, double screenWidth, double screenHeight);

enum class ChildKind {
    NavigationBar,
    AnalysisPage,  // the amplification, melt curve and end-point windows: left alone
    Other,
};

// Where a child goes: nothing for a window that is not moved.
bool ChildPlace(ChildKind kind, int w, int h, int navigationBarWidth, int ownWidth, TwipsRect& place);

}  // namespace shell
