#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of a private-profile file (sections "[name]" of "key=value" lines), kept line by
// line so that writing it back reproduces every line it did not change byte for byte:
// comments, junk, blank lines, line endings and a missing final newline included. Lines end
// at LF, CR LF or a lone CR; a UTF-8 byte-order mark at the start is passed over.
// Section and key names compare without regard to case; blanks around names and values
// do not count.
class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(std::string_view text);

    // The value of the first `key` in the first section named `section`.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

    // Replaces the key's value in place, or appends the key at the end of its section, or the
    // section at the end of the text. False, and nothing changed, when the names or the value
    // cannot be stored without changing the structure of the file (see canStore).
    bool set(std::string_view section, std::string_view key, std::string_view value);

    // Whether a write of these names and value would read back as written: no line breaks
    // anywhere, and no "=" or leading ";" or "[" in a key.
    static bool canStore(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;

private:
    enum class Kind { Other, Section, Entry };

    struct Line {
        std::string text;          // without its line ending
        std::string_view ending;   // "\n", "\r\n", "\r" or "" for a last line without one
        Kind kind = Kind::Other;
        std::size_t nameStart = 0; // the section name, or the key
        std::size_t nameLength = 0;
        std::size_t valueStart = 0;
        std::size_t valueLength = 0;

        std::string_view name() const { return std::string_view(text).substr(nameStart, nameLength); }
        std::string_view value() const { return std::string_view(text).substr(valueStart, valueLength); }
    };

    static Line classify(std::string text, std::string_view ending);
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const;
    void insertLine(std::size_t index, std::string text);

    std::string_view byteOrderMark_; // a UTF-8 mark the file began with, or nothing
    std::vector<Line> lines_;
    std::string_view newline_ = "\n"; // the file's own style, for lines this class adds
};

// An integer value as Windows reads one: leading blanks, an optional sign, then the leading
// digits ("12abc" is 12, "abc" is 0); saturated at the limits of int.
int readProfileInt(std::string_view value);

}
