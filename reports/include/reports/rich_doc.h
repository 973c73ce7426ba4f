// A rich-text document as reports need it: characters with their character and
// paragraph formats, pictures as single characters, and the box around it (caret,
// selection, find, span, rich copies of a selection) that the field engine drives.
// Positions count characters of the plain text from 0; "\n" ends a paragraph.
#pragma once

#include "common/report_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace reports {

struct CharFormat {
    std::string font = "Arial";
    std::int32_t halfPoints = 20;  // 10 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t color = 0;  // 0x00BBGGRR
    bool operator==(const CharFormat&) const = default;
};

struct TabStop {
    std::int32_t position = 0;  // twips from the left indent
    char align = 'l';           // 'l', 'c', 'r' or 'd' (decimal)
    bool operator==(const TabStop&) const = default;
};

struct ParaFormat {
    char align = 'l';  // 'l', 'c', 'r', 'j'
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = 0;
    std::int32_t firstIndent = 0;
    std::int32_t spaceBefore = 0;
    std::int32_t spaceAfter = 0;
    std::vector<TabStop> tabs;
    // Kept on one page with the paragraph that follows (a heading with what it heads).
    bool keepNext = false;
    bool operator==(const ParaFormat&) const = default;
};

// The character that stands for a picture in the plain text.
inline constexpr char kObjectChar = '\x01';

class RichDoc {
public:
    RichDoc() = default;
    // Plain text in one format.
    static RichDoc FromText(const std::string& text, const CharFormat& chars = {},
                            const ParaFormat& para = {});

    const std::string& Text() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    bool Empty() const { return text_.empty(); }

    const CharFormat& CharFormatAt(std::size_t pos) const { return charFormats_[cells_.at(pos).charFormat]; }
    // The paragraph format of the paragraph holding pos (the format its "\n" carries);
    // past the end, that of the last paragraph.
    const ParaFormat& ParaFormatAt(std::size_t pos) const;
    const std::shared_ptr<const common::ReportPicture>& PictureAt(std::size_t pos) const;
    // Characters a merge wrote as values: never read again as template text.
    bool IsWritten(std::size_t pos) const { return cells_.at(pos).written; }

    // Appends characters in one format (the builders of documents and the codecs).
    void Append(const std::string& text, const CharFormat& chars, const ParaFormat& para,
                bool written = false);
    void AppendPicture(std::shared_ptr<const common::ReportPicture> picture, const CharFormat& chars,
                       const ParaFormat& para, bool written = false);
    void Append(const RichDoc& other) { Insert(Size(), other); }

    RichDoc Slice(std::size_t pos, std::size_t length) const;
    void Insert(std::size_t pos, const RichDoc& other);
    void Erase(std::size_t pos, std::size_t length);
    void Clear();
    // Gives the paragraph holding pos (to its "\n") the format.
    void SetParaFormat(std::size_t pos, const ParaFormat& para);

    bool operator==(const RichDoc& other) const;

    // Removes the characters at the given positions (ascending) in one pass.
    void EraseEach(const std::vector<std::size_t>& positions);

private:
    // Trivially copyable, so that edits in the middle of a long document move
    // memory rather than objects.
    struct Cell {
        std::uint32_t charFormat = 0;
        std::uint32_t paraFormat = 0;
        std::uint32_t picture = 0;  // 1-based into pictures_, 0 for none
        bool written = false;
    };
    struct CharFormatHash {
        std::size_t operator()(const CharFormat& f) const;
    };
    struct ParaFormatHash {
        std::size_t operator()(const ParaFormat& f) const;
    };
    std::uint32_t internChar(const CharFormat& f);
    std::uint32_t internPara(const ParaFormat& f);
    std::uint32_t keepPicture(std::shared_ptr<const common::ReportPicture> picture);
    const ParaFormat& paraOfParagraphEndingAt(std::size_t end) const;

    std::string text_;
    std::vector<Cell> cells_;
    std::vector<CharFormat> charFormats_{CharFormat{}};
    std::vector<ParaFormat> paraFormats_{ParaFormat{}};
    std::unordered_map<CharFormat, std::uint32_t, CharFormatHash> charIds_{{CharFormat{}, 0}};
    std::unordered_map<ParaFormat, std::uint32_t, ParaFormatHash> paraIds_{{ParaFormat{}, 0}};
    std::vector<std::shared_ptr<const common::ReportPicture>> pictures_;
};

// The box a template is merged in: a document with a caret and a selection, as the
// rich-text control the engine was written against offers them.
class RichTextBox {
public:
    const RichDoc& Document() const { return doc_; }
    // Replaces the document; the caret goes to 0.
    void SetDocument(RichDoc doc);
    const std::string& Text() const { return doc_.Text(); }

    std::int32_t SelStart() const { return selStart_; }
    std::int32_t SelLength() const { return selLength_; }
    // Collapses the selection at pos (clamped to the text).
    void SetSelStart(std::int32_t pos);
    // Clamped to the end of the text.
    void SetSelLength(std::int32_t length);
    void Select(std::int32_t start, std::int32_t length);

    std::string SelText() const;
    // Replaces the selection in the format of its first character (of the character
    // before the caret when nothing is selected); the caret goes after the new text.
    // `written` marks the text as a merged value.
    void SetSelText(const std::string& text, bool written = false);
    RichDoc SelRich() const;
    // Replaces the selection (or inserts at the caret); the caret goes after it.
    void SetSelRich(const RichDoc& fragment);
    // Puts a picture in place of the selection; the caret goes after it. A picture
    // in pieces goes in as its pieces, a paragraph each, as cut for the wrap width.
    void InsertPicture(std::shared_ptr<const common::ReportPicture> picture, bool written = false);
    // The width of the line the box wraps at (twips; 0: none given). A picture in
    // pieces that was placed for another width is cut again for this one; the caret
    // then goes to 0.
    std::int32_t WrapWidth() const { return wrapWidth_; }
    void SetWrapWidth(std::int32_t twips);

    // Case-insensitive search forward from start; selects and answers the hit, or -1.
    // The box keeps a folded copy of its text, so a search costs the distance searched.
    std::int32_t Find(const std::string& text, std::int32_t start);
    // Removes the characters at the given positions (ascending); the caret goes to 0.
    void EraseEach(const std::vector<std::size_t>& positions);
    // Extends the selection forward from its start, or backward from its end, over
    // characters in the set (negate false) or not in it (negate true).
    void Span(const std::string& set, bool forward, bool negate);

    bool Locked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    bool Redraw() const { return redraw_; }
    // Counts repaints, so a test sees that drawing came back.
    void SetRedraw(bool redraw);
    int Repaints() const { return repaints_; }

private:
    // Every edit goes through here, so the folded copy follows the text.
    void replace(std::size_t at, std::size_t length, const RichDoc& fragment);

    RichDoc doc_;
    std::string folded_;
    std::int32_t wrapWidth_ = 0;
    // The pictures placed since the document was set that have pieces for other widths.
    std::vector<std::shared_ptr<const common::ReportPicture>> cutPictures_;
    std::int32_t selStart_ = 0;
    std::int32_t selLength_ = 0;
    bool locked_ = false;
    bool redraw_ = true;
    int repaints_ = 0;
};

}  // namespace reports
