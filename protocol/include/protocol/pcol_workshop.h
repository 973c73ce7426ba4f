// Protocols between files, the Library's View Protocol panel and the Workshop's
// Edit Protocol tab: showing, opening, saving, saving under a new name, and the
// questions that guard unsaved work.
#pragma once

#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>

namespace protocol {

// Statuses of the flows.
inline constexpr std::int32_t kStatusOverwriteDeclined = 1048;
inline constexpr std::int32_t kStatusLibraryOpenFailed = 1049;
inline constexpr std::int32_t kStatusSaveAsCancelled = 1056;
// Run-time number of a file that cannot be written.
inline constexpr std::int32_t kStatusFileAccess = 75;

namespace modTOPcolUtils {

// Shows the file in the Library's View Protocol panel. 0; 1049 when the file cannot
// be opened; a damaged file's own status (modTOBufferMngr::IsDamagedDocumentStatus).
std::int32_t LoadLibraryVP(ProtocolSession& session, const std::string& path, const std::string& displayName,
                           bool setOwner, const std::string& owner);
void LoadAndDisplayEPInLibrary(ProtocolSession& session);
std::int32_t LoadAndDisplayVPInWorkshop(ProtocolSession& session);
bool OpenVPInWorkshop(ProtocolSession& session);
// Same path (any letter case) and exactly the same owner.
bool IsLibraryPcolInWorkshop(const ProtocolSession& session);
std::int32_t SaveEPProtocol(ProtocolSession& session, bool& dirty);
std::int32_t SaveEPProtocolAs(ProtocolSession& session, bool& dirty);
bool IsFileNameValid(const std::string& name);
bool IsDifferentFromEPFileName(const ProtocolSession& session, const std::string& name);
// Yes/No/Cancel answers (6, 7, 2).
int QuerySaveEPChanges();
int QuerySaveEPSChanges();
// Yes to go on with the exit.
bool QuerySaveOnExit(ProtocolSession& session);
void ShowWorkshopTab(ProtocolSession& session, std::int16_t tab);

// ---- Workshop window members the flows use ----

// Shows the name in the Workshop's name box (no change event).
void DisplayProtocolName(ProtocolSession& session, const std::string& name);
void SetTMODirtyFlag(ProtocolSession& session, bool dirty);
// part 1 protocol (2 plate setup and 3 both belong to the plate side).
void InitializeEditBool(ProtocolSession& session, std::int16_t part);
// Saves under the name box's name: Save As for another owner or a changed name.
bool SaveTOPcolToFile(ProtocolSession& session);
// Asks to save unsaved Workshop changes; yes when the user cancelled.
bool QueryAndSaveTOPCol(ProtocolSession& session, bool custom);

}  // namespace modTOPcolUtils
}  // namespace protocol
