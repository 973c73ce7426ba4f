// What the Data Analysis window needs of the pages that are windows of their own
// (amplification, melt, end point) and of the windows around it. Each window
// module implements its role; a page not built yet sits in its slot as the
// explicit null object below.
#pragma once

#include <cstdint>
#include <string>

namespace common {
class CPictureCheckBox;
}

namespace dataanalysis {

// A place in twips: left, top, width, height.
struct PageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PageRect&) const = default;
};

class DataFileNameDisplay {
public:
    virtual ~DataFileNameDisplay() = default;
    // Shows the name of the data file (the window's hidden name box, mirrored by its label).
    virtual void ShowDataFileName(const std::string& name) = 0;
};

class DataPageWindow : public DataFileNameDisplay {
public:
    virtual void ShowPage() = 0;
    virtual void HidePage() = 0;
    virtual void BringPageToFront() = 0;
    virtual void MovePage(const PageRect& place) = 0;
    // The page's select-well picture check box.
    virtual common::CPictureCheckBox& SelectWellToggle() = 0;
};

// The shared well-selection window, modeless, owned by the main window.
class SelectWellsWindow {
public:
    virtual ~SelectWellsWindow() = default;
    virtual void ShowSelectWells() = 0;
    virtual void HideSelectWells() = 0;
};

// The Data Analysis window's switch of the Select Wells window (0 show, 1 hide,
// 2 available, 3 unavailable), as the pages' select-well toggles use it.
class SelectWellsSwitch {
public:
    virtual ~SelectWellsSwitch() = default;
    virtual void SetSelectWellsState(std::int32_t sws) = 0;
};

}  // namespace dataanalysis
