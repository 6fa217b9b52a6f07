/*
 * Turns the text source of a form into a stream of 16-bit words and writes it low byte first.
 * CompileFile reads the source and hands it to CompileForm, which splits each line with Tokenise,
 * looks the item up in the Kinds table and builds one record for it. The output is a ten-word
 * header followed by the records in source order. The first error ends the compilation and is
 * reported with its line number, and the output file is opened only once the whole source has
 * compiled.
 */
#include "FormCompiler.h"

#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace qfmc {
namespace {

// How a field's value is laid out in a record: Word takes one word, Colour and Float two, String a
// length word and one word for each byte, Points one word for each number in the list.
enum class F { Word, Colour, String, Float, Points };

// A field's name is the key the source uses for it; its place in Kind::fields is its place in the
// record.
struct Field {
    const char* name;
    F type;
};

// The layout of one item kind. With hasBox, four box words stand between the record's five leading
// words and its fields.
struct Kind {
    const char* name;
    int kind;
    int version;  // -1: the vertex count (polygon)
    bool hasBox;
    std::vector<Field> fields;
};

// The order of the fields here is the order of the words in the output, and a field the source
// leaves out still takes its space as zeros. Inserting, removing or moving an entry therefore
// shifts every word after it in records of that kind. A field added at the end of a list lengthens
// the record but leaves the earlier positions alone.
const std::vector<Kind>& Kinds()
{
    // One kind a row, its fields packed: the formatter would put each on a line of its own.
    // clang-format off
    static const std::vector<Kind> kinds = {
        {"button", 1, 2, true, {{"background", F::Colour}, {"textcolour", F::Colour}, {"style", F::Word},
                                {"edge", F::Word}, {"face", F::Word}, {"weight", F::Word}, {"align", F::Word},
                                {"flags", F::Word}, {"caption", F::String}}},
        {"image", 2, 2, true, {{"edge", F::Word}, {"fit", F::Word}, {"stretch", F::Word}, {"name", F::String},
                               {"datafolder", F::Word}}},
        {"textbox", 4, 2, true, {{"textcolour", F::Colour}, {"background", F::Colour}, {"frame", F::Word},
                                 {"unused", F::Word}, {"align", F::Word}, {"face", F::Word}, {"weight", F::Word},
                                 {"italic", F::Word}}},
        {"edit", 5, 2, true, {{"textcolour", F::Colour}, {"background", F::Colour}, {"edge", F::Word},
                              {"unused", F::Word}, {"align", F::Word}, {"face", F::Word}, {"weight", F::Word},
                              {"italic", F::Word}, {"maxchars", F::Word}, {"lines", F::Word},
                              {"hscroll", F::Word}, {"vscroll", F::Word}, {"scrollbars", F::Word},
                              {"upper", F::Word}, {"keepselection", F::Word}}},
        {"static", 6, 2, true, {{"textcolour", F::Colour}, {"background", F::Colour}, {"frame", F::Word},
                                {"align", F::Word}, {"face", F::Word}, {"weight", F::Word}, {"italic", F::Word},
                                {"text", F::String}}},
        {"plot", 7, 2, true, {{"textcolour", F::Colour}, {"plotarea", F::Colour}, {"axiscolour", F::Colour},
                              {"gridcolour", F::Colour}, {"edge", F::Word}, {"face", F::Word}, {"weight", F::Word},
                              {"fontstep", F::Word}, {"italic", F::Word}, {"grid", F::Word}, {"unused", F::Word},
                              {"xaxis", F::Word}, {"yaxis", F::Word}, {"y2axis", F::Word},
                              {"cursortext", F::Word}, {"curve0", F::Word}, {"curve1", F::Word},
                              {"curve2", F::Word}, {"curve3", F::Word}, {"xtitle", F::String},
                              {"ytitle", F::String}, {"y2title", F::String}, {"title", F::String},
                              {"legend", F::Word}, {"curve4", F::Word}, {"minspanx", F::Float},
                              {"minspany", F::Float}, {"minspany2", F::Float}, {"anyheight", F::Word}}},
        {"rectangle", 8, 2, true, {{"fill", F::Colour}, {"line", F::Colour}, {"edge", F::Word}, {"filled", F::Word}}},
        {"ellipse", 9, 4, true, {{"startx", F::Word}, {"starty", F::Word}, {"endx", F::Word}, {"endy", F::Word},
                                 {"fill", F::Colour}, {"line", F::Colour}, {"unused", F::Word},
                                 {"filled", F::Word}, {"partial", F::Word}}},
        {"polygon", 10, -1, false, {{"points", F::Points}, {"fill", F::Colour}, {"line", F::Colour},
                                    {"width", F::Word}, {"closed", F::Word}, {"engraved", F::Word}}},
        {"table", 11, 2, true, {{"headertext", F::Colour}, {"headerfill", F::Colour}, {"celltext", F::Colour},
                                {"background", F::Colour}, {"edge", F::Word}, {"headerface", F::Word},
                                {"headerweight", F::Word}, {"headeritalic", F::Word}, {"headeralign", F::Word},
                                {"cellface", F::Word}, {"cellweight", F::Word}, {"cellitalic", F::Word},
                                {"cellalign", F::Word}, {"rowlabels", F::Word}, {"headers", F::Word},
                                {"hscroll", F::Word}, {"vscroll", F::Word}, {"rowheight", F::Word},
                                {"columnwidth", F::Word}, {"widthmode", F::Word}, {"selectmode", F::Word}}},
        {"drawbox", 12, 2, true, {{"fill", F::Colour}, {"edge", F::Word}, {"filled", F::Word}}},
        {"grid", 13, 2, true, {{"numbertext", F::Colour}, {"numberfill", F::Colour}, {"celltext", F::Colour},
                               {"background", F::Colour}, {"numberface", F::Word}, {"numberweight", F::Word},
                               {"numberitalic", F::Word}, {"numberalign", F::Word}, {"cellface", F::Word},
                               {"cellweight", F::Word}, {"cellitalic", F::Word}, {"cellalign", F::Word},
                               {"edge", F::Word}, {"numbers", F::Word}, {"vscroll", F::Word},
                               {"block", F::Word}, {"rows", F::Word}, {"columns", F::Word},
                               {"numberwidth", F::Word}, {"scrollwidth", F::Word}, {"width0", F::Word},
                               {"width1", F::Word}, {"width2", F::Word}, {"width3", F::Word}}},
        {"dropdown", 14, 2, true, {{"textcolour", F::Colour}, {"background", F::Colour}, {"face", F::Word},
                                   {"weight", F::Word}, {"italic", F::Word}, {"printalign", F::Word}}},
        {"glview", 15, 2, true, {{"edge", F::Word}, {"clear", F::Word}}},
    };
    // clang-format on
    return kinds;
}

// The value is kept without its enclosing quotes and with doubled quotes already reduced to one.
struct Token {
    std::string key, value;
    bool quoted = false;
};

// Splits a line into its first word and the key=value pairs after it. A blank line leaves head
// empty and a comment line makes it "#"; the caller skips both. For example, static id=3 text="say
// ""hi""" gives the head static and the pairs id with 3 and text with say "hi". On false, err
// holds the reason, without the line number.
bool Tokenise(const std::string& line, std::string& head, std::vector<Token>& out, std::string& err)
{
    size_t i = 0, n = line.size();
    // Tests the index before the character, so it may be called at the end of the line. The cast
    // is needed because isspace is undefined for negative char values, which bytes above 127 can
    // be.
    auto skip = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    skip();
    if (i < n && line[i] == '#') {
        head = "#";
        return true;
    }
    while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) head += line[i++];
    for (;;) {
        skip();
        // A # starts a comment only where a pair could start. Inside a value it is an ordinary
        // character, so a=b#c has the value b#c.
        if (i >= n || line[i] == '#') break;
        Token t;
        while (i < n && line[i] != '=' && !std::isspace(static_cast<unsigned char>(line[i]))) t.key += line[i++];
        // The equals sign must follow the key directly. A space after it ends an unquoted value at
        // once, so id= 3 gives id an empty value and then fails at the 3.
        if (i >= n || line[i] != '=') {
            err = "expected key=value at '" + t.key + "'";
            return false;
        }
        ++i;
        if (i < n && line[i] == '"') {
            t.quoted = true;
            ++i;
            for (;;) {
                if (i >= n) {
                    err = "unterminated string";
                    return false;
                }
                // Two quotes in a row stand for one quote in the text; a single one closes the
                // string.
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        t.value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.value += line[i++];
            }
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) t.value += line[i++];
        }
        out.push_back(t);
    }
    return true;
}

// Base 0 lets the source write decimal, hexadecimal with 0x or octal with a leading 0: 0x10 is 16
// and 010 is 8. The whole text must be a number, so 12a is refused.
bool ParseInt(const std::string& s, long& v)
{
    // strtol would read an empty text as 0 and stop at its terminator, which the test at the end
    // would accept.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older ERANGE would make a good
    // number fail.
    errno = 0;
    v = std::strtol(s.c_str(), &end, 0);
    return end && *end == 0 && errno != ERANGE;
}

// A form word holds 16 bits, written signed or as their unsigned pattern; a colour holds 32.
bool FitsWord(long v) { return v >= -32768 && v <= 65535; }
bool FitsColour(long v) { return v >= -2147483648L && v <= 4294967295L; }

// Reads numbers separated by commas or semicolons, which are interchangeable, and appends them to
// out without clearing it. Each number must fit a word.
bool ParseList(const std::string& s, std::vector<long>& out)
{
    size_t start = 0;
    // The loop also runs with start at the very end, so an empty list or a trailing separator
    // yields an empty part, which ParseInt refuses.
    while (start <= s.size()) {
        size_t c = s.find_first_of(",;", start);
        std::string part = s.substr(start, c == std::string::npos ? std::string::npos : c - start);
        long v;
        if (!ParseInt(part, v)) return false;
        if (!FitsWord(v)) return false;
        out.push_back(v);
        if (c == std::string::npos) break;
        start = c + 1;
    }
    return true;
}

// The low half goes first, as in words 1 and 2 of the header: 0x00C0C0C0 becomes 0xC0C0, 0x00C0.
void PutColour(std::vector<int16_t>& w, unsigned long c)
{
    w.push_back(static_cast<int16_t>(c & 0xFFFF));
    w.push_back(static_cast<int16_t>((c >> 16) & 0xFFFF));
}
// Writes the length and then the characters, with no terminator: Run becomes 3, 82, 117, 110.
// Taking the bytes as unsigned keeps those above 127 from turning negative.
void PutString(std::vector<int16_t>& w, const std::string& s)
{
    w.push_back(static_cast<int16_t>(s.size()));
    for (unsigned char ch : s) w.push_back(static_cast<int16_t>(ch));
}
// Stores the bit pattern of the float, low half first: 1.0 is 0x3F800000 and becomes 0x0000,
// 0x3F80.
void PutFloat(std::vector<int16_t>& w, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    w.push_back(static_cast<int16_t>(u & 0xFFFF));
    w.push_back(static_cast<int16_t>(u >> 16));
}

}  // namespace

// Works in one pass over the lines. Records gather in body apart from the header, so the form line
// may stand anywhere in the source, and a second one changes only the keys it names. The result's
// words are filled in only on success.
Result CompileForm(const CString& source)
{
    Result res;
    // These are the values a form line can replace. Word 0 is the header's length, words 1 and 2
    // the background colour; words 6 to 8 have no key and stay zero.
    std::vector<int16_t> header(10, 0);
    header[0] = 10;
    header[1] = static_cast<int16_t>(0xC0C0);
    header[2] = 0x00C0;
    header[4] = 1;
    header[5] = 500;
    header[9] = 300;
    std::vector<int16_t> body;
    bool seenHeader = false;
    const std::string& text = source.str();
    size_t pos = 0;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being read when the error is
    // found.
    auto fail = [&](const std::string& m) {
        res.ok = false;
        res.error = FormatString("line %d: %s", lineNo, m.c_str());
        return res;
    };
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        // One past the end marks that the last line had no newline and ends the loop after it.
        pos = eol == std::string::npos ? text.size() + 1 : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string head, err;
        std::vector<Token> toks;
        if (!Tokenise(line, head, toks, err)) return fail(err);
        if (head.empty() || head[0] == '#') continue;
        if (head == "form") {
            static const std::map<std::string, int> keys = {
                {"scale", 3}, {"title", 4}, {"size", 5}, {"maxextent", 9}, {"headerlength", 0}};
            for (auto& t : toks) {
                long v;
                if (!ParseInt(t.value, v)) return fail("bad number '" + t.value + "'");
                // The background is the one header key that takes 32 bits; it fills two words, so
                // it is handled apart from the map.
                if (!(t.key == "background" ? FitsColour(v) : FitsWord(v)))
                    return fail("number out of range '" + t.value + "' for " + t.key);
                if (t.key == "background") {
                    header[1] = static_cast<int16_t>(v & 0xFFFF);
                    header[2] = static_cast<int16_t>((v >> 16) & 0xFFFF);
                    continue;
                }
                auto k = keys.find(t.key);
                if (k == keys.end()) return fail("unknown header key '" + t.key + "'");
                header[static_cast<size_t>(k->second)] = static_cast<int16_t>(v);
            }
            seenHeader = true;
            continue;
        }
        if (head == "raw") {
            // raw takes its words as the first token's value: raw words=1,2,3
            for (auto& t : toks) {
                // A fresh list for each token, since ParseList appends. Further words= tokens on
                // the line add their words in turn, and no length or kind word is put before them.
                std::vector<long> vals;
                if (t.key != "words" || !ParseList(t.value, vals))
                    return fail("raw needs words=a,b,... of 16 bits each");
                for (long v : vals) body.push_back(static_cast<int16_t>(v));
            }
            continue;
        }
        const Kind* kind = nullptr;
        for (auto& k : Kinds())
            if (head == k.name) kind = &k;
        if (!kind) return fail("unknown item kind '" + head + "'");
        std::map<std::string, Token> given;
        // A key given twice keeps its last value.
        for (auto& t : toks) given[t.key] = t;
        // Reads an optional number: an absent key gives the default and succeeds, while one that
        // is present must parse and fit a word.
        auto num = [&](const char* key, long def, long& out) -> bool {
            auto it = given.find(key);
            if (it == given.end()) {
                out = def;
                return true;
            }
            return ParseInt(it->second.value, out) && FitsWord(out);
        };
        // The five leading words are length, kind, group, id and version. The length is filled in
        // last, when the record's size is known.
        std::vector<int16_t> rec(5, 0);
        rec[1] = static_cast<int16_t>(kind->kind);
        long v;
        if (!num("group", 0, v)) return fail("bad group");
        rec[2] = static_cast<int16_t>(v);
        if (!num("id", 0, v)) return fail("bad id");
        rec[3] = static_cast<int16_t>(v);
        std::vector<long> pts;
        // The points are read before the fields because their count goes into the version word,
        // which comes earlier in the record. For points=0,0;10,0;10,5 the six numbers give version
        // 3, and the record has 5 + 6 + 7 = 18 words.
        if (kind->version < 0) {
            auto it = given.find("points");
            if (it != given.end() && !ParseList(it->second.value, pts)) return fail("bad points");
            if (pts.size() % 2) return fail("points need x,y pairs");
        }
        if (!num("version", kind->version < 0 ? static_cast<long>(pts.size() / 2) : kind->version, v))
            return fail("bad version");
        rec[4] = static_cast<int16_t>(v);
        if (kind->hasBox) {
            std::vector<long> box;
            auto it = given.find("box");
            if (it != given.end()) {
                if (!ParseList(it->second.value, box) || box.size() != 4) return fail("box needs x1,y1,x2,y2");
            } else
                box = {0, 0, 0, 0};
            // A missing box is written as four zeros, so the fields after it keep their positions.
            for (long b : box) rec.push_back(static_cast<int16_t>(b));
        }
        // Keys accepted for each kind; the loop below adds the kind's own fields.
        std::map<std::string, bool> known = {
            {"id", true}, {"group", true}, {"version", true}, {"box", true}, {"length", true}};
        for (auto& f : kind->fields) {
            known[f.name] = true;
            auto it = given.find(f.name);
            switch (f.type) {
            case F::Word:
                if (it != given.end() && !ParseInt(it->second.value, v)) return fail(std::string("bad ") + f.name);
                if (it != given.end() && !FitsWord(v))
                    return fail("number out of range '" + it->second.value + "' for " + f.name);
                // v still holds an earlier number when the field is absent, so the zero must be
                // chosen here.
                rec.push_back(static_cast<int16_t>(it != given.end() ? v : 0));
                break;
            case F::Colour:
                if (it != given.end() && !ParseInt(it->second.value, v)) return fail(std::string("bad ") + f.name);
                if (it != given.end() && !FitsColour(v))
                    return fail("number out of range '" + it->second.value + "' for " + f.name);
                PutColour(rec, it != given.end() ? static_cast<unsigned long>(v) : 0);
                break;
            case F::String:
                // The limit counts bytes, so a character encoded in several bytes uses up several
                // of the 127.
                if (it != given.end() && it->second.value.size() > 127)
                    return fail(std::string(f.name) + " longer than 127");
                PutString(rec, it != given.end() ? it->second.value : std::string());
                break;
            case F::Float:
                PutFloat(rec, it != given.end() ? std::strtof(it->second.value.c_str(), nullptr) : 0.0f);
                break;
            case F::Points:
                for (long p : pts) rec.push_back(static_cast<int16_t>(p));
                break;
            }
        }
        // Catches a misspelt key, which would otherwise leave its field at zero without a word. It
        // runs after the loop above because known is complete only then.
        for (auto& [k, t] : given)
            if (!known.count(k)) return fail("unknown field '" + k + "' for " + head);
        // An explicit length cuts the record or pads it with zeros. A drawbox has 5 + 4 + 2 + 1 +
        // 1 = 13 words by itself, so length=15 adds two zeros.
        if (given.count("length")) {
            if (!num("length", 0, v) || v < 0 || v > 32767) return fail("bad length");
            rec.resize(static_cast<size_t>(v), 0);
            // With length=0 the record is empty and has no word to hold the length.
            if (!rec.empty()) rec[0] = static_cast<int16_t>(v);
        } else {
            // The length word is a signed 16-bit word: a longer record cannot be written, nor read.
            if (rec.size() > 32767)
                return fail(
                    FormatString("%s of %zu words: a record holds at most 32767", head.c_str(), rec.size()).str());
            // The length counts every word of the record, this one included.
            rec[0] = static_cast<int16_t>(rec.size());
        }
        body.insert(body.end(), rec.begin(), rec.end());
    }
    if (!seenHeader) {
        lineNo = 0;
        return fail("the source has no 'form' header");
    }
    res.words = header;
    res.words.insert(res.words.end(), body.begin(), body.end());
    res.ok = true;
    return res;
}

// Shifting the bytes out gives the same file whatever the byte order of the machine running the
// tool: -2 is 0xFFFE and becomes FE, FF.
std::vector<unsigned char> ToBytes(const std::vector<int16_t>& words)
{
    std::vector<unsigned char> b;
    b.reserve(words.size() * 2);
    for (int16_t w : words) {
        auto u = static_cast<uint16_t>(w);
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

// On false, error names the file concerned; for an error in the source it also carries the line
// and the reason from CompileForm.
bool CompileFile(const CString& sourcePath, const CString& outputPath, CString& error)
{
    CStdioFile in;
    if (!in.Open(sourcePath, CFile::modeRead | CFile::typeText)) {
        error = "cannot read " + sourcePath;
        return false;
    }
    CString src, line;
    while (in.ReadString(line)) src += line + "\n";
    in.Close();
    // Compiling before the output is opened leaves an existing output file untouched when the
    // source has an error.
    Result r = CompileForm(src);
    if (!r.ok) {
        error = sourcePath + ": " + r.error;
        return false;
    }
    std::vector<unsigned char> bytes = ToBytes(r.words);
    CFile out;
    if (!out.Open(outputPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        error = "cannot write " + outputPath;
        return false;
    }
    out.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Success depends on what Close returns, so a failure it reports fails the compilation too. By
    // then the output file has already been created or overwritten.
    if (!out.Close()) {
        error = "cannot write " + outputPath;
        return false;
    }
    return true;
}

}  // namespace qfmc
