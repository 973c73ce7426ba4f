#include "reports/rich_doc.h"

#include "common/report_data.h"

#include <algorithm>

namespace reports {

RichDoc RichDoc::FromText(const std::string& text, const CharFormat& chars, const ParaFormat& para) {
    RichDoc doc;
    doc.Append(text, chars, para);
    return doc;
}

std::uint16_t RichDoc::internChar(const CharFormat& f) {
    auto it = std::find(charFormats_.begin(), charFormats_.end(), f);
    if (it != charFormats_.end()) return static_cast<std::uint16_t>(it - charFormats_.begin());
    charFormats_.push_back(f);
    return static_cast<std::uint16_t>(charFormats_.size() - 1);
}

std::uint16_t RichDoc::internPara(const ParaFormat& f) {
    auto it = std::find(paraFormats_.begin(), paraFormats_.end(), f);
    if (it != paraFormats_.end()) return static_cast<std::uint16_t>(it - paraFormats_.begin());
    paraFormats_.push_back(f);
    return static_cast<std::uint16_t>(paraFormats_.size() - 1);
}

const ParaFormat& RichDoc::ParaFormatAt(std::size_t pos) const {
    if (cells_.empty()) return paraFormats_[0];
    std::size_t end = text_.find('\n', std::min(pos, text_.size()));
    if (end == std::string::npos) end = text_.size() - 1;
    return paraFormats_[cells_[end].paraFormat];
}

void RichDoc::Append(const std::string& text, const CharFormat& chars, const ParaFormat& para, bool written) {
    Cell cell{internChar(chars), internPara(para), written, nullptr};
    text_ += text;
    cells_.insert(cells_.end(), text.size(), cell);
}

void RichDoc::AppendPicture(std::shared_ptr<const common::ReportPicture> picture, const CharFormat& chars,
                            const ParaFormat& para, bool written) {
    text_ += kObjectChar;
    cells_.push_back(Cell{internChar(chars), internPara(para), written, std::move(picture)});
}

RichDoc RichDoc::Slice(std::size_t pos, std::size_t length) const {
    RichDoc out;
    pos = std::min(pos, text_.size());
    length = std::min(length, text_.size() - pos);
    out.text_ = text_.substr(pos, length);
    out.cells_.reserve(length);
    for (std::size_t i = pos; i < pos + length; ++i) {
        Cell c = cells_[i];
        c.charFormat = out.internChar(charFormats_[c.charFormat]);
        // A slice that ends inside a paragraph keeps that paragraph's format.
        c.paraFormat = out.internPara(ParaFormatAt(i));
        out.cells_.push_back(std::move(c));
    }
    return out;
}

void RichDoc::Insert(std::size_t pos, const RichDoc& other) {
    pos = std::min(pos, text_.size());
    std::vector<Cell> cells;
    cells.reserve(other.cells_.size());
    std::vector<std::uint16_t> charMap, paraMap;
    for (const auto& f : other.charFormats_) charMap.push_back(internChar(f));
    for (const auto& f : other.paraFormats_) paraMap.push_back(internPara(f));
    for (Cell c : other.cells_) {
        c.charFormat = charMap[c.charFormat];
        c.paraFormat = paraMap[c.paraFormat];
        cells.push_back(std::move(c));
    }
    text_.insert(pos, other.text_);
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(pos), cells.begin(), cells.end());
}

void RichDoc::Erase(std::size_t pos, std::size_t length) {
    pos = std::min(pos, text_.size());
    length = std::min(length, text_.size() - pos);
    text_.erase(pos, length);
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(pos);
    cells_.erase(first, first + static_cast<std::ptrdiff_t>(length));
}

void RichDoc::Clear() {
    *this = RichDoc();
}

void RichDoc::SetParaFormat(std::size_t pos, const ParaFormat& para) {
    if (cells_.empty()) return;
    pos = std::min(pos, text_.size() - 1);
    std::size_t begin = 0;
    if (pos > 0) {
        std::size_t prev = text_.rfind('\n', pos - 1);
        begin = prev == std::string::npos ? 0 : prev + 1;
    }
    std::size_t end = text_.find('\n', pos);
    end = end == std::string::npos ? text_.size() : end + 1;
    std::uint16_t id = internPara(para);
    for (std::size_t i = begin; i < end; ++i) cells_[i].paraFormat = id;
}

bool RichDoc::operator==(const RichDoc& other) const {
    if (text_ != other.text_) return false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!(CharFormatAt(i) == other.CharFormatAt(i))) return false;
        if ((text_[i] == '\n' || i + 1 == text_.size()) && !(ParaFormatAt(i) == other.ParaFormatAt(i)))
            return false;
        const auto& a = cells_[i].picture;
        const auto& b = other.cells_[i].picture;
        if ((a == nullptr) != (b == nullptr)) return false;
        if (a && (a->png != b->png || a->widthPx != b->widthPx || a->heightPx != b->heightPx)) return false;
    }
    return true;
}

// ---- RichTextBox ----

void RichTextBox::SetDocument(RichDoc doc) {
    doc_ = std::move(doc);
    selStart_ = 0;
    selLength_ = 0;
}

void RichTextBox::SetSelStart(std::int32_t pos) {
    selStart_ = std::clamp<std::int32_t>(pos, 0, static_cast<std::int32_t>(doc_.Size()));
    selLength_ = 0;
}

void RichTextBox::SetSelLength(std::int32_t length) {
    selLength_ = std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(doc_.Size()) - selStart_);
}

void RichTextBox::Select(std::int32_t start, std::int32_t length) {
    SetSelStart(start);
    SetSelLength(length);
}

std::string RichTextBox::SelText() const {
    return doc_.Text().substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void RichTextBox::SetSelText(const std::string& text, bool written) {
    auto at = static_cast<std::size_t>(selStart_);
    CharFormat chars;
    ParaFormat para;
    if (!doc_.Empty()) {
        std::size_t from = selLength_ > 0 || at == 0 ? std::min(at, doc_.Size() - 1) : at - 1;
        chars = doc_.CharFormatAt(from);
        para = doc_.ParaFormatAt(at);
    }
    RichDoc fragment;
    fragment.Append(text, chars, para, written);
    doc_.Erase(at, static_cast<std::size_t>(selLength_));
    doc_.Insert(at, fragment);
    selStart_ = static_cast<std::int32_t>(at + text.size());
    selLength_ = 0;
}

RichDoc RichTextBox::SelRich() const {
    return doc_.Slice(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void RichTextBox::SetSelRich(const RichDoc& fragment) {
    auto at = static_cast<std::size_t>(selStart_);
    doc_.Erase(at, static_cast<std::size_t>(selLength_));
    doc_.Insert(at, fragment);
    selStart_ = static_cast<std::int32_t>(at + fragment.Size());
    selLength_ = 0;
}

void RichTextBox::InsertPicture(std::shared_ptr<const common::ReportPicture> picture, bool written) {
    auto at = static_cast<std::size_t>(selStart_);
    CharFormat chars;
    ParaFormat para;
    if (!doc_.Empty()) {
        chars = doc_.CharFormatAt(std::min(at, doc_.Size() - 1));
        para = doc_.ParaFormatAt(at);
    }
    RichDoc pic;
    pic.AppendPicture(std::move(picture), chars, para, written);
    SetSelRich(pic);
}

std::int32_t RichTextBox::Find(const std::string& text, std::int32_t start) {
    if (text.empty() || start < 0 || start > static_cast<std::int32_t>(doc_.Size())) return -1;
    std::string hay = common::FoldCase(doc_.Text());
    std::size_t hit = hay.find(common::FoldCase(text), static_cast<std::size_t>(start));
    if (hit == std::string::npos) return -1;
    Select(static_cast<std::int32_t>(hit), static_cast<std::int32_t>(text.size()));
    return static_cast<std::int32_t>(hit);
}

void RichTextBox::Span(const std::string& set, bool forward, bool negate) {
    const std::string& t = doc_.Text();
    auto inSet = [&](char c) { return (set.find(c) != std::string::npos) != negate; };
    if (forward) {
        auto end = static_cast<std::size_t>(selStart_ + selLength_);
        while (end < t.size() && inSet(t[end])) ++end;
        selLength_ = static_cast<std::int32_t>(end) - selStart_;
    } else {
        auto begin = static_cast<std::size_t>(selStart_);
        auto end = static_cast<std::size_t>(selStart_ + selLength_);
        while (begin > 0 && inSet(t[begin - 1])) --begin;
        selStart_ = static_cast<std::int32_t>(begin);
        selLength_ = static_cast<std::int32_t>(end - begin);
    }
}

void RichTextBox::SetRedraw(bool redraw) {
    redraw_ = redraw;
    if (redraw) ++repaints_;
}

}  // namespace reports
