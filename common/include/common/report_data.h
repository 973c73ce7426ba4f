// The values a report is built from: one ReportValue per field, gathered in a
// ReportDataCollection under "<field>.data", with an optional display format under
// "<field>.format". The analysis windows fill a collection; the report control merges
// it into a template.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace common {

// A picture placed in a report: PNG bytes plus its size in pixels. The shown size
// in twips is taken from the pixels at 96 per inch unless given. A picture of texts
// may also carry its drawing commands, which print its texts as text, sharp at any
// size; the PNG stands in where the drawing cannot go (a saved document).
struct ReportPicture {
    std::string png;
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::int32_t widthTwips = 0;   // 0: from the pixels
    std::int32_t heightTwips = 0;  // 0: from the pixels
    std::string drawing;           // the toolkit's recorded drawing of the same pixels; may be empty
    // A picture too large to read on one page, as the parts it reads in: each a picture
    // of its own, placed one under the other where the whole would go, so that pages
    // break between them. Empty: the picture goes whole.
    std::vector<std::shared_ptr<const ReportPicture>> pieces;
    // The same parts cut again for a wider line (a page across): fewer, wider pieces,
    // with the line (twips) that their widest one needs. A line that holds it takes
    // these pieces in place of `pieces`; of several such cuts, the widest that fits.
    // Pieces not given are drawn by `draw` when they are first asked for.
    struct Cut {
        std::int32_t lineTwips = 0;
        std::function<std::vector<std::shared_ptr<const ReportPicture>>()> draw;
        // The pieces, drawn now if need be (none when they cannot be drawn).
        const std::vector<std::shared_ptr<const ReportPicture>>& Pieces() const {
            if (pieces.empty() && draw && !drawn) pieces = draw();
            drawn = true;
            return pieces;
        }
        mutable std::vector<std::shared_ptr<const ReportPicture>> pieces;
        mutable bool drawn = false;
    };
    std::vector<Cut> widerCuts;
};

// The kinds of value a report field can hold, numbered as the variant types they
// stand for, so diagnostics read alike.
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,  // 16-bit
    Long = 3,     // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,    // days since 1899-12-30, the fraction the time of day
    String = 8,  // code page 1252 bytes
    Object = 9,  // a picture, or another object (objectType names it)
    Error = 10,
    Boolean = 11,
    Decimal = 14,
    Byte = 17,
    Array = 8192,  // elements in `items`, upper bounds in `upper` (lower bounds 0)
};

class ReportValue {
public:
    ReportValue() = default;

    static ReportValue Null();
    static ReportValue Integer(std::int16_t v);
    static ReportValue Long(std::int32_t v);
    static ReportValue Single(float v);
    static ReportValue Double(double v);
    static ReportValue Currency(double v);
    static ReportValue Date(double serial);
    static ReportValue Text(std::string v);
    static ReportValue Boolean(bool v);
    static ReportValue Byte(std::uint8_t v);
    static ReportValue Decimal(double v);
    static ReportValue Error(std::int32_t code);
    static ReportValue Picture(std::shared_ptr<const ReportPicture> picture);
    // An object that is not a picture; `typeName` says what it is.
    static ReportValue Object(std::string typeName);
    // An array with these upper bounds (lower bounds 0), every element Empty. No
    // bounds: an array declared without dimensions.
    static ReportValue Array(std::vector<std::int32_t> upper);
    // One-dimensional arrays of texts and of values, indexed from 0.
    static ReportValue TextArray(const std::vector<std::string>& texts);
    static ReportValue ValueArray(std::vector<ReportValue> values);

    VarType Type() const { return type_; }
    bool IsArray() const { return type_ == VarType::Array; }
    bool IsNumber() const;  // numbers, dates and Booleans
    bool IsObject() const { return type_ == VarType::Object; }
    bool IsPicture() const { return type_ == VarType::Object && picture_ != nullptr; }
    // The variant type name ("Double", "String", "Picture", "Variant()").
    std::string TypeName() const;

    double Number() const { return number_; }
    bool BoolValue() const { return number_ != 0.0; }
    const std::string& TextValue() const { return text_; }
    const std::shared_ptr<const ReportPicture>& PictureValue() const { return picture_; }

    // Array shape and elements. A bad index raises run-time error 9.
    const std::vector<std::int32_t>& Upper() const { return upper_; }
    std::size_t Dimensions() const { return upper_.size(); }
    const ReportValue& At(std::int32_t i) const;
    ReportValue& At(std::int32_t i);
    const ReportValue& At(std::int32_t column, std::int32_t row) const;
    ReportValue& At(std::int32_t column, std::int32_t row);

private:
    static ReportValue OfNumber(VarType type, double number);
    std::size_t offset(std::initializer_list<std::int32_t> index) const;

    VarType type_ = VarType::Empty;
    double number_ = 0.0;
    std::string text_;
    std::shared_ptr<const ReportPicture> picture_;
    std::vector<std::int32_t> upper_;
    std::vector<ReportValue> items_;  // first dimension fastest: (column, row) at column + row * columns
};

// Comparison of two values as the report sorts make it: numbers (dates and Booleans
// too) by value, texts without regard to case, a number below any text, Empty as 0
// or "" against the other side. Nothing compares with Null: both answer false.
// Objects and arrays raise run-time error 13.
bool VarLess(const ReportValue& a, const ReportValue& b);
bool VarGreater(const ReportValue& a, const ReportValue& b);

class ReportDataCollection {
public:
    static constexpr std::int32_t kDuplicateKey = 457;
    static constexpr std::int32_t kMissingKey = 5;
    static constexpr const char* kDataExtension = ".data";
    static constexpr const char* kFormatExtension = ".format";

    // Adds under a key not yet present (letter case ignored); 457 when present.
    std::int32_t Add(const std::string& key, ReportValue value);
    // "<field>.data" and "<field>.format".
    std::int32_t AddData(const std::string& field, ReportValue value);
    std::int32_t AddFormat(const std::string& field, const std::string& format);

    bool Contains(const std::string& key) const { return find(key) != nullptr; }
    // The item, or nullptr.
    const ReportValue* Find(const std::string& key) const { return find(key); }
    // The item; a missing key raises run-time error 5.
    const ReportValue& Item(const std::string& key) const;
    std::size_t Count() const { return items_.size(); }
    // Keys in the order they were added, as written.
    std::vector<std::string> Keys() const;

private:
    const ReportValue* find(const std::string& key) const;

    std::vector<std::pair<std::string, ReportValue>> items_;
    std::unordered_map<std::string, std::size_t> index_;  // folded key -> position
};

// Well names of report tables: a capital row letter and a single digit get a 0
// between them (A1 -> A01), so a text sort follows the plate; any other name stays.
std::string TwoDigitWellName(const std::string& name);

// A table of `columns` x `rows` texts, every cell empty.
ReportValue EmptyTextTable(std::int32_t columns, std::int32_t rows);

// The report builders' adds: a key already present raises 457 from the field.
void AddReportData(ReportDataCollection& data, const std::string& field, ReportValue value);
void AddReportFormat(ReportDataCollection& data, const std::string& field, const std::string& format);

// Code page 1252 text folded for comparisons that ignore letter case.
std::string FoldCase(const std::string& text);

}  // namespace common
