// The data-collection settings of a protocol's steps: the flags word of each row
// and, in the Workshop, the tree of stages and steps whose nodes carry them.
//
// Tree keys are "<s>StageStep<n>" (n 0 for a stage node); the stage is read back
// from the first key character and the step from the last.
#pragma once

#include "platform/tree_model.h"
#include "protocol/pcol_session.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol {

// Picture keys and tags of the step states.
namespace dcnode {
inline constexpr const char* No = "DataCollectionNo";
inline constexpr const char* Collection = "DataCollectionYes";
inline constexpr const char* Analyze = "DataAnalyzeYes";
inline constexpr const char* RealTime = "RealTimeYes";
inline constexpr const char* MeltCurve = "MeltCurveYes";
inline constexpr const char* RealTimeSuffix = " REAL-TIME";
}  // namespace dcnode

// A refused change of a node.
inline constexpr std::int32_t kStatusNodeRefused = 1060;

namespace modTOPcolUtils {

std::string NodeKey(std::int16_t stage, std::int16_t step);
// The stage (first key character) and step (last key character) of a node key.
std::int16_t KeyStage(const std::string& key);
std::int16_t KeyStep(const std::string& key);

// Builds the Workshop tree from a document and normalises the document's flags;
// resets the data-collection state.
void DisplayDataCollectionInfo(ProtocolSession& session, TODocRec& doc);
// Flags and collection frequency from the tree into the document's rows.
void CopyDataCollectionInfoToDoc(const ProtocolSession& session, TODocRec& doc);
void StoreEPDataCollectionInfo(ProtocolSession& session);
// Only the first row with the real-time bit keeps it.
void AdjustDataCollectionInfo(TODocRec& doc);
bool IsDAorMCDefined(const ProtocolSession& session, std::int16_t paneCode);
bool GetRealTimeStepFlag(const ProtocolSession& session);
void SetRealTimeStepFlag(ProtocolSession& session, bool flag);
void SwitchRealTimeStepToAnalyze(ProtocolSession& session);
// The melt-curve cell of a Workshop grid row was set or cleared.
void SetDataAnalysisIcon(ProtocolSession& session, bool flag, std::int16_t row, std::int16_t column);
std::int32_t SetNodeIcon(ProtocolSession& session, bool flag, std::int16_t stage, std::int16_t step,
                         std::int16_t column);
void RedrawEPGraph(ProtocolSession& session);
std::string GetProtocolUsageName(std::int16_t usage);
// The document is one of the two well-factor protocols (pane 1 Library, 6 Workshop).
bool IsTMOWellFactor(const ProtocolSession& session, std::int16_t paneCode);

// A click on a node of the Workshop tree (by index).
void tvwDataCollection_NodeClick(ProtocolSession& session, int index);

// Upkeep of the tree after stages and steps were inserted or deleted in the grid.
void AddStageDataCollectionInfo(ProtocolSession& session, std::int16_t stepCount, std::int16_t newStage,
                                std::int16_t lastStage);
void AddStepDataCollectionInfo(ProtocolSession& session, std::int16_t stepNumber, std::int16_t stage);
void DeleteStageDataCollectionInfo(ProtocolSession& session, std::int16_t stage);
void DeleteStepDataCollectionInfo(ProtocolSession& session, std::int16_t stepNumber, std::int16_t stage);

}  // namespace modTOPcolUtils
}  // namespace protocol
