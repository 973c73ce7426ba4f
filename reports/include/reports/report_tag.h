// The field engine of report templates. A field is written in the text as
// :Name:, :Name[3]:, :Name[0][]: or :Name,"0.00": ; the engine finds the next field
// from the caret, parses it, checks it against the shape of a value, writes the
// formatted value (or a picture) over it, repeats a template line once per row of
// an array, and at the end turns the escape "::" into ":".
//
// Text written as a value is marked in the document and never read as template text
// again: neither a later search nor the escape step looks inside it.
#pragma once

#include "common/report_data.h"
#include "reports/rich_doc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reports {

struct ReportTagRec {
    std::string Name;  // empty: no field
    bool HasIndex = false;
    std::vector<std::int16_t> Index{0};  // -1 stands for "[]"; as a shape: the upper bounds
    std::string Format;
    bool operator==(const ReportTagRec&) const = default;
};

// The text a value that cannot be shown leaves in place of its field.
inline constexpr const char* kUnshowableValue = "?????";

class CReportTag {
public:
    CReportTag();

    // Binds the report box and the work box (which may be none), puts the caret at 0
    // and rebuilds the default-format table.
    void Attach(reports::RichTextBox* box, reports::RichTextBox* workBox);
    // The report box (the engine's RichTextBox property).
    reports::RichTextBox* Box() const { return box_; }
    ReportTagRec CurrentTag() const { return current_; }

    // The table of default display formats by type name.
    void InitDefaultFormats();
    bool HasDefaultFormat(const common::ReportValue& value) const;
    bool SetDefaultFormat(const common::ReportValue& sample, const std::string& format);

    // Finds and selects the next field whose text begins with prefix ("" any);
    // start -1 searches from the caret. Raises run-time error 6 for an index above
    // 32767 (the caret is put back at start first).
    bool FindNextTag(const std::string& prefix, std::int32_t start);
    // The field record of a field body (the text between its colons); the empty
    // record when the body is no field. An index above 32767 raises error 6.
    static ReportTagRec ParseTag(const std::string& text);
    static ReportTagRec GetValueDimensions(const std::string& name, const std::string& format,
                                           const common::ReportValue& value);
    bool IsTagIndexInRange(const ReportTagRec& shape) const;
    // Writes value over the selection; true when placed. A value without a text
    // (Empty, Null, an error, an array, an object that is no picture) leaves "?????".
    bool ReplaceTagWithValue(const common::ReportValue& value, const std::string& format);
    // Repeats the line of the selected field once per row lower .. upper-1.
    bool ExpandRepeatedBlock(const common::ReportValue& values, const ReportTagRec& shape, std::int16_t upper,
                             std::int16_t lower);
    void UnescapeColons();
    void SetRedraw(bool redraw);
    static ReportTagRec EmptyTagRec() { return {}; }

private:
    // Finds ":" + prefix from pos outside written text; -1 when there is none.
    std::int32_t findOpening(const std::string& prefix, std::int32_t pos);

    reports::RichTextBox* box_ = nullptr;
    reports::RichTextBox* workBox_ = nullptr;
    ReportTagRec current_;
    std::map<std::string, std::string> defaultFormats_;
};

}  // namespace reports
