// Moves protocol documents in and out of Kessrin buffers, opens, saves and closes
// buffers (of either kind) and fetches the library's text resources.
//
// Statuses are the library's, passed through unchanged (0 success). Only
// OpenBuffer and the two saves show messages.
#pragma once

#include "protocol/to_doc.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kessrin/records.h"

namespace protocol::modTOBufferMngr {

// ---- buffers (both kinds) ----

// An empty buffer of the type; "New buffer could not be opened." on failure.
std::int32_t OpenBuffer(std::int16_t& handle, std::int32_t bufferType);
// Closes the buffer; the handle becomes 0 whatever the library answers.
std::int32_t CloseBuffer(std::int16_t& handle);
bool DoesExist(const std::string& path);
// True when a buffer holds the path; with showMessage says so in a box.
bool IsOpen(const std::string& path, bool showMessage);
// Text resource `stringId` of the library, at most `length` characters.
std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t stringId, std::int32_t option);

// Ends the save of a document at `path` (both kinds): clears `dirty` on status 0,
// otherwise shows why the file could not be saved. Answers the status.
std::int32_t FinishSave(const std::string& path, bool& dirty, std::int32_t status);

// Texts fetched from the library travel in buffers pre-filled with "*" and come
// back cut to the length the library wrote beside them (a negative length raises 5).
std::string StarFilled(std::int32_t capacity);
std::string ReturnedText(const char* buffer, std::int32_t capacity, std::int32_t length);

// ---- whole document ----

void InitializeTODocRec(TODocRec& doc);
void InitializeProtocolHeaderRecB(ProtocolHeaderRec& header);
std::int16_t LoadDefaultStageNames(std::vector<std::string>& names);

// Opens doc.FilePath into a new buffer and loads it. The caller closes any buffer
// the record held before.
std::int32_t OpenProtocolFile(TODocRec& doc);
// True for an open's answer that says the file was read but its bytes are no
// document of the kind (cut short, wrong tag, counts past the end, a newer version),
// as against a file that is missing or cannot be read.
bool IsDamagedDocumentStatus(std::int32_t status);
// Buffer -> record: header, citations, stage names, rows; stops at and answers the
// first failing step.
std::int32_t LoadTODocRec(TODocRec& doc);
// Record -> buffer: citations, header (version re-stamped), stage names, rows;
// stops at and answers the first failing step.
std::int32_t SetTODocRec(TODocRec& doc);
std::int32_t SaveTODocRec(TODocRec& doc);
// Saves to doc.FilePath, which the caller sets first.
std::int32_t SaveTODocRecAs(TODocRec& doc);

// ---- header, rows and names ----

std::int32_t LoadProtocolHeaderRecB(std::int16_t handle, ProtocolHeaderRec& header);
void CopyProtocolHeaderRecBRet(ProtocolHeaderRec& header, const ProtocolHeaderRecB& headerB);
std::int32_t SetProtocolHeaderRecB(std::int16_t handle, ProtocolHeaderRec& header);
std::int32_t LoadCitationList(std::int16_t handle, std::vector<std::string>& citations, std::int16_t& count);
std::int32_t LoadStageNameTable(std::int16_t handle, std::vector<std::string>& names, std::int16_t& count);
// rows becomes count + 1 rows, the last all zero.
std::int32_t LoadThermalTableB(std::int16_t handle, std::vector<ThermalTableRec>& rows, std::int16_t count);
std::int32_t SetThermalTableB(std::int16_t handle, const std::vector<ThermalTableRec>& rows,
                              std::int16_t count);

// Boundary rows, field by field; the reserved words travel as 0.
ThermalTableB ToThermalTableB(const ThermalTableRec& row);
ThermalTableRec FromThermalTableB(const ThermalTableB& row);

// names[index], or "" outside the array.
std::string GetStageName(const std::vector<std::string>& names, std::int16_t index);
// Index of `name` (exact comparison), appended when missing; 0 when the table is full.
std::int16_t UpdateStageNameTable(TODocRec& doc, const std::string& name);
// Fills `edit` from row edit.Row; 9 (nothing filled) for a row outside the document.
std::int32_t LoadThermalTableEditRec(const TODocRec& doc, ThermalTableEditRec& edit);
// Appends a row built from `edit` (rate-given bit set, no data-collection settings).
void LoadTODocThermalTableRec(TODocRec& doc, const ThermalTableEditRec& edit);

}  // namespace protocol::modTOBufferMngr
