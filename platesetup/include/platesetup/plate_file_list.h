// The Library's plate-setup folder and file lists, as the Workshop's saves reach them.
#pragma once

#include "common/roles.h"

#include <string>

namespace platesetup {

class PlateFileList {
public:
    virtual ~PlateFileList() = default;
    // The folder list and the file list read their folder again.
    virtual void RefreshPlateLists() = 0;
    // Selects the first entry equal to `name` without regard to letter case; none matching, none selected.
    virtual void SelectPlateInList(const std::string& name) = 0;
    // The folder the file list shows, and both lists moved back to one.
    virtual std::string PlateListFolder() = 0;
    virtual void ReturnPlateListsTo(const std::string& folder) = 0;
};

// No Library: nothing listed.
class NoPlateFileList final : public PlateFileList, public common::NullRole {
public:
    void RefreshPlateLists() override {}
    void SelectPlateInList(const std::string&) override {}
    std::string PlateListFolder() override { return {}; }
    void ReturnPlateListsTo(const std::string&) override {}
};

NoPlateFileList& NoPlateFiles();

}  // namespace platesetup
