/*
 * Calculates, in twips, whether the main window stays maximised and where its children go. The w
 * and h chosen by DecideWindowGeometry are the client size that ChildPlace expects; neither
 * function moves a window, so the caller applies the results.
 */
#include "ChildLayout.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

GeometryDecision DecideWindowGeometry(double clientWidth, double clientHeight, double windowWidth,
                                      double windowHeight, double screenWidth, double screenHeight) {
    GeometryDecision d;
    d.w = std::max(rounded(clientWidth), kMinClientWidth);
    d.h = std::max(rounded(clientHeight), kMinClientHeight);
    // Both limits must be exceeded.
    if (!(clientHeight > kLargeClientHeight && clientWidth > kLargeClientWidth)) return d;
    d.keepMaximised = false;
    // Outer minus client size is the frame, which is added to the new client size: outer 20240
    // over client 20000 gives 15540.
    d.window.width = rounded(windowWidth - clientWidth) + kMinClientWidth;
    d.window.height = rounded(windowHeight - clientHeight) + kMinClientHeight;
    // The outer size is not subtracted: the window sits a little right of and below the centre.
    d.window.left = rounded(screenWidth / 2 - kMinClientWidth / 2.0);
    d.window.top = rounded(screenHeight / 2 - kMinClientHeight / 2.0);
    d.w = kMinClientWidth;
    d.h = kMinClientHeight;
    return d;
}

// Returns false, with place untouched, for a child to leave alone. With w 15300 and a 2000 bar, an
// Other child is 13200 wide.
bool ChildPlace(ChildKind kind, int w, int h, int navigationBarWidth, int ownWidth, TwipsRect& place) {
    switch (kind) {
        case ChildKind::NavigationBar:
            place = {0, 0, ownWidth, h - 200};
            return true;
        case ChildKind::AnalysisPage:
            return false;
        case ChildKind::Other:
            place = {navigationBarWidth, 200, w - navigationBarWidth - 100, h - 200};
            return true;
    }
    return false;
}

}  // namespace shell
