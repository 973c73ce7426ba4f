/*
 * Holds values of many kinds in one tagged type, ranks them against each other, and stores them
 * under names that ignore case. Factory functions build a ReportValue; AddReportData and
 * AddReportFormat put it in a ReportDataCollection under the field name plus an extension, and
 * Item finds it again. FoldCase serves both the collection keys and text comparison, so the two
 * agree on which texts are equal.
 */
#include "common/report_data.h"

#include "common/failure.h"

namespace common {

// Lower-cases one byte at a time without consulting the locale, so the length never changes. For
// example 'A' (0x41) becomes 0x61, 0xC0 becomes 0xE0 and 0x8A becomes 0x9A, while 0xD7 is left
// alone although it lies inside the shifted range.
std::string FoldCase(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Plain char may be signed, in which case bytes from 0x80 up would be negative and miss
        // the range tests below.
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            u = static_cast<unsigned char>(u + 0x20);
        else if (u == 0x8A || u == 0x8C || u == 0x8E)
            u = static_cast<unsigned char>(u + 0x10);
        else if (u == 0x9F)
            u = 0xFF;
        c = static_cast<char>(u);
    }
    return out;
}

// ---- ReportValue ----

ReportValue ReportValue::OfNumber(VarType type, double number) {
    // The numeric kinds share one double and differ only in their tag. Null and Error are built
    // here too, but IsNumber rejects them.
    ReportValue r;
    r.type_ = type;
    r.number_ = number;
    return r;
}

ReportValue ReportValue::Null() {
    return OfNumber(VarType::Null, 0.0);
}
ReportValue ReportValue::Integer(std::int16_t v) {
    return OfNumber(VarType::Integer, v);
}
ReportValue ReportValue::Long(std::int32_t v) {
    return OfNumber(VarType::Long, v);
}
ReportValue ReportValue::Single(float v) {
    return OfNumber(VarType::Single, v);
}
ReportValue ReportValue::Double(double v) {
    return OfNumber(VarType::Double, v);
}
ReportValue ReportValue::Currency(double v) {
    return OfNumber(VarType::Currency, v);
}
ReportValue ReportValue::Date(double serial) {
    return OfNumber(VarType::Date, serial);
}
ReportValue ReportValue::Text(std::string v) {
    ReportValue r;
    r.type_ = VarType::String;
    r.text_ = std::move(v);
    return r;
}
// True is stored as -1, as in Visual Basic, so it ranks below False in a comparison.
ReportValue ReportValue::Boolean(bool v) {
    return OfNumber(VarType::Boolean, v ? -1.0 : 0.0);
}
ReportValue ReportValue::Byte(std::uint8_t v) {
    return OfNumber(VarType::Byte, v);
}
ReportValue ReportValue::Decimal(double v) {
    return OfNumber(VarType::Decimal, v);
}
ReportValue ReportValue::Error(std::int32_t code) {
    return OfNumber(VarType::Error, code);
}
ReportValue ReportValue::Picture(std::shared_ptr<const ReportPicture> picture) {
    ReportValue r;
    r.type_ = VarType::Object;
    r.text_ = "Picture";
    r.picture_ = std::move(picture);
    // A null pointer is replaced by an empty picture, so a value made here has a picture object to
    // read; one made by Object does not set any.
    if (!r.picture_) r.picture_ = std::make_shared<ReportPicture>();
    return r;
}
ReportValue ReportValue::Object(std::string typeName) {
    ReportValue r;
    r.type_ = VarType::Object;
    r.text_ = std::move(typeName);
    return r;
}
// Each entry of upper is the inclusive last index of a dimension that starts at 0, so {2, 3} gives
// 3 * 4 = 12 elements. A bound of -1 makes a dimension of length zero and therefore an empty
// array; an empty list gives no dimensions and no elements.
ReportValue ReportValue::Array(std::vector<std::int32_t> upper) {
    ReportValue r;
    r.type_ = VarType::Array;
    std::size_t count = upper.empty() ? 0 : 1;
    for (std::int32_t u : upper) {
        // A lower bound than -1 would turn into a huge unsigned count in the multiplication below.
        if (u < -1) RaiseRunTime(9, "ReportValue");
        count *= static_cast<std::size_t>(u + 1);
    }
    r.upper_ = std::move(upper);
    r.items_.resize(count);
    return r;
}
// An empty list gives the bound -1, which is still a one-dimensional array, only without elements.
ReportValue ReportValue::TextArray(const std::vector<std::string>& texts) {
    ReportValue r = Array({static_cast<std::int32_t>(texts.size()) - 1});
    for (std::size_t i = 0; i < texts.size(); ++i) r.items_[i] = Text(texts[i]);
    return r;
}
ReportValue ReportValue::ValueArray(std::vector<ReportValue> values) {
    ReportValue r = Array({static_cast<std::int32_t>(values.size()) - 1});
    // Array has already set the bounds from the same length, so replacing the elements keeps their
    // count in step with upper_.
    r.items_ = std::move(values);
    return r;
}

// Dates and Booleans count as numbers. A String does not, even when it holds digits.
bool ReportValue::IsNumber() const {
    switch (type_) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Date:
        case VarType::Boolean:
        case VarType::Decimal:
        case VarType::Byte:
            return true;
        default:
            return false;
    }
}

std::string ReportValue::TypeName() const {
    switch (type_) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Single:
            return "Single";
        case VarType::Double:
            return "Double";
        case VarType::Currency:
            return "Currency";
        case VarType::Date:
            return "Date";
        case VarType::String:
            return "String";
        case VarType::Object:
            // Objects report the name they were built with, which is "Picture" for pictures.
            return text_;
        case VarType::Error:
            return "Error";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Decimal:
            return "Decimal";
        case VarType::Byte:
            return "Byte";
        case VarType::Array:
            return "Variant()";
    }
    return "Unknown";
}

// The first index varies fastest. With upper bounds {2, 3}, index {1, 2} gives 1 * 1 + 2 * 3 = 7.
// A wrong number of indexes or one out of range raises error 9, so the one-index At works only on
// one-dimensional arrays.
std::size_t ReportValue::offset(std::initializer_list<std::int32_t> index) const {
    if (type_ != VarType::Array || index.size() != upper_.size()) RaiseRunTime(9, "ReportValue");
    std::size_t at = 0;
    std::size_t stride = 1;
    std::size_t d = 0;
    for (std::int32_t i : index) {
        if (i < 0 || i > upper_[d]) RaiseRunTime(9, "ReportValue");
        at += static_cast<std::size_t>(i) * stride;
        stride *= static_cast<std::size_t>(upper_[d] + 1);
        ++d;
    }
    return at;
}

const ReportValue& ReportValue::At(std::int32_t i) const {
    return items_[offset({i})];
}
ReportValue& ReportValue::At(std::int32_t i) {
    return items_[offset({i})];
}
const ReportValue& ReportValue::At(std::int32_t column, std::int32_t row) const {
    return items_[offset({column, row})];
}
ReportValue& ReportValue::At(std::int32_t column, std::int32_t row) {
    return items_[offset({column, row})];
}

// ---- comparison ----

namespace {

// -1, 0, 1, or nothing when Null takes part.
std::optional<int> compare(const ReportValue& a, const ReportValue& b) {
    // Tested first, so Null against an array or object yields no result instead of raising an
    // error.
    if (a.Type() == VarType::Null || b.Type() == VarType::Null) return std::nullopt;
    auto unusable = [](const ReportValue& v) {
        return v.IsArray() || v.IsObject() || v.Type() == VarType::Error;
    };
    if (unusable(a) || unusable(b)) RaiseRunTime(13, "VarCompare");
    bool aText = a.Type() == VarType::String;
    bool bText = b.Type() == VarType::String;
    bool aEmpty = a.Type() == VarType::Empty;
    bool bEmpty = b.Type() == VarType::Empty;
    if (aEmpty && bEmpty) return 0;
    // Empty takes the form of its partner: an empty string beside text, and zero beside a number
    // further down. Text is compared after folding, so "abc" equals "ABC".
    if ((aText && (bText || bEmpty)) || (bText && aEmpty)) {
        std::string x = FoldCase(aEmpty ? std::string() : a.TextValue());
        std::string y = FoldCase(bEmpty ? std::string() : b.TextValue());
        int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (aText) return 1;  // a text ranks above any number
    if (bText) return -1;
    double x = aEmpty ? 0.0 : a.Number();
    double y = bEmpty ? 0.0 : b.Number();
    // A NaN is neither below nor above, so it comes out equal to any number.
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

// With Null on either side both VarLess and VarGreater are false, so a false result from one does
// not mean the other holds.
bool VarLess(const ReportValue& a, const ReportValue& b) {
    auto c = compare(a, b);
    return c && *c < 0;
}

bool VarGreater(const ReportValue& a, const ReportValue& b) {
    auto c = compare(a, b);
    return c && *c > 0;
}

// ---- ReportDataCollection ----

std::int32_t ReportDataCollection::Add(const std::string& key, ReportValue value) {
    std::string folded = FoldCase(key);
    // A key differing only in case is a duplicate. The earlier value stays and the new one is
    // dropped.
    if (index_.count(folded)) return kDuplicateKey;
    // The position must be taken before the append below, while the current size is still the slot
    // the new item will get. The index holds the folded key; the item keeps the caller's spelling,
    // which Keys returns in order of insertion.
    index_.emplace(std::move(folded), items_.size());
    items_.emplace_back(key, std::move(value));
    return 0;
}

std::int32_t ReportDataCollection::AddData(const std::string& field, ReportValue value) {
    return Add(field + kDataExtension, std::move(value));
}

std::int32_t ReportDataCollection::AddFormat(const std::string& field, const std::string& format) {
    return Add(field + kFormatExtension, ReportValue::Text(format));
}

const ReportValue* ReportDataCollection::find(const std::string& key) const {
    auto it = index_.find(FoldCase(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

const ReportValue& ReportDataCollection::Item(const std::string& key) const {
    const ReportValue* v = find(key);
    if (!v) RaiseRunTime(kMissingKey, "Collection");
    return *v;
}

std::vector<std::string> ReportDataCollection::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& [k, v] : items_) keys.push_back(k);
    return keys;
}

// "A1" becomes "A01", so that text order matches column order: "A02" sorts before "A10", whereas
// "A2" would sort after it. Lower-case letters and longer names such as "A10" come back unchanged.
std::string TwoDigitWellName(const std::string& name) {
    if (name.size() == 2 && name[0] >= 'A' && name[0] <= 'Z' && name[1] >= '0' && name[1] <= '9')
        return std::string(1, name[0]) + "0" + name[1];
    return name;
}

// Turns the duplicate status of AddData into a run-time error that carries the field name, so a
// repeated field cannot go unnoticed.
void AddReportData(ReportDataCollection& data, const std::string& field, ReportValue value) {
    if (data.AddData(field, std::move(value)) != 0) RaiseRunTime(ReportDataCollection::kDuplicateKey, field);
}

void AddReportFormat(ReportDataCollection& data, const std::string& field, const std::string& format) {
    if (data.AddFormat(field, format) != 0) RaiseRunTime(ReportDataCollection::kDuplicateKey, field);
}

}  // namespace common
