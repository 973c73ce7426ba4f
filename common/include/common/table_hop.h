// modTableHop: the optical catalog (master filters, master fluorophores, filter
// wheel setups) in the registry, its default contents, and the response-matrix
// elements of the instrument library.
//
// Nothing is cached: every operation reads the store afresh. A walk (walk = true)
// reads the entry after the one whose name the record carries; "" reads the first.
#pragma once

#include "common/optical_records.h"

#include <cstdint>
#include <string>

namespace modTableHop {

// Statuses of the catalog.
inline constexpr std::int32_t kNotFound = 1002;     // entry or one of its values missing
inline constexpr std::int32_t kEndOfList = 1143;    // a walk reached the end
inline constexpr std::int32_t kExists = 1144;       // the name is taken, no overwrite asked
inline constexpr std::int32_t kNoLastFWSId = 1060;  // "Last FWSId" missing and the id is not 1
inline constexpr std::int32_t kSkipped = 1007;      // response-matrix read skipped
inline constexpr std::int32_t kNoLibrary = 1000;    // the instrument-library calls are not bound

// Key paths below HKEY_LOCAL_MACHINE.
std::string OpticalKey();
std::string FilterListKey();
std::string FluorophoreListKey();
std::string SetupListKey();

std::int32_t ReadMasterFilterRec(std::string& name, bool walk);
std::int32_t ReadMasterFluorophoreRec(MasterFluorophoreRec& rec, bool walk);
std::int32_t ReadMasterFluorophoreRecById(MasterFluorophoreRec& rec);
std::int32_t ReadFilterWheelSetupRec(FilterWheelSetupRec& rec, bool walk);
std::int32_t ReadFilterWheelSetupRecById(FilterWheelSetupRec& rec);
// Reads all twelve positions of the setup at `keyPath`; 0 only when every one was read.
std::int32_t ReadFWSFilterPositions(const std::string& keyPath, FilterWheelSetupRec& rec);

std::int32_t WriteMasterFilterRec(const std::string& name, bool overwrite);
// Without keepId a new entry gets "Last FluorId" + 1, written back into the record.
std::int32_t WriteMasterFluorophoreRec(MasterFluorophoreRec& rec, bool overwrite, bool keepId);
std::int32_t WriteFilterWheelSetupRec(const FilterWheelSetupRec& rec, bool overwrite);
// Replace the entry carrying the record's id by the record.
std::int32_t WriteInitialMasterFluorophoreRec(MasterFluorophoreRec& rec);
std::int32_t WriteInitialFilterWheelSetupRec(const FilterWheelSetupRec& rec);

std::int32_t GenerateNextFluorId(std::int32_t& newId);
std::int32_t LoadLastFluorId(std::string& text);
std::int32_t LoadLastFWSId(std::string& text);
std::int32_t StoreLastFWSId(std::int32_t id);

// The default catalog, written at every start-up.
void GenerateBetaFilters();
void GenerateBetaFluors();
void GenerateBetaFilterWheelSetups();

// The instrument-library calls the response-matrix operations need. The program
// binds them to the library's exports of the same names.
class ResponseMatrixCalls {
public:
    virtual ~ResponseMatrixCalls() = default;
    // Reads the element named by the record's dye and filters into `value`.
    virtual std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec, double& value) = 0;
    // Writes `value` (not the record's) as the element, or removes the dye's section
    // when the excitation filter is empty.
    virtual std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, double value,
                                                           std::int16_t overwrite) = 0;
};
// Installs the calls (not owned); answers the previous ones. Unbound, both answer 1000.
ResponseMatrixCalls* SetResponseMatrixCalls(ResponseMatrixCalls* calls);

std::int32_t ReadResponseMatrixElementRecB(ResponseMatrixElementRecB& rec, bool skip);
std::int32_t WriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, bool overwrite);
// Removes the six sections that instrument tests leave in the response-matrix file.
std::int32_t DeleteRMETestSections();

}  // namespace modTableHop

namespace modTCUtilities {
// The fluorophore's name, or "Unknown".
std::string GetFluorNameFromId(std::int32_t id);
}  // namespace modTCUtilities
