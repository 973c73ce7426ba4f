/*
 * Holds formatted text and a text box that edits it. RichDoc keeps one cell for each byte of
 * text_, and a cell holds numbers that point into tables of distinct formats and of pictures. A
 * paragraph takes its format from the cell that ends it, the line feed or the last character, so
 * an edit at that end can change the whole paragraph. RichTextBox works on its RichDoc through the
 * current selection and keeps a case-folded copy of the text for Find; an edit must go through
 * `replace`, or rebuild that copy, to keep the two in step.
 */
#include "reports/rich_doc.h"

#include "common/report_data.h"

#include <algorithm>

namespace reports {

RichDoc RichDoc::FromText(const std::string& text, const CharFormat& chars, const ParaFormat& para) {
    RichDoc doc;
    doc.Append(text, chars, para);
    return doc;
}

namespace {

void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

const std::shared_ptr<const common::ReportPicture>& noPicture() {
    static const std::shared_ptr<const common::ReportPicture> none;
    return none;
}

}  // namespace

// Equal formats must give equal hashes, or the lookup in internChar would miss and store the same
// format twice. A field that equality ignores must therefore stay out of the hash.
std::size_t RichDoc::CharFormatHash::operator()(const CharFormat& f) const {
    std::size_t seed = std::hash<std::string>()(f.font);
    mix(seed, static_cast<std::size_t>(f.halfPoints));
    mix(seed, (f.bold ? 1u : 0u) | (f.italic ? 2u : 0u) | (f.underline ? 4u : 0u));
    mix(seed, f.color);
    return seed;
}

std::size_t RichDoc::ParaFormatHash::operator()(const ParaFormat& f) const {
    std::size_t seed = static_cast<unsigned char>(f.align);
    mix(seed, f.keepNext ? 1u : 0u);
    for (std::int32_t v : {f.leftIndent, f.rightIndent, f.firstIndent, f.spaceBefore, f.spaceAfter})
        mix(seed, static_cast<std::size_t>(static_cast<std::uint32_t>(v)));
    for (const TabStop& t : f.tabs) {
        mix(seed, static_cast<std::size_t>(static_cast<std::uint32_t>(t.position)));
        mix(seed, static_cast<unsigned char>(t.align));
    }
    return seed;
}

// The id is the place the format is about to take in charFormats_: with two stored, a new one gets
// id 2. Entries are not removed one by one, so ids held by cells stay valid.
std::uint32_t RichDoc::internChar(const CharFormat& f) {
    auto [it, added] = charIds_.try_emplace(f, static_cast<std::uint32_t>(charFormats_.size()));
    if (added) charFormats_.push_back(f);
    return it->second;
}

std::uint32_t RichDoc::internPara(const ParaFormat& f) {
    auto [it, added] = paraIds_.try_emplace(f, static_cast<std::uint32_t>(paraFormats_.size()));
    if (added) paraFormats_.push_back(f);
    return it->second;
}

// Ids are taken after the push and so start at 1, which leaves 0 to mean no picture. Pictures are
// not compared, so one added twice gets two ids.
std::uint32_t RichDoc::keepPicture(std::shared_ptr<const common::ReportPicture> picture) {
    if (!picture) return 0;
    pictures_.push_back(std::move(picture));
    return static_cast<std::uint32_t>(pictures_.size());
}

const std::shared_ptr<const common::ReportPicture>& RichDoc::PictureAt(std::size_t pos) const {
    const std::uint32_t picture = cells_.at(pos).picture;
    return picture == 0 ? noPicture() : pictures_[picture - 1];
}

const ParaFormat& RichDoc::paraOfParagraphEndingAt(std::size_t end) const {
    return paraFormats_[cells_[end].paraFormat];
}

// Looks forward from `pos` to the line feed that ends the paragraph, or to the last character if
// there is none. A position past the end gives the last paragraph. An empty document answers with
// entry 0, so paraFormats_ must not be empty.
const ParaFormat& RichDoc::ParaFormatAt(std::size_t pos) const {
    if (cells_.empty()) return paraFormats_[0];
    std::size_t end = text_.find('\n', std::min(pos, text_.size()));
    if (end == std::string::npos) end = text_.size() - 1;
    return paraOfParagraphEndingAt(end);
}

// Text added after an unfinished paragraph can change that paragraph's look: "ab" with format A
// followed by "c\n" with format B reads as one paragraph in B.
void RichDoc::Append(const std::string& text, const CharFormat& chars, const ParaFormat& para, bool written) {
    Cell cell{internChar(chars), internPara(para), 0, written};
    text_ += text;
    cells_.insert(cells_.end(), text.size(), cell);
}

void RichDoc::AppendPicture(std::shared_ptr<const common::ReportPicture> picture, const CharFormat& chars,
                            const ParaFormat& para, bool written) {
    const std::uint32_t charId = internChar(chars);
    const std::uint32_t paraId = internPara(para);
    text_ += kObjectChar;
    cells_.push_back(Cell{charId, paraId, keepPicture(std::move(picture)), written});
}

RichDoc RichDoc::Slice(std::size_t pos, std::size_t length) const {
    RichDoc out;
    pos = std::min(pos, text_.size());
    // Relies on `pos` being clamped first, since the unsigned subtraction would wrap if `pos` lay
    // past the end.
    length = std::min(length, text_.size() - pos);
    out.text_ = text_.substr(pos, length);
    out.cells_.reserve(length);
    std::size_t paragraphEnd = 0;
    std::uint32_t paraId = 0;
    for (std::size_t i = pos; i < pos + length; ++i) {
        // A slice that ends inside a paragraph keeps that paragraph's format.
        if (i == pos || i > paragraphEnd) {
            paragraphEnd = text_.find('\n', i);
            if (paragraphEnd == std::string::npos) paragraphEnd = text_.size() - 1;
            paraId = out.internPara(paraOfParagraphEndingAt(paragraphEnd));
        }
        const Cell& c = cells_[i];
        out.cells_.push_back(Cell{out.internChar(charFormats_[c.charFormat]), paraId,
                                  c.picture ? out.keepPicture(pictures_[c.picture - 1]) : 0, c.written});
    }
    return out;
}

// Ids count only within their own document, so the formats of `other` are entered here first and
// its cells translated through the two maps: if its format 1 is stored here as 4, a cell with 1
// goes in with 4.
void RichDoc::Insert(std::size_t pos, const RichDoc& other) {
    pos = std::min(pos, text_.size());
    std::vector<std::uint32_t> charMap, paraMap;
    charMap.reserve(other.charFormats_.size());
    paraMap.reserve(other.paraFormats_.size());
    for (const auto& f : other.charFormats_) charMap.push_back(internChar(f));
    for (const auto& f : other.paraFormats_) paraMap.push_back(internPara(f));
    std::vector<Cell> cells;
    cells.reserve(other.cells_.size());
    for (const Cell& c : other.cells_) {
        cells.push_back(Cell{charMap[c.charFormat], paraMap[c.paraFormat],
                             c.picture ? keepPicture(other.pictures_[c.picture - 1]) : 0, c.written});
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

// `positions` must be in rising order; duplicates and positions past the end do no harm. The text
// is packed in place in one pass, which works because `out` does not run ahead of `i`. With {2},
// "a::b" becomes "a:b".
void RichDoc::EraseEach(const std::vector<std::size_t>& positions) {
    std::size_t out = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        while (next < positions.size() && positions[next] < i) ++next;
        if (next < positions.size() && positions[next] == i) {
            // The character before takes over the paragraph format the removed one
            // carried, in case it ends the text now.
            if (out > 0) cells_[out - 1].paraFormat = cells_[i].paraFormat;
            continue;
        }
        text_[out] = text_[i];
        cells_[out] = cells_[i];
        ++out;
    }
    text_.resize(out);
    cells_.resize(out);
}

void RichDoc::Clear() {
    *this = RichDoc();
}

void RichDoc::SetParaFormat(std::size_t pos, const ParaFormat& para) {
    if (cells_.empty()) return;
    pos = std::min(pos, text_.size() - 1);
    std::size_t begin = 0;
    if (pos > 0) {
        // The search starts before `pos`, so a line feed at `pos` counts as the end of its own
        // paragraph. In "ab\ncd", positions 0 to 2 all give the range 0 to 3.
        std::size_t prev = text_.rfind('\n', pos - 1);
        begin = prev == std::string::npos ? 0 : prev + 1;
    }
    std::size_t end = text_.find('\n', pos);
    end = end == std::string::npos ? text_.size() : end + 1;
    const std::uint32_t id = internPara(para);
    // The format goes on each cell, not just the one that ends the paragraph, so it survives when
    // the end is erased.
    for (std::size_t i = begin; i < end; ++i) cells_[i].paraFormat = id;
}

// Compares what the ids stand for, since two equal documents can number their formats differently.
// Paragraph formats count only where a paragraph ends, pictures are compared by content and size,
// and the written marks are left out.
bool RichDoc::operator==(const RichDoc& other) const {
    if (text_ != other.text_) return false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!(CharFormatAt(i) == other.CharFormatAt(i))) return false;
        if ((text_[i] == '\n' || i + 1 == text_.size()) && !(ParaFormatAt(i) == other.ParaFormatAt(i)))
            return false;
        const auto& a = PictureAt(i);
        const auto& b = other.PictureAt(i);
        if ((a == nullptr) != (b == nullptr)) return false;
        if (a && (a->png != b->png || a->widthPx != b->widthPx || a->heightPx != b->heightPx)) return false;
    }
    return true;
}

// ---- RichTextBox ----

void RichTextBox::SetDocument(RichDoc doc) {
    doc_ = std::move(doc);
    // The list belongs to the old text. Pictures that come in with the new document are not on it,
    // so SetWrapWidth leaves them as they are cut.
    cutPictures_.clear();
    folded_ = common::FoldCase(doc_.Text());
    selStart_ = 0;
    selLength_ = 0;
}

// Folds only the fragment and makes the same edit in both texts, which holds as long as FoldCase
// keeps the length and treats each character on its own. The selection is not moved; callers must
// set it afterwards.
void RichTextBox::replace(std::size_t at, std::size_t length, const RichDoc& fragment) {
    doc_.Erase(at, length);
    doc_.Insert(at, fragment);
    at = std::min(at, folded_.size());
    folded_.replace(at, std::min(length, folded_.size() - at), common::FoldCase(fragment.Text()));
}

void RichTextBox::EraseEach(const std::vector<std::size_t>& positions) {
    doc_.EraseEach(positions);
    folded_ = common::FoldCase(doc_.Text());
    selStart_ = 0;
    selLength_ = 0;
}

void RichTextBox::SetSelStart(std::int32_t pos) {
    selStart_ = std::clamp<std::int32_t>(pos, 0, static_cast<std::int32_t>(doc_.Size()));
    selLength_ = 0;
}

void RichTextBox::SetSelLength(std::int32_t length) {
    // Clamped to the text after selStart_, so the start has to be set first: with 10 characters
    // and a start of 8, a length of 5 becomes 2.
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
        // Replacing takes the look of the first selected character; plain inserting takes that of
        // the character before the cursor, or of the first one at position 0. The formats are
        // copied before `replace` removes their source.
        std::size_t from = selLength_ > 0 || at == 0 ? std::min(at, doc_.Size() - 1) : at - 1;
        chars = doc_.CharFormatAt(from);
        para = doc_.ParaFormatAt(at);
    }
    RichDoc fragment;
    fragment.Append(text, chars, para, written);
    replace(at, static_cast<std::size_t>(selLength_), fragment);
    selStart_ = static_cast<std::int32_t>(at + text.size());
    selLength_ = 0;
}

RichDoc RichTextBox::SelRich() const {
    return doc_.Slice(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void RichTextBox::SetSelRich(const RichDoc& fragment) {
    auto at = static_cast<std::size_t>(selStart_);
    replace(at, static_cast<std::size_t>(selLength_), fragment);
    selStart_ = static_cast<std::int32_t>(at + fragment.Size());
    selLength_ = 0;
}

namespace {

using Pieces = std::vector<std::shared_ptr<const common::ReportPicture>>;

// The pieces of `picture` for a line of `line` twips (0: none given): the widest cut
// that the line holds, else the picture's own pieces.
const Pieces& piecesFor(const common::ReportPicture& picture, std::int32_t line) {
    // With cuts for 5000 and 9000 twips, a line of 8000 gets the 5000 cut, and a line of 4000 or 0
    // gets the picture's own pieces.
    const common::ReportPicture::Cut* chosen = nullptr;
    for (const common::ReportPicture::Cut& cut : picture.widerCuts)
        if (line > 0 && cut.lineTwips <= line && (!chosen || cut.lineTwips > chosen->lineTwips))
            chosen = &cut;
    if (!chosen || chosen->Pieces().empty()) return picture.pieces;
    return chosen->Pieces();
}

// Each piece a paragraph of its own, so that a page may end between two.
RichDoc piecesDoc(const Pieces& pieces, const CharFormat& chars, const ParaFormat& para, bool written) {
    RichDoc pic;
    // Line feeds stand only between pieces, so n pieces take 2n - 1 positions and text that
    // follows joins the paragraph of the last piece.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) pic.Append("\n", chars, para, written);
        pic.AppendPicture(pieces[i], chars, para, written);
    }
    return pic;
}

// Whether the pieces stand at `pos` one paragraph each, as piecesDoc placed them.
bool piecesAt(const RichDoc& doc, std::size_t pos, const Pieces& pieces) {
    // The size test comes first because PictureAt throws past the end: three pieces at 4 need a
    // size of at least 9. Pieces are then matched by pointer, not by content.
    if (pieces.empty() || pos + 2 * pieces.size() - 1 > doc.Size()) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (doc.PictureAt(pos + 2 * i) != pieces[i]) return false;
        if (i + 1 < pieces.size() && doc.Text()[pos + 2 * i + 1] != '\n') return false;
    }
    return true;
}

}  // namespace

void RichTextBox::InsertPicture(std::shared_ptr<const common::ReportPicture> picture, bool written) {
    auto at = static_cast<std::size_t>(selStart_);
    CharFormat chars;
    ParaFormat para;
    if (!doc_.Empty()) {
        chars = doc_.CharFormatAt(std::min(at, doc_.Size() - 1));
        para = doc_.ParaFormatAt(at);
    }
    RichDoc pic;
    if (picture && !picture->pieces.empty()) {
        pic = piecesDoc(piecesFor(*picture, wrapWidth_), chars, para, written);
        // Only a picture with other cuts can ever be cut again, so only those are remembered. The
        // move has to come after piecesDoc, which still reads the picture.
        if (!picture->widerCuts.empty()) cutPictures_.push_back(std::move(picture));
    } else {
        pic.AppendPicture(std::move(picture), chars, para, written);
    }
    SetSelRich(pic);
}

void RichTextBox::SetWrapWidth(std::int32_t twips) {
    if (twips == wrapWidth_) return;
    wrapWidth_ = twips;
    // Pictures in pieces are cut again for the new line, as text wraps again.
    bool recut = false;
    for (const auto& picture : cutPictures_) {
        // A reference into the picture itself, which lets the loop below skip the wanted cut by
        // comparing addresses.
        const Pieces& wanted = piecesFor(*picture, twips);
        std::vector<const Pieces*> cuts{&picture->pieces};
        for (const common::ReportPicture::Cut& cut : picture->widerCuts) cuts.push_back(&cut.pieces);
        for (const Pieces* cut : cuts) {
            if (cut == &wanted) continue;
            for (std::size_t pos = 0; pos < doc_.Size(); ++pos) {
                if (!piecesAt(doc_, pos, *cut)) continue;
                // Built before `replace`, because the formats and the written mark are read from
                // the pieces about to go.
                const RichDoc pic =
                    piecesDoc(wanted, doc_.CharFormatAt(pos), doc_.ParaFormatAt(pos), doc_.IsWritten(pos));
                replace(pos, 2 * cut->size() - 1, pic);
                // Steps to the last position of the new pieces, and the loop's ++pos then leaves
                // them. If three pieces at 10 become two, five positions give way to three and the
                // search resumes at 13. Size() is not 0 here, as InsertPicture remembers no
                // picture without pieces.
                pos += pic.Size() - 1;
                recut = true;
            }
        }
    }
    // Positions after a recut picture may have shifted, so the old selection no longer fits.
    if (recut) {
        selStart_ = 0;
        selLength_ = 0;
    }
}

// Ignores case. A hit is selected; a miss leaves the selection as it was. The hit in folded_
// serves as a position in the document because the two have the same length.
std::int32_t RichTextBox::Find(const std::string& text, std::int32_t start) {
    if (text.empty() || start < 0 || start > static_cast<std::int32_t>(doc_.Size())) return -1;
    std::size_t hit = folded_.find(common::FoldCase(text), static_cast<std::size_t>(start));
    if (hit == std::string::npos) return -1;
    Select(static_cast<std::int32_t>(hit), static_cast<std::int32_t>(text.size()));
    return static_cast<std::int32_t>(hit);
}

// Grows the selection and does not shrink it: forward moves its end, backward its start. With
// `negate` it runs over characters outside `set`. In "ab\ncd" with the cursor at 4, "\r\n" negated
// gives start 3 when run backward, then length 2 when run forward, which is the whole line.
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
    // Counts each call that turns redrawing on, even if it was on already.
    if (redraw) ++repaints_;
}

}  // namespace reports
