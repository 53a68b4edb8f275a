/*
 * Keeps a settings file as a list of lines with their endings, so that text() gives untouched
 * lines back byte for byte. The constructor splits the text, and classify() marks sections and
 * entries and notes where the name and value sit in the line. find() and set() both locate the
 * section first and then search up to the next header; names match without regard to case or outer
 * blanks, and the first match wins. set() builds a changed line anew through classify(), so the
 * noted positions stay in step with the text.
 */
#include "platform/system/ProfileDocument.h"

#include <climits>

namespace platform {

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The result is a view into `text` itself, which classify() relies on to work out positions by
// subtracting pointers. Blank text gives an empty view that points nowhere.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Case folding of the single-byte Windows code page, where the names of this system live:
// ASCII, the Latin-1 letters and the few capitals Windows-1252 adds in 0x80-0x9F.
unsigned char foldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // Capitals lie 32 below their small letters here, as 0xC4 and 0xE4 do; 0xD7 is the
    // multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A; // S caron
    case 0x8C: return 0x9C; // OE
    case 0x8E: return 0x9E; // Z caron
    case 0x9F: return 0xFF; // Y diaeresis
    default: return c;
    }
}

bool sameName(std::string_view a, std::string_view b)
{
    // Folding maps one byte to one byte, so names of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}

ProfileDocument::ProfileDocument(std::string_view text)
{
    // An editor that saves as UTF-8 may put a byte-order mark first; left in, it would hide
    // the first section's header. It is kept to be written back as it came.
    if (text.starts_with(Utf8ByteOrderMark)) {
        byteOrderMark_ = Utf8ByteOrderMark;
        text.remove_prefix(Utf8ByteOrderMark.size());
    }
    bool styleKnown = false;
    while (!text.empty()) {
        // A line ends at LF, CR LF or a lone CR, as files from every system have them.
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        std::string_view ending;
        if (end == std::string_view::npos) {
            text = {};
        } else {
            if (text[end] == '\n')
                ending = "\n";
            else if (end + 1 < text.size() && text[end + 1] == '\n')
                ending = "\r\n";
            else
                ending = "\r";
            text.remove_prefix(end + ending.size());
            // The first line ending found becomes the one for lines added later, so a CR LF file
            // gets CR LF lines.
            if (!styleKnown) {
                newline_ = ending;
                styleKnown = true;
            }
        }
        lines_.push_back(classify(std::string(line), ending));
    }
}

ProfileDocument::Line ProfileDocument::classify(std::string text, std::string_view ending)
{
    Line line;
    line.text = std::move(text);
    line.ending = ending;
    const std::string_view view(line.text);
    const std::size_t first = view.find_first_not_of(Blanks);
    // Blank lines and comments keep the default kind, so searches pass them by while text() still
    // writes them out.
    if (first == std::string_view::npos || view[first] == ';')
        return line;
    if (view[first] == '[') {
        // The last "]" closes the name, so a name may itself hold one.
        const std::size_t close = view.rfind(']');
        // A header without its "]" does not start a section, and the entries below it count toward
        // the section before.
        if (close == std::string_view::npos || close < first)
            return line;
        const std::string_view name = trimmed(view.substr(first + 1, close - first - 1));
        line.kind = Kind::Section;
        // Positions are kept rather than views, since a view into the string could dangle once the
        // line is moved. "[ Screen ]" gives start 2 and length 6; for an empty name the trimmed
        // view has no usable pointer, so the start is set by hand.
        line.nameStart = name.empty() ? first + 1 : static_cast<std::size_t>(name.data() - view.data());
        line.nameLength = name.size();
        return line;
    }
    // The first "=" divides the line, so a value may hold more of them: "a = b=c" has the key "a"
    // and the value "b=c", which starts at 4 with length 3.
    const std::size_t equals = view.find('=');
    if (equals == std::string_view::npos)
        return line;
    const std::string_view key = trimmed(view.substr(0, equals));
    const std::string_view value = trimmed(view.substr(equals + 1));
    line.kind = Kind::Entry;
    line.nameStart = key.empty() ? 0 : static_cast<std::size_t>(key.data() - view.data());
    line.nameLength = key.size();
    line.valueStart = value.empty() ? equals + 1 : static_cast<std::size_t>(value.data() - view.data());
    line.valueLength = value.size();
    return line;
}

std::optional<std::size_t> ProfileDocument::findSection(std::string_view section) const
{
    section = trimmed(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // When a section name occurs twice, the later section is not searched, by find() or by
        // set().
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name(), section))
            return i;
    }
    return std::nullopt;
}

// The index of the first line after the section that starts at `header`.
std::size_t ProfileDocument::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<std::string_view> ProfileDocument::find(std::string_view section, std::string_view key) const
{
    const std::optional<std::size_t> header = findSection(section);
    if (!header)
        return std::nullopt;
    key = trimmed(key);
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Entry && sameName(lines_[i].name(), key))
            return lines_[i].value();
    }
    return std::nullopt;
}

// Refuses what would not be read back as the same entry: "a=b" as a key would come back as "a",
// and a key starting with ";" or "[" would make a comment or a header. A "]" in a section name is
// fine, as the last one closes it. An empty key passes.
bool ProfileDocument::canStore(std::string_view section, std::string_view key, std::string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    key = trimmed(key);
    return key.find('=') == std::string_view::npos && (key.empty() || (key.front() != ';' && key.front() != '['));
}

void ProfileDocument::insertLine(std::size_t index, std::string text)
{
    // A line added after a last line without a line ending gives that line one.
    if (index > 0 && lines_[index - 1].ending.empty())
        lines_[index - 1].ending = newline_;
    // Inserting shifts the lines after `index`, so indexes and references taken before must not be
    // used afterwards.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), classify(std::move(text), newline_));
}

bool ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    // Checked before the first change, so a refused write leaves the document as it was.
    if (!canStore(section, key, value))
        return false;
    section = trimmed(section);
    key = trimmed(key);

    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        // A blank line sets the new section off from what precedes it, unless the document is
        // empty or already ends in a blank line.
        if (!lines_.empty() && !trimmed(lines_.back().text).empty())
            insertLine(lines_.size(), {});
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return true;
    }

    const std::size_t end = sectionEnd(*header);
    // Starts at the header, so that a section without entries gets its first one right below it.
    std::size_t lastEntry = *header;
    for (std::size_t i = *header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Entry)
            continue;
        // The line is rebuilt without its old blanks: "  Key = 1" set to 2 becomes "Key=2". It
        // keeps its own ending, even an empty one at the end of the file.
        if (sameName(line.name(), key)) {
            // The key keeps the spelling it was found with.
            line = classify(std::string(line.name()) + "=" + std::string(value), line.ending);
            return true;
        }
        lastEntry = i;
    }
    // Goes after the last entry, not at the section's end, so blank lines before the next header
    // stay there. With the header at 0, an entry at 1, a blank line at 2 and the next header at 3,
    // the new line lands at 2.
    insertLine(lastEntry + 1, std::string(key) + "=" + std::string(value));
    return true;
}

std::string ProfileDocument::text() const
{
    std::size_t size = byteOrderMark_.size();
    for (const Line& line : lines_)
        size += line.text.size() + line.ending.size();
    std::string result;
    result.reserve(size);
    result += byteOrderMark_;
    for (const Line& line : lines_) {
        result += line.text;
        result += line.ending;
    }
    return result;
}

// Reads an optional sign and the digits after it, and stops at the first other character: " 12abc"
// gives 12, "-" and "abc" give 0.
int readProfileInt(std::string_view value)
{
    std::size_t i = value.find_first_not_of(Blanks);
    if (i == std::string_view::npos)
        return 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') {
        negative = value[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    // Negated as a long long, because 2147483648 does not fit in an int; the positive limit is one
    // less.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (value[i] - '0');
        // Clamping inside the loop keeps a long run of digits from overflowing: before a digit is
        // added, the magnitude is no larger than the limit.
        if (magnitude > limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}
