#include "protocol/gradient_table.h"

#include "protocol/gradient_temp.h"
#include "raised.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>

namespace protocol {

namespace {

constexpr const char* kGradientTableSource = "CGradientTable";
// Each list value is read into a buffer of this size, so longer lines are cut.
constexpr std::size_t kValueCapacity = 80;
// Rows are lettered from "A".
constexpr int kMaxPlateRows = 26;

// A decimal number: sign, digits with an optional fraction, optional exponent.
bool parseNumber(const std::string& text, double& value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
    }
    if (digits == 0) return false;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        ++j;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (j != text.size()) return false;
    // from_chars takes no leading '+'.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Reads a comma-separated list of `count` numbers. The value is cut at its first ';'
// and every blank, tab, CR and LF is removed before it is split. False when the count
// differs or an element is not numeric; 6 is raised for an element beyond 16 bits.
bool readList(const platform::ini::IniText& file, const std::string& section, const std::string& key,
              int count, std::vector<std::int16_t>& out) {
    std::string value = platform::ini::ReadString(file, section, key, "", kValueCapacity);
    value = value.substr(0, value.find(';'));
    std::erase_if(value, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });

    std::vector<std::string> elements;
    if (!value.empty()) {
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = value.find(',', start);
            elements.push_back(value.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (static_cast<int>(elements.size()) != count) return false;

    std::vector<double> numbers(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (!parseNumber(elements[k], numbers[k])) return false;
    }
    out.clear();
    for (double n : numbers) out.push_back(detail::RoundInt16(n, kGradientTableSource));
    return true;
}

std::int16_t countValue(const platform::ini::IniText& file, const std::string& key) {
    return detail::RoundInt16(platform::ini::ReadInt(file, "Table96", key, 0), kGradientTableSource);
}

bool strictlyAscending(const std::vector<std::int16_t>& grid) {
    return std::adjacent_find(grid.begin(), grid.end(), std::greater_equal<>()) == grid.end();
}

// (last - first) / (count - 1) in 16-bit arithmetic, truncating toward zero.
std::int16_t gridStep(const std::vector<std::int16_t>& grid) {
    int difference = grid.back() - grid.front();
    if (difference > 32767 || difference < -32768) detail::RaiseRunTime(6, kGradientTableSource);
    int intervals = static_cast<int>(grid.size()) - 1;
    if (intervals == 0) detail::RaiseRunTime(11, kGradientTableSource);
    return static_cast<std::int16_t>(difference / intervals);
}

}  // namespace

std::shared_ptr<CGradientTable> CGradientTable::New() {
    return std::shared_ptr<CGradientTable>(new CGradientTable());
}

std::int32_t CGradientTable::SpanMultiplier(std::int16_t row, float& value) const {
    value = 0.0f;
    if (!loaded_) return 0;
    return detail::Status([&] {
        if (row < 0 || row >= plateRows_) detail::RaiseRunTime(9, kGradientTableSource);
        value = static_cast<float>(spanMultipliers_[row]) / 1000.0f;
    });
}

std::int32_t CGradientTable::Correction(std::int16_t row, float baseTemp, float span, double& value) const {
    value = 0.0;
    return detail::Status([&] { correction(row, baseTemp, span, value); });
}

void CGradientTable::correction(std::int16_t row, float baseTemp, float span, double& value) const {
    value = 0.0;
    if (!loaded_) return;
    if (detail::RoundInt16(span * 100.0f, kGradientTableSource) == 0) return;
    if (row < 0 || row >= plateRows_) detail::RaiseRunTime(9, kGradientTableSource);

    const int inc10 = tableIncrement_ * 10;
    if (inc10 > 32767 || inc10 < -32768) detail::RaiseRunTime(6, kGradientTableSource);
    if (inc10 == 0) detail::RaiseRunTime(11, kGradientTableSource);

    // Base and span enter the grid at 0.1 degree; the remainder keeps the sign of
    // the offset, so a point just below the grid extrapolates instead of failing.
    const int b10 = detail::RoundInt16((baseTemp - MinBaseTemp()) * 10.0f, kGradientTableSource);
    const int iB = b10 / inc10;
    const int fB = b10 % inc10;
    if (iB < 0 || iB >= baseCount_) detail::RaiseRunTime(9, kGradientTableSource);
    const int s10 = detail::RoundInt16((span - MinSpan()) * 10.0f, kGradientTableSource);
    const int iS = s10 / inc10;
    const int fS = s10 % inc10;
    if (iS < 0 || iS >= spanCount_) detail::RaiseRunTime(9, kGradientTableSource);
    const int iB1 = std::min(iB + 1, baseCount_ - 1);
    const int iS1 = std::min(iS + 1, spanCount_ - 1);

    const auto& grid = grids_[row];
    auto at = [&](int b, int s) { return static_cast<std::int64_t>(grid[b * spanCount_ + s]) * 1000; };
    // 64-bit: the products of a steep grid and a large increment leave 32 bits.
    const std::int64_t c00 = at(iB, iS), c01 = at(iB, iS1);
    const std::int64_t low = c00 + (c01 - c00) * fS / inc10;
    const std::int64_t c10 = at(iB1, iS), c11 = at(iB1, iS1);
    const std::int64_t high = c10 + (c11 - c10) * fS / inc10;
    std::int64_t r = low + (high - low) * fB / inc10;
    // Truncates toward zero, so a negative r is not rounded symmetrically; kept so
    // that a calibration gives the same corrections it always gave.
    r = (r + 500) / 1000;
    value = static_cast<double>(static_cast<float>(r)) / 500.0;
}

std::int32_t CGradientTable::LoadTable(std::string& fileName, std::int32_t tableKind) {
    loaded_ = false;
    std::string relative = fileName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    fileName = platform::paths::Join(platform::paths::ProgramFolder(), relative);

    std::int32_t status = 0;
    std::int32_t raised = detail::Status([&] { status = load(fileName, tableKind); });
    return raised != 0 ? raised : status;
}

std::int32_t CGradientTable::load(const std::string& path, std::int32_t tableKind) {
    // Read once: the table is some hundreds of values.
    platform::ini::IniText file;
    platform::ini::IniText::Load(path, file);
    if (platform::ini::ReadInt(file, "Identification", "GradientIniRevision", 0) != 1) {
        return kGradientIniWrongVersion;
    }
    if (tableKind != kGradientTable96) return kGradientInvalidHeadType;
    const std::string section = "Table96";

    plateRows_ = countValue(file, "PlateRows");
    baseCount_ = countValue(file, "BaseTempIncrements");
    spanCount_ = countValue(file, "SpanIncrements");
    // Rows are lettered A to Z; a negative count is as meaningless as none.
    if (plateRows_ < 1 || baseCount_ < 1 || spanCount_ < 1 || plateRows_ > kMaxPlateRows) {
        return kGradientIniCorrupt;
    }

    if (!readList(file, section, "SpanMultipliers", plateRows_, spanMultipliers_)) return kGradientIniCorrupt;
    if (!readList(file, section, "Span", spanCount_, spanGrid_)) return kGradientIniCorrupt;
    if (!readList(file, section, "BaseTemp", baseCount_, baseGrid_)) return kGradientIniCorrupt;
    // The lookup divides by the step and indexes from the first point: a grid that
    // does not rise would give no step or negative indexes.
    if (!strictlyAscending(spanGrid_) || !strictlyAscending(baseGrid_)) return kGradientIniCorrupt;

    tableIncrement_ = gridStep(spanGrid_);
    if (gridStep(baseGrid_) != tableIncrement_) return kGradientIniCorrupt;

    grids_.assign(plateRows_, std::vector<std::int16_t>());
    std::vector<std::int16_t> line;
    for (int i = 0; i < plateRows_; ++i) {
        grids_[i].reserve(static_cast<std::size_t>(baseCount_) * spanCount_);
        for (int j = 0; j < baseCount_; ++j) {
            std::string key = std::string(1, static_cast<char>('A' + i)) + std::to_string(j);
            if (!readList(file, section, key, spanCount_, line)) return kGradientIniCorrupt;
            grids_[i].insert(grids_[i].end(), line.begin(), line.end());
        }
    }
    loaded_ = true;
    return 0;
}

std::unique_ptr<CGradientTemp> CGradientTable::CreateGradientTemp(float baseTemp, float span,
                                                                  std::int32_t& rc) const {
    rc = 0;
    if (!loaded_) return nullptr;
    auto step = std::make_unique<CGradientTemp>();
    rc = step->Init(shared_from_this(), baseTemp, span);
    if (rc != 0) return nullptr;
    return step;
}

}  // namespace protocol
