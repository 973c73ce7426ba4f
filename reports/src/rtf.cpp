/*
 * Converts rich text to a RichDoc and back, from and to strings or files. Reading is one pass over
 * the bytes: braces save and restore the formatting state, control words change that state or the
 * current destination, and other characters go to that destination as document text, a font name,
 * a colour entry or picture digits. Writing goes over the document twice, first to collect fonts
 * and colours for the tables at the head, then to emit paragraphs that refer to them by index.
 * Text is held as one byte per character in code page 1252.
 */
#include "reports/rtf.h"

#include "platform/files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace reports {

namespace {

// Unicode code points of bytes 0x80-0x9F of code page 1252 (0 where unused).
constexpr std::uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps a code point to its code page 1252 byte. ASCII and 0xA0-0xFF have the same value in both;
// others are searched in the table, so 0x20AC is found at index 0 and gives 0x80. A code point
// with no byte there becomes '?'.
char fromUnicode(long code) {
    if (code < 0) code += 65536;  // \u writes values above 32767 as negative numbers
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == code) return static_cast<char>(0x80 + i);
    return '?';
}

// Where characters go. Being part of State, a destination holds to the end of the group that set
// it and is inherited by the groups inside.
enum class Dest { Text, FontTable, ColorTable, Picture, Skip };

// The part of the reader's state that braces scope: '{' saves a copy and '}' puts it back. What
// must outlive a group, such as the font and colour tables, is a member of Reader instead.
struct State {
    CharFormat chars;
    ParaFormat para;
    Dest dest = Dest::Text;
    int ucSkip = 1;
};

// Holds one parse. Run moves the document out and never rewinds, so each input needs a new Reader,
// and the input string must outlive it because only a reference is kept.
class Reader {
public:
    explicit Reader(const std::string& rtf) : in_(rtf) {}

    // Succeeds only when the outermost group closes and nothing but spaces and line ends follow.
    // doc is assigned only then, so a refused input leaves it as it was.
    bool Run(RichDoc& doc) {
        if (in_.compare(0, 5, "{\\rtf") != 0) return false;
        std::vector<State> stack;
        State st;
        while (pos_ < in_.size()) {
            char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                // The stack grows with the nesting of the input, so one '{' too many refuses the
                // whole input.
                if (stack.size() >= kMaxRtfGroupDepth) return false;
                stack.push_back(st);
                continue;
            }
            if (c == '}') {
                ++pos_;
                if (stack.empty()) return false;
                // A picture is complete when the group that opened it closes. Groups nested inside
                // inherit Picture and must not finish it, hence the look at the destination being
                // returned to. This comes before st is restored, since the picture takes the
                // formats of its own group.
                if (st.dest == Dest::Picture && stack.back().dest != Dest::Picture) finishPicture(st);
                if (stack.size() == 1) {
                    // The last paragraph has no \par: it takes the format in force.
                    finishParagraph(st.para);
                    // Anything after the outermost group is not part of the document.
                    if (in_.find_first_not_of(" \r\n", pos_) != std::string::npos) return false;
                    doc = std::move(doc_);
                    return true;
                }
                st = stack.back();
                stack.pop_back();
                continue;
            }
            if (c == '\\') {
                controlWord(st);
                if (refused_) return false;
                continue;
            }
            ++pos_;
            if (c == '\r' || c == '\n') continue;
            text(st, c);
        }
        return false;  // the outermost group never closed
    }

private:
    void text(State& st, char c) {
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        switch (st.dest) {
            case Dest::Text:
                doc_.Append(std::string(1, c), st.chars, st.para);
                break;
            case Dest::FontTable:
                if (c == ';') {
                    fonts_[fontNumber_] = fontName_;
                    fontName_.clear();
                } else {
                    fontName_ += c;
                }
                break;
            case Dest::ColorTable:
                if (c == ';') {
                    // Each ';' makes an entry, an empty one too, because \cf counts positions: in
                    // "\colortbl ;\red255;" entry 0 is 0 and entry 1 is red.
                    colors_.push_back(colorSeen_ ? color_ : 0u);
                    color_ = 0;
                    colorSeen_ = false;
                }
                break;
            case Dest::Picture:
                // Only hex digits are kept, so line breaks between them do no harm.
                if (std::isxdigit(static_cast<unsigned char>(c))) hex_ += c;
                break;
            case Dest::Skip:
                break;
        }
    }

    void controlWord(State& st) {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
                case '\'': {
                    // Two hex digits give one byte: \'e9 yields 0xE9. On input cut short pos_ may
                    // pass the end, which the loop in Run takes as the end.
                    std::string hh = in_.substr(pos_, 2);
                    pos_ += 2;
                    text(st, static_cast<char>(std::strtol(hh.c_str(), nullptr, 16)));
                    break;
                }
                case '*':
                    // The mark takes effect on the next control word, whose group apply then skips
                    // unless it handles that word before the star test.
                    pendingStar_ = true;
                    break;
                case '~':
                    text(st, '\xA0');
                    break;
                case '_':
                    text(st, '-');
                    break;
                case '\n':
                case '\r':
                    text(st, '\n');
                    break;
                case '-':
                    break;
                default:  // \\ \{ \} and other symbols
                    text(st, c);
            }
            return;
        }
        std::size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        std::string word = in_.substr(start, pos_ - start);
        bool hasParam = false;
        long param = 0;
        std::size_t numStart = pos_;
        if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
            param = std::strtol(in_.substr(numStart, pos_ - numStart).c_str(), nullptr, 10);
            hasParam = true;
        }
        // One space after a word only ends it and is swallowed; a second one would be text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        bool star = pendingStar_;
        pendingStar_ = false;
        apply(st, word, hasParam, param, star);
    }

    // Carries out one control word. Order matters: words that set a destination come first, then
    // those of the font table, colour table and picture, each returning, so that only words met in
    // document text reach the formatting chain below.
    void apply(State& st, const std::string& w, bool hasParam, long p, bool star) {
        static const std::set<std::string> kSkipped = {"stylesheet",
                                                       "info",
                                                       "header",
                                                       "footer",
                                                       "headerl",
                                                       "headerr",
                                                       "footerl",
                                                       "footerr",
                                                       "headerf",
                                                       "footerf",
                                                       "listtable",
                                                       "listoverridetable",
                                                       "nonshppict",
                                                       "pntext",
                                                       "pntxta",
                                                       "pntxtb",
                                                       "fldinst",
                                                       "themedata",
                                                       "colorschememapping",
                                                       "latentstyles",
                                                       "datastore",
                                                       "xmlnstbl",
                                                       "rsidtbl",
                                                       "generator",
                                                       "mmathPr",
                                                       "pgdsctbl",
                                                       "object",
                                                       "filetbl",
                                                       "revtbl",
                                                       "bkmkstart",
                                                       "bkmkend",
                                                       "annotation",
                                                       "footnote"};
        // Inside a skipped group nothing may change the destination: a \pict in a header would
        // otherwise start collecting digits.
        if (st.dest == Dest::Skip) return;
        if (w == "fonttbl") {
            st.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            st.dest = Dest::ColorTable;
            return;
        }
        if (w == "pict") {
            st.dest = Dest::Picture;
            hex_.clear();
            png_ = false;
            picture_ = {};
            return;
        }
        // Has to stand before the star test: the word usually comes as {\*\shppict, and the group
        // must stay readable for the \pict inside it. nonshppict is in the skipped list, so the
        // picture is not taken twice.
        if (w == "shppict") return;
        if (kSkipped.count(w) || star) {
            st.dest = Dest::Skip;
            return;
        }
        if (st.dest == Dest::FontTable) {
            if (w == "f") fontNumber_ = static_cast<int>(p);
            return;
        }
        if (st.dest == Dest::ColorTable) {
            // The entry is built as 0x00BBGGRR, each word replacing its own byte:
            // \red18\green52\blue86 gives 0x563412. The writer takes the bytes apart in the same
            // order.
            auto v = static_cast<std::uint32_t>(p & 0xFF);
            if (w == "red") color_ = (color_ & 0xFFFF00u) | v, colorSeen_ = true;
            if (w == "green") color_ = (color_ & 0xFF00FFu) | (v << 8), colorSeen_ = true;
            if (w == "blue") color_ = (color_ & 0x00FFFFu) | (v << 16), colorSeen_ = true;
            return;
        }
        if (st.dest == Dest::Picture) {
            if (w == "pngblip") png_ = true;
            if (w == "picw") picture_.widthPx = static_cast<std::int32_t>(p);
            if (w == "pich") picture_.heightPx = static_cast<std::int32_t>(p);
            if (w == "picwgoal") picture_.widthTwips = static_cast<std::int32_t>(p);
            if (w == "pichgoal") picture_.heightTwips = static_cast<std::int32_t>(p);
            return;
        }
        CharFormat& cf = st.chars;
        ParaFormat& pf = st.para;
        // A switch without a number, or with any number but 0, turns on: \b and \b1 set bold, \b0
        // clears it.
        bool on = !hasParam || p != 0;
        if (w == "deff")
            defaultFont_ = static_cast<int>(p);
        else if (w == "uc")
            st.ucSkip = static_cast<int>(p);
        else if (w == "u") {
            text(st, fromUnicode(p));
            skipChars_ = st.ucSkip;
        } else if (w == "par" || w == "line") {
            // Appended straight to the document, since a break is not a fallback character to be
            // skipped. It goes in before the paragraph is finished, so that it belongs to the
            // paragraph it ends.
            doc_.Append("\n", cf, pf);
            finishParagraph(pf);
        } else if (w == "tab")
            text(st, '\t');
        else if (w == "plain")
            cf = defaultChars();
        else if (w == "f")
            cf.font = fontName(static_cast<int>(p));
        else if (w == "fs")
            cf.halfPoints = static_cast<std::int32_t>(p);
        else if (w == "b")
            cf.bold = on;
        else if (w == "i")
            cf.italic = on;
        else if (w == "ul")
            cf.underline = on;
        else if (w == "ulnone")
            cf.underline = false;
        else if (w == "cf")
            cf.color = p >= 0 && static_cast<std::size_t>(p) < colors_.size()
                           ? colors_[static_cast<std::size_t>(p)]
                           : 0u;
        else if (w == "pard")
            pf = ParaFormat{};
        else if (w == "ql")
            pf.align = 'l';
        else if (w == "qc")
            pf.align = 'c';
        else if (w == "qr")
            pf.align = 'r';
        else if (w == "qj")
            pf.align = 'j';
        else if (w == "li")
            pf.leftIndent = static_cast<std::int32_t>(p);
        else if (w == "ri")
            pf.rightIndent = static_cast<std::int32_t>(p);
        else if (w == "fi")
            pf.firstIndent = static_cast<std::int32_t>(p);
        else if (w == "sb")
            pf.spaceBefore = static_cast<std::int32_t>(p);
        else if (w == "sa")
            pf.spaceAfter = static_cast<std::int32_t>(p);
        else if (w == "keepn")
            pf.keepNext = on;
        else if (w == "tqr")
            tabAlign_ = 'r';
        else if (w == "tqc")
            tabAlign_ = 'c';
        else if (w == "tqdec")
            tabAlign_ = 'd';
        else if (w == "tx") {
            // Every '{' copies the tab list along with the state, so its length is bounded. apply
            // returns nothing and reports the excess through refused_, which makes Run fail.
            if (pf.tabs.size() >= kMaxRtfTabStops) {
                refused_ = true;
                return;
            }
            // An alignment word holds for the next stop only: \tqr\tx2000\tx4000 gives a right
            // stop at 2000 and a left one at 4000.
            pf.tabs.push_back({static_cast<std::int32_t>(p), tabAlign_});
            tabAlign_ = 'l';
        } else if (w == "lquote")
            text(st, '\x91');
        else if (w == "rquote")
            text(st, '\x92');
        else if (w == "ldblquote")
            text(st, '\x93');
        else if (w == "rdblquote")
            text(st, '\x94');
        else if (w == "bullet")
            text(st, '\x95');
        else if (w == "endash")
            text(st, '\x96');
        else if (w == "emdash")
            text(st, '\x97');
    }

    // What \plain resets to: the \deff font at 12 points. The name is looked up at each use
    // because \deff comes ahead of the font table.
    CharFormat defaultChars() const {
        CharFormat cf;
        cf.font = fontName(defaultFont_);
        cf.halfPoints = 24;
        return cf;
    }

    std::string fontName(int number) const {
        auto it = fonts_.find(number);
        return it == fonts_.end() ? CharFormat{}.font : it->second;
    }

    // Gives the paragraph that began at paraStart_ the format in force where it ends, since
    // paragraph words may come after its first characters. An empty one has no character to carry
    // a format and is passed over.
    void finishParagraph(const ParaFormat& pf) {
        if (doc_.Size() > paraStart_) doc_.SetParaFormat(paraStart_, pf);
        paraStart_ = doc_.Size();
    }

    // Turns the collected digits into bytes and appends the picture. Only PNG data is taken; other
    // kinds leave nothing in the document. A last digit without a partner is dropped by the loop
    // bound.
    void finishPicture(const State& st) {
        if (!png_ || hex_.size() < 2) return;
        auto picture = std::make_shared<common::ReportPicture>(picture_);
        picture->png.reserve(hex_.size() / 2);
        for (std::size_t i = 0; i + 1 < hex_.size(); i += 2)
            picture->png += static_cast<char>(std::strtol(hex_.substr(i, 2).c_str(), nullptr, 16));
        doc_.AppendPicture(picture, st.chars, st.para);
    }

    const std::string& in_;
    std::size_t pos_ = 0;
    bool refused_ = false;
    bool pendingStar_ = false;
    int skipChars_ = 0;
    RichDoc doc_;
    std::size_t paraStart_ = 0;
    std::map<int, std::string> fonts_;
    int fontNumber_ = 0;
    std::string fontName_;
    int defaultFont_ = 0;
    std::vector<std::uint32_t> colors_;
    std::uint32_t color_ = 0;
    bool colorSeen_ = false;
    char tabAlign_ = 'l';
    std::string hex_;
    bool png_ = false;
    common::ReportPicture picture_;
};

// In the font table a tab goes as a hex escape: the reader keeps only text there,
// and a \tab control word would be dropped from the name.
void escapeInto(std::string& out, char c, bool fontName = false) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += c;
    } else if (c == '\t' && !fontName) {
        // The space ends the control word and is swallowed by the reader; without it a following
        // letter would join the word.
        out += "\\tab ";
    } else if (u >= 0x80 || u < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\'%02x", u);
        out += buf;
    } else {
        out += c;
    }
}

}  // namespace

// doc is cleared first and filled only from a complete parse, so any refusal leaves it empty.
std::int32_t ReadRtf(const std::string& rtf, RichDoc& doc) {
    doc.Clear();
    if (rtf.size() > kMaxRtfBytes) return kInvalidFileFormat;
    Reader reader(rtf);
    RichDoc read;
    if (!reader.Run(read)) return kInvalidFileFormat;
    doc = std::move(read);
    return 0;
}

std::string WriteRtf(const RichDoc& doc) {
    std::vector<std::string> fonts;
    std::vector<std::uint32_t> colors;
    // Each value once, in first-use order; looked up by hash.
    std::unordered_map<std::string, std::size_t> fontIds;
    std::unordered_map<std::uint32_t, std::size_t> colorIds;
    // Gives the position of a value in its list, adding it at the end if new. While the body is
    // written every value is already known, so the tables written before it stay complete.
    auto indexOf = [](auto& list, auto& ids, const auto& value) {
        auto [it, added] = ids.try_emplace(value, list.size());
        if (added) list.push_back(value);
        return it->second;
    };
    // The default font goes in first so that it becomes \f0, which \deff0 names.
    indexOf(fonts, fontIds, CharFormat{}.font);
    for (std::size_t i = 0; i < doc.Size(); ++i) {
        indexOf(fonts, fontIds, doc.CharFormatAt(i).font);
        indexOf(colors, colorIds, doc.CharFormatAt(i).color);
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        for (char c : fonts[i]) escapeInto(out, c, true);
        out += ";}";
    }
    // The empty entry before the first ';' takes position 0, so the colours in use start at 1;
    // that is why \cf is written as index + 1.
    out += "}\n{\\colortbl ;";
    for (std::uint32_t c : colors)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\n\\viewkind4\\uc1\n";

    bool paragraphStart = true;
    const CharFormat* last = nullptr;
    for (std::size_t i = 0; i < doc.Size(); ++i) {
        if (paragraphStart) {
            const ParaFormat& pf = doc.ParaFormatAt(i);
            // \pard clears what the last paragraph set, so only values that differ from the
            // defaults have to follow.
            out += "\\pard";
            if (pf.align != 'l') out += std::string("\\q") + pf.align;
            if (pf.leftIndent) out += "\\li" + std::to_string(pf.leftIndent);
            if (pf.rightIndent) out += "\\ri" + std::to_string(pf.rightIndent);
            if (pf.firstIndent) out += "\\fi" + std::to_string(pf.firstIndent);
            if (pf.spaceBefore) out += "\\sb" + std::to_string(pf.spaceBefore);
            if (pf.spaceAfter) out += "\\sa" + std::to_string(pf.spaceAfter);
            if (pf.keepNext) out += "\\keepn";
            for (const TabStop& t : pf.tabs) {
                if (t.align == 'r') out += "\\tqr";
                if (t.align == 'c') out += "\\tqc";
                if (t.align == 'd') out += "\\tqdec";
                out += "\\tx" + std::to_string(t.position);
            }
            out += ' ';
            paragraphStart = false;
        }
        const CharFormat& cf = doc.CharFormatAt(i);
        // Character formats are written only where they change. \plain first drops the earlier
        // ones, so attributes that went off need no word of their own. last points at what
        // CharFormatAt returned, so that has to be a reference that stays valid through the loop.
        if (!last || !(*last == cf)) {
            out += "\\plain\\f" + std::to_string(indexOf(fonts, fontIds, cf.font)) + "\\fs" +
                   std::to_string(cf.halfPoints);
            if (cf.bold) out += "\\b";
            if (cf.italic) out += "\\i";
            if (cf.underline) out += "\\ul";
            out += "\\cf" + std::to_string(indexOf(colors, colorIds, cf.color) + 1) + ' ';
            last = &cf;
        }
        char c = doc.Text()[i];
        if (const auto& pic = doc.PictureAt(i)) {
            out += "{\\pict\\pngblip\\picw" + std::to_string(pic->widthPx) + "\\pich" +
                   std::to_string(pic->heightPx);
            if (pic->widthTwips) out += "\\picwgoal" + std::to_string(pic->widthTwips);
            if (pic->heightTwips) out += "\\pichgoal" + std::to_string(pic->heightTwips);
            // The line end keeps the first hex digits out of the number before them: 480 followed
            // by 89 would be read as 48089.
            out += '\n';
            static const char* kHex = "0123456789abcdef";
            for (std::size_t k = 0; k < pic->png.size(); ++k) {
                auto b = static_cast<unsigned char>(pic->png[k]);
                out += kHex[b >> 4];
                out += kHex[b & 15];
                if (k % 64 == 63) out += '\n';
            }
            out += "}";
        } else if (c == '\n') {
            out += "\\par\n";
            paragraphStart = true;
        } else {
            escapeInto(out, c);
        }
    }
    out += "}\n";
    return out;
}

std::int32_t LoadRtfFile(const std::string& path, RichDoc& doc) {
    // A file too large for a template is not read into memory at all.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(platform::files::SystemPath(path), error);
    // A failed size query is not an error here; the read that follows meets the cause and picks
    // the code.
    if (!error && size > kMaxRtfBytes) {
        doc.Clear();
        return kInvalidFileFormat;
    }
    std::string bytes;
    int err = platform::files::ReadWholeFile(path, bytes);
    // A missing file gives 53, any other read error 75.
    if (err == ENOENT) return 53;
    if (err) return 75;
    return ReadRtf(bytes, doc);
}

std::int32_t SaveRtfFile(const std::string& path, const RichDoc& doc) {
    return platform::files::WriteFileAtomic(path, WriteRtf(doc)) == 0 ? 0 : 75;
}

}  // namespace reports
