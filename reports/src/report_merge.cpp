/*
 * Fills the tags of a report template with values from a data collection, moving through the text
 * box twice with the tag engine. The first pass expands repeated blocks; the second replaces tags,
 * including those in the rows just made. The search runs on from the box's selection, so that is
 * set back to the start before each pass. Tags with no matching data or with an index out of range
 * stay in the text.
 */
#include "reports/report_merge.h"

namespace reports {

using common::ReportDataCollection;
using common::ReportValue;

namespace {

const ReportValue* fieldValue(const ReportDataCollection& data, const std::string& name,
                              const ReportValue* sortedData) {
    const ReportValue* item = data.Find(name + ReportDataCollection::kDataExtension);
    if (!item) return nullptr;
    if (item->IsObject()) return item;
    // Sorted values stand in for the Data field alone, and not when the stored item is an object.
    if (name == "Data" && sortedData) return sortedData;
    return item;
}

std::string fieldFormat(const ReportDataCollection& data, const std::string& name) {
    const ReportValue* f = data.Find(name + ReportDataCollection::kFormatExtension);
    if (!f) return "";
    return f->Type() == common::VarType::String ? f->TextValue() : "";
}

}  // namespace

void MergeReportData(CReportTag& engine, const ReportDataCollection& data, const ReportValue* sortedData) {
    RichTextBox* box = engine.Box();
    if (!box) return;

    // Repeated lines first, so that the rows they leave behind are filled below.
    box->SetSelStart(0);
    while (engine.FindNextTag("", -1)) {
        ReportTagRec tag = engine.CurrentTag();
        // HasIndex is tested first because back() on an empty index list is undefined. A last
        // index of -1 marks a block to repeat.
        if (!tag.HasIndex || tag.Index.back() != -1) continue;
        const ReportValue* value = fieldValue(data, tag.Name, sortedData);
        if (!value) continue;
        ReportTagRec shape = CReportTag::GetValueDimensions(tag.Name, fieldFormat(data, tag.Name), *value);
        if (!engine.IsTagIndexInRange(shape)) continue;
        // One more than the last index is passed, so a last index of 4 asks for 5.
        engine.ExpandRepeatedBlock(*value, shape, static_cast<std::int16_t>(shape.Index.back() + 1), 0);
    }

    box->SetSelStart(0);
    while (engine.FindNextTag("", -1)) {
        ReportTagRec tag = engine.CurrentTag();
        const ReportValue* value = fieldValue(data, tag.Name, sortedData);
        if (!value) continue;
        std::string format = tag.Format.empty() ? fieldFormat(data, tag.Name) : tag.Format;
        ReportTagRec shape = CReportTag::GetValueDimensions(tag.Name, format, *value);
        if (!engine.IsTagIndexInRange(shape)) continue;
        if (!shape.HasIndex) {
            engine.ReplaceTagWithValue(*value, format);
        } else if (shape.Index.size() == 1) {
            if (tag.Index[0] >= 0) engine.ReplaceTagWithValue(value->At(tag.Index[0]), format);
        } else if (tag.Index[1] >= 0) {
            engine.ReplaceTagWithValue(value->At(tag.Index[0], tag.Index[1]), format);
        }
    }

    // Runs after both searches are finished, so the colons it brings back aren't read as parts of
    // tags here.
    engine.UnescapeColons();
}

}  // namespace reports
