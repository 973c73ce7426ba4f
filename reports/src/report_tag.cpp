/*
 * Finds fields such as :Name[2],"0.00": in a rich text box and puts values in their place.
 * FindNextTag selects the next field and keeps its parsed form in current_; ReplaceTagWithValue
 * then writes over that selection, so nothing may move it between the two calls. Values go in
 * marked as written, and the search passes over written text, so a colon inside a value does not
 * open a field. ExpandRepeatedBlock copies a line for each row, filling each copy in the work box.
 * UnescapeColons belongs after the replacing, since turning "::" into ":" could create new
 * openings.
 */
#include "reports/report_tag.h"

#include "common/failure.h"
#include "common/report_utilities.h"
#include "reports/report_format.h"

namespace reports {

using common::ReportValue;
using common::modReportUtilities::FilterChars;

namespace {

constexpr const char* kDigits = "0123456789";
constexpr const char* kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool onlyOf(const std::string& text, const char* set) {
    return FilterChars(text, set, false).size() == text.size();
}

// A field index: digits only; above 32767 it does not fit and raises overflow.
std::int16_t indexValue(const std::string& digits) {
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Testing after each digit keeps `value` at 327679 or less, so a long run of digits cannot
        // overflow the long itself.
        if (value > 32767) common::RaiseRunTime(6, "CReportTag");
    }
    return static_cast<std::int16_t>(value);
}

bool anyWritten(const RichDoc& doc, std::int32_t begin, std::int32_t length) {
    for (std::int32_t i = begin; i < begin + length && i < static_cast<std::int32_t>(doc.Size()); ++i)
        if (doc.IsWritten(static_cast<std::size_t>(i))) return true;
    return false;
}

}  // namespace

CReportTag::CReportTag() {
    InitDefaultFormats();
}

// Puts the default formats back as well, so SetDefaultFormat calls made before Attach are lost.
// With a null `box`, searching and replacing just return false.
void CReportTag::Attach(reports::RichTextBox* box, reports::RichTextBox* workBox) {
    box_ = box;
    workBox_ = workBox;
    if (box_) box_->SetSelStart(0);
    InitDefaultFormats();
}

void CReportTag::InitDefaultFormats() {
    // A type listed with an empty text can be shown without a format; for a type not listed,
    // ReplaceTagWithValue writes kUnshowableValue.
    defaultFormats_ = {
        {"Integer", ""},          {"Long", ""},          {"Boolean", ""},        {"Byte", ""},
        {"String", ""},           {"Decimal", ""},       {"Single", "Standard"}, {"Double", "Standard"},
        {"Currency", "Currency"}, {"Date", "Long Date"},
    };
}

bool CReportTag::HasDefaultFormat(const ReportValue& value) const {
    return defaultFormats_.count(value.TypeName()) != 0;
}

bool CReportTag::SetDefaultFormat(const ReportValue& sample, const std::string& format) {
    auto it = defaultFormats_.find(sample.TypeName());
    if (it == defaultFormats_.end()) return false;
    it->second = format;
    return true;
}

// Find ignores case and moves the selection, so the caller has to select again. After a hit in
// written text the search moves on by one character only, which still finds an opening that
// overlaps the rejected one.
std::int32_t CReportTag::findOpening(const std::string& prefix, std::int32_t pos) {
    const std::string what = ":" + prefix;
    for (;;) {
        std::int32_t hit = box_->Find(what, pos);
        if (hit < 0) return -1;
        if (!anyWritten(box_->Document(), hit, static_cast<std::int32_t>(what.size()))) return hit;
        pos = hit + 1;
    }
}

// A start of -1 goes on from the end of the current selection, which lets a loop walk from field
// to field. On success the field stays selected with both colons; when none is left, or an index
// overflows, the cursor goes back and current_ is empty.
bool CReportTag::FindNextTag(const std::string& prefix, std::int32_t start) {
    current_ = EmptyTagRec();
    if (!box_) return false;
    if (start == -1)
        start = box_->SelStart();
    else
        box_->SetSelStart(start);
    try {
        std::int32_t pos = box_->SelStart() + box_->SelLength();
        for (;;) {
            std::int32_t b = findOpening(prefix, pos);
            if (b < 0) break;
            if (box_->Text().find(':', static_cast<std::size_t>(b) + 1) == std::string::npos) break;
            box_->SetSelStart(b + 1);
            box_->Span(":\r\n", true, true);
            std::int32_t n = box_->SelLength();
            // Written text never belongs to a field: the body ends where it starts.
            for (std::int32_t i = 0; i < n; ++i) {
                if (box_->Document().IsWritten(static_cast<std::size_t>(b + 1 + i))) {
                    n = i;
                    break;
                }
            }
            // Takes the opening colon, the body and one character more: ":Qty:" at 10 has n = 3,
            // so five characters from 10. If a line end, written text or the end of the text came
            // first, the test below drops the candidate.
            box_->Select(b, n + 2);
            std::string candidate = box_->SelText();
            std::int32_t close = b + static_cast<std::int32_t>(candidate.size()) - 1;
            // A rejected candidate is passed over whole. With an empty prefix this makes "::"
            // count as one pair, whose second colon does not open a field.
            pos = b + static_cast<std::int32_t>(candidate.size());
            if (candidate.size() <= 1 || candidate.back() != ':' ||
                box_->Document().IsWritten(static_cast<std::size_t>(close)))
                continue;
            current_ = ParseTag(FilterChars(candidate, ":", true));
            if (current_.Name.empty()) continue;
            return true;
        }
    } catch (...) {
        current_ = EmptyTagRec();
        box_->SetSelStart(start);
        throw;
    }
    box_->SetSelStart(start);
    return false;
}

// Takes the field without its colons; bad syntax gives an empty record. The text Total[2][],"0.00"
// gives Name Total, Index {2, -1} and Format 0.00, where -1 stands for the open "[]".
ReportTagRec CReportTag::ParseTag(const std::string& text) {
    if (text.empty()) return EmptyTagRec();
    std::string head = text;
    std::string format;
    std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
        head = text.substr(0, comma);
        std::string tail = text.substr(comma + 1);
        if (tail.size() < 2 || tail.front() != '"' || tail.back() != '"') return EmptyTagRec();
        format = tail.substr(1, tail.size() - 2);
    }
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        std::size_t bracket = head.find('[', from);
        pieces.push_back(
            head.substr(from, bracket == std::string::npos ? std::string::npos : bracket - from));
        if (bracket == std::string::npos) break;
        from = bracket + 1;
    }
    if (pieces.size() > 3) return EmptyTagRec();
    ReportTagRec rec;
    std::vector<std::int16_t> index;
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        std::string piece = pieces[k];
        if (piece.empty() || piece.back() != ']') return EmptyTagRec();
        piece.pop_back();
        if (!onlyOf(piece, kDigits)) return EmptyTagRec();
        if (piece.empty()) {
            // Only the last index may be open: "[][2]" is refused. With two indexes the first is
            // therefore a real number, which ExpandRepeatedBlock passes to At.
            if (k + 1 != pieces.size()) return EmptyTagRec();
            index.push_back(-1);
        } else {
            index.push_back(indexValue(piece));
        }
    }
    if (!onlyOf(pieces[0], kNameChars)) return EmptyTagRec();
    rec.Name = pieces[0];
    rec.Format = format;
    if (!index.empty()) {
        rec.HasIndex = true;
        rec.Index = index;
    }
    return rec;
}

ReportTagRec CReportTag::GetValueDimensions(const std::string& name, const std::string& format,
                                            const ReportValue& value) {
    ReportTagRec shape;
    shape.Name = name;
    shape.Format = format;
    if (common::modReportUtilities::GetArrayDimensionCount(value) > 0) {
        shape.HasIndex = true;
        shape.Index.clear();
        for (std::int32_t upper : value.Upper()) {
            if (upper > 32767) common::RaiseRunTime(6, "CReportTag");
            shape.Index.push_back(static_cast<std::int16_t>(upper));
        }
    }
    return shape;
}

// The name must match exactly, case included. Only upper bounds are tested: against {5, 3}, a
// field with {2, -1} passes and one with {6, 0} fails.
bool CReportTag::IsTagIndexInRange(const ReportTagRec& shape) const {
    if (current_.Name != shape.Name || current_.HasIndex != shape.HasIndex) return false;
    if (current_.Index.size() != shape.Index.size()) return false;
    for (std::size_t i = 0; i < shape.Index.size(); ++i)
        if (current_.Index[i] > shape.Index[i]) return false;
    return true;
}

// Needs the field selected and leaves the cursor after the new text. False does not always mean an
// untouched document: a value that cannot be shown is replaced by kUnshowableValue first.
bool CReportTag::ReplaceTagWithValue(const ReportValue& value, const std::string& format) {
    if (!box_) return false;
    const bool locked = box_->Locked();
    if (box_->SelLength() == 0) return false;
    try {
        if (value.IsObject()) {
            if (!value.IsPicture()) {
                box_->SetSelText(kUnshowableValue, true);
                return false;
            }
            // Placed directly: the user's clipboard is left alone.
            box_->SetLocked(false);
            box_->InsertPicture(value.PictureValue(), true);
            box_->SetLocked(locked);
            return true;
        }
        auto def = defaultFormats_.find(value.TypeName());
        if (def == defaultFormats_.end()) {
            box_->SetSelText(kUnshowableValue, true);
            return false;
        }
        // The field's own format goes before the default of the type; a String with neither goes
        // in as it is.
        const std::string& fmt = format.empty() ? def->second : format;
        if (value.Type() == common::VarType::String && fmt.empty())
            box_->SetSelText(value.TextValue(), true);
        else
            box_->SetSelText(FormatReportValue(value, fmt), true);
        return true;
    } catch (...) {
        box_->SetLocked(locked);
        throw;
    }
}

// Repeats the line around the selection for rows `lower` to `upper` - 1, then deletes the template
// line, so an empty range removes it altogether.
bool CReportTag::ExpandRepeatedBlock(const ReportValue& values, const ReportTagRec& shape, std::int16_t upper,
                                     std::int16_t lower) {
    if (!workBox_ || !box_) return false;
    CReportTag rows;
    rows.Attach(workBox_, nullptr);

    box_->Span("\r\n", false, true);
    box_->Span("\r\n", true, true);
    std::int32_t s = box_->SelStart();
    std::int32_t length = box_->SelLength();
    box_->SetSelStart(s + length);
    // The whole run of line ends joins the block, blank lines included, so that each copy starts
    // on a new line.
    box_->Span("\r\n", true, false);
    length += box_->SelLength();
    box_->Select(s, length);

    for (std::int32_t i = lower; i < upper; ++i) {
        workBox_->SetDocument(box_->SelRich());
        while (rows.FindNextTag("", -1)) {
            ReportTagRec tag = rows.CurrentTag();
            if (!shape.HasIndex || !rows.IsTagIndexInRange(shape)) {
                // A field of some other value: in row 2, ":Qty[]:" becomes ":Qty[2]:" and stays
                // unwritten, so a later search can still find it.
                std::string text = workBox_->SelText();
                const std::string row = "[" + std::to_string(i) + "]";
                for (std::size_t at = text.find("[]"); at != std::string::npos;
                     at = text.find("[]", at + row.size()))
                    text.replace(at, 2, row);
                workBox_->SetSelText(text);
                continue;
            }
            // With one dimension the row picks the element, whatever index the field gives. With
            // two, the field supplies the first: ":Cell[4][]:" in row 2 reads At(4, 2).
            const ReportValue& v = shape.Index.size() == 1 ? values.At(i) : values.At(tag.Index[0], i);
            rows.ReplaceTagWithValue(v, tag.Format.empty() ? shape.Format : tag.Format);
        }
        box_->SetSelStart(s);
        // The copy goes in before the template and pushes it along; `s` follows, so that the
        // template is selected again for the next row.
        box_->SetSelRich(workBox_->Document());
        s = box_->SelStart();
        box_->Select(s, length);
    }
    box_->SetSelText("");
    return true;
}

void CReportTag::UnescapeColons() {
    if (!box_) return;
    // One pass over the text: each "::" outside written values loses its second
    // colon, and the search goes on after the pair.
    const RichDoc& doc = box_->Document();
    const std::string& text = doc.Text();
    std::vector<std::size_t> removed;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ':' && text[i + 1] == ':' && !doc.IsWritten(i) && !doc.IsWritten(i + 1)) {
            removed.push_back(i + 1);
            i += 2;
        } else {
            ++i;
        }
    }
    // The positions are in rising order, as EraseEach needs, and erasing waits until the scan of
    // `text` is over.
    if (!removed.empty()) box_->EraseEach(removed);
    box_->SetSelStart(0);
}

void CReportTag::SetRedraw(bool redraw) {
    if (box_) box_->SetRedraw(redraw);
}

}  // namespace reports
