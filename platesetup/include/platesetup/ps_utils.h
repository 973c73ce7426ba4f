// Creation of plate-setup documents, the program's documents and well arrays.
#pragma once

#include "platesetup/ps_doc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platesetup {

using WellInfoArray = std::array<WellInfoRec, kWellCount>;

// The plate setups the program holds for its whole run.
struct PlateSetupDocuments {
    PSDocRec EPSDocRec;        // the Workshop's, being edited
    PSDocRec VPSDocRec;        // the one viewed in the Library
    PSDocRec RunFilePSDocRec;  // a run started from a named file
    WellInfoArray EPSWellInfo;
    std::vector<SelFluorRec> EPSSelFluors;
    WellInfoArray VPSWellInfo;
    std::vector<SelFluorRec> VPSSelFluors;
    std::int16_t EPSFluorCount = 0;
    std::int16_t VPSFluorCount = 0;
};

PlateSetupDocuments& PSDocuments();

namespace modPSUtils {

// The current plate-setup format version text ("02.00").
std::string CurrentPSVersion();
void InitializePlateSetupHeaderRecB(PlateSetupHeaderRec& header);
// Empties the document; its buffer handle is kept.
void InitializePSDocRec(PSDocRec& doc);
// A new buffer (its own message on failure), then an empty document whatever happened.
void NewPSDocRec(PSDocRec& doc);
void NewEPSDocRec(PlateSetupDocuments& docs = PSDocuments());
// Entry i empty with WellIndex i.
void InitializeWellInfoArray(WellInfoArray& wells);
void InitializeEPSWellInfoArray(PlateSetupDocuments& docs = PSDocuments());
void InitializeVPSWellInfoArray(PlateSetupDocuments& docs = PSDocuments());

}  // namespace modPSUtils
}  // namespace platesetup
