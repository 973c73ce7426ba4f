/*
 * Creates blank plate setup documents and well arrays, and holds the one set of documents that
 * callers share. A new document first gets an open buffer and then blank contents; the header is
 * stamped with the current version as both its version and its original version. Resetting
 * contents does not touch the buffer handle, so an open document can be blanked without losing its
 * buffer.
 */
#include "platesetup/ps_utils.h"

#include "common/failure.h"
#include "protocol/to_buffer_mngr.h"
#include "protocol/to_doc.h"

namespace platesetup {

PlateSetupDocuments& PSDocuments() {
    // Built on the first call and kept until the program ends; callers get a reference to the same
    // object, so changes are visible to all of them.
    static PlateSetupDocuments documents;
    return documents;
}

namespace modPSUtils {

std::string CurrentPSVersion() {
    std::string version;
    protocol::modTOBufferMngr::LoadString(version, 5, protocol::kPlateSetupVersionStringId, 0);
    return version;
}

void InitializePlateSetupHeaderRecB(PlateSetupHeaderRec& header) {
    common::TrappedVoid("InitializePlateSetupHeaderRecB", [&] {
        std::string version = CurrentPSVersion();
        header = PlateSetupHeaderRec{};
        header.Version = version;
        header.OriginalVersion = version;
    });
}

void InitializePSDocRec(PSDocRec& doc) {
    common::TrappedVoid("InitializePSDocRec", [&] {
        doc.FilePath.clear();
        doc.Dirty = false;
        InitializePlateSetupHeaderRecB(doc.Header);
        // One blank element is kept in each list, so element 0 exists even before anything is
        // selected or loaded.
        doc.SelFluors.assign(1, SelFluorRec{});
        doc.WellInfos.assign(1, WellInfoRec{});
    });
}

void NewPSDocRec(PSDocRec& doc) {
    protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kPlateSetupBufferType);
    InitializePSDocRec(doc);
}

void NewEPSDocRec(PlateSetupDocuments& docs) {
    NewPSDocRec(docs.EPSDocRec);
}

void InitializeWellInfoArray(WellInfoArray& wells) {
    common::TrappedVoid("InitializeWellInfoArray", [&] {
        for (int i = 0; i < kWellCount; ++i) {
            WellInfoRec& w = wells[static_cast<std::size_t>(i)];
            w = WellInfoRec{};
            // The index must be set after the reset, which would wipe it. Wells are numbered from
            // 0 to kWellCount - 1, matching their array positions.
            w.WellIndex = static_cast<std::int16_t>(i);
        }
    });
}

void InitializeEPSWellInfoArray(PlateSetupDocuments& docs) {
    InitializeWellInfoArray(docs.EPSWellInfo);
}

void InitializeVPSWellInfoArray(PlateSetupDocuments& docs) {
    InitializeWellInfoArray(docs.VPSWellInfo);
}

}  // namespace modPSUtils
}  // namespace platesetup
