// Reading and writing the rich-text files of report templates and saved reports:
// the subset those files use (fonts, sizes, bold, italic, underline, colours,
// paragraph alignment, indents and spacing, tab stops, tabs, line breaks and PNG
// pictures). Other control words are passed over; other destinations are skipped.
// Text is code page 1252; characters outside it read as "?".
#pragma once

#include "reports/rich_doc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace reports {

// Status of a text that is not rich text (or is cut short).
inline constexpr std::int32_t kInvalidFileFormat = 321;

// Limits of what the reader accepts; beyond them a file is refused with
// kInvalidFileFormat rather than read at any cost. Templates and saved reports
// stay far below them.
inline constexpr std::size_t kMaxRtfBytes = 8u << 20;
inline constexpr std::size_t kMaxRtfGroupDepth = 128;
inline constexpr std::size_t kMaxRtfTabStops = 64;  // per paragraph

// 0 and the document, or kInvalidFileFormat (doc left empty).
std::int32_t ReadRtf(const std::string& rtf, RichDoc& doc);
std::string WriteRtf(const RichDoc& doc);

// The files themselves: 0, kInvalidFileFormat, or 53 (file not found) / 75 (the file
// cannot be read or written). A write is atomic: a failed save leaves the old file.
std::int32_t LoadRtfFile(const std::string& path, RichDoc& doc);
std::int32_t SaveRtfFile(const std::string& path, const RichDoc& doc);

}  // namespace reports
