/*
 * Builds one placeholder object per role on first use and keeps it for the life of the program, so
 * that repeated calls draw on the same function-static objects.
 */
#include "protocol/null_roles.h"

namespace protocol {

ProtocolGraphs& NullProtocolGraphs() {
    static NoProtocolGraphs none;
    return none;
}

ProtocolWindows NullProtocolWindows() {
    static NoProtocolFileList fileList;
    static NoSaveAsDialog saveAs;
    static NoMainWindow mainWindow;
    static NoWorkshopTabs workshopTabs;
    static NoWorkshopPlateSetup plateSetup;
    static NoOpticalDataSaving data;
    static NoAutoSaveOption autoSave;
    static NoDataRunKind dataRunKind;
    static NoRunPlateSource runPlate;
    return {fileList, saveAs, mainWindow, workshopTabs, plateSetup, data, autoSave, dataRunKind, runPlate};
}

}  // namespace protocol
