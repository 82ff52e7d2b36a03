#include "database_reading.hpp"

#include "text_lines.hpp"
#include "text/white_space.hpp"

#include <optional>
#include <string>
#include <unordered_map>

namespace feedbib::bibtex {

namespace {

bool isWhite(char c) { return text::isAsciiWhiteSpace(c); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What bibtex takes into a name (an entry type, a field, a macro): any
// printable character but white space and "#%'(),={}; bytes beyond ASCII
// are letters to it. An "@" starts the next entry.
bool isNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return true;
    if (byte <= 0x20 || byte == 0x7F) return false;
    return std::string_view("\"#%'(),={}@").find(c) == std::string_view::npos;
}

std::string asciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// A name or key of the file fit for a message: no control characters
// (C0, DEL, C1), at most 60 bytes and then an ellipsis. The text is UTF-8.
std::string shown(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) continue;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        // Cut only before the first byte of a character.
        if (out.size() >= longest && (byte & 0xC0) != 0x80) {
            out += "…";
            break;
        }
        out += text[i];
    }
    return out;
}

// The month macros every BibTeX style defines.
const std::unordered_map<std::string, std::string>& monthMacros() {
    static const std::unordered_map<std::string, std::string> months = {
        {"jan", "January"}, {"feb", "February"}, {"mar", "March"},     {"apr", "April"},
        {"may", "May"},     {"jun", "June"},     {"jul", "July"},      {"aug", "August"},
        {"sep", "September"}, {"oct", "October"}, {"nov", "November"}, {"dec", "December"},
    };
    return months;
}

constexpr std::size_t longestMacroValue = 1 << 16;

class DatabaseReader {
public:
    DatabaseReader(std::string_view text, std::string_view shownName)
        : text_(text), name_(shownName), macros_(monthMacros()) {}

    Result<KnownEntries> read() {
        std::size_t at;
        while (!open_ && (at = text_.find('@', position_)) != std::string_view::npos) {
            position_ = at + 1;
            readCommand(at);
        }
        if (open_) return Failure{*open_};
        if (entriesRead_ == 0 && firstNonEntry_) return Failure{*firstNonEntry_};
        return std::move(entries_);
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    char here() const { return text_[position_]; }

    void skipWhite() {
        while (!atEnd() && isWhite(here())) ++position_;
    }

    std::string_view name() {
        std::size_t start = position_;
        while (!atEnd() && isNameCharacter(here())) ++position_;
        return text_.substr(start, position_ - start);
    }

    int lineOf(std::size_t offset) {
        if (offset < lineOffset_) {
            lineOffset_ = 0;
            line_ = 1;
        }
        for (; lineOffset_ < offset; ++lineOffset_)
            if (text_[lineOffset_] == '\n') ++line_;
        return line_;
    }

    void warn(std::size_t at, std::string_view why) { entries_.warnings.push_back(located(name_, lineOf(at), why)); }

    // "@" and a type that start no entry: a comment, told.
    void notAnEntry(std::size_t at, std::string_view why) {
        std::string message = located(name_, lineOf(at), std::string(why) + ", read as a comment");
        if (!firstNonEntry_)
            firstNonEntry_ = located(name_, lineOf(at), "no entry can be read: " + std::string(why));
        entries_.warnings.push_back(std::move(message));
    }

    // The entry that starts at `at` is still open at the end of the text.
    void stillOpen(std::size_t at, std::string_view key) {
        std::string what = key.empty() ? std::string("an entry") : "entry " + shown(key);
        open_ = located(name_, lineOf(at), what + " is still open at the end of the file (a closing brace missing?)");
    }

    // Moves past the braces that open here, nested ones included; false
    // when they do not close before the end.
    bool skipBraced() {
        int depth = 0;
        for (; !atEnd(); ++position_) {
            if (here() == '{') ++depth;
            if (here() == '}' && --depth == 0) {
                ++position_;
                return true;
            }
        }
        return false;
    }

    // Moves past the rest of the entry, to after its closing delimiter;
    // false when it does not close before the end.
    bool skipRestOfEntry(char close) {
        int depth = 0;
        for (; !atEnd(); ++position_) {
            const char c = here();
            if (depth == 0 && c == close) {
                ++position_;
                return true;
            }
            if (c == '{') ++depth;
            if (c == '}' && depth > 0) --depth;
        }
        return false;
    }

    // A field's value: quoted or braced text, a number or a macro, pieces
    // pasted with "#"; white space collapsed. Nothing when no value stands
    // here, or when it is still open at the end (`unclosed` then set).
    std::optional<std::string> value(bool& unclosed) {
        std::string pasted;
        for (;;) {
            skipWhite();
            if (atEnd()) {
                unclosed = true;
                return std::nullopt;
            }
            const char c = here();
            if (c == '{') {
                std::size_t start = position_ + 1;
                if (!skipBraced()) {
                    unclosed = true;
                    return std::nullopt;
                }
                pasted += text_.substr(start, position_ - 1 - start);
            } else if (c == '"') {
                std::size_t start = ++position_;
                int depth = 0;
                for (;; ++position_) {
                    if (atEnd()) {
                        unclosed = true;
                        return std::nullopt;
                    }
                    if (here() == '{') ++depth;
                    if (here() == '}') {
                        if (depth == 0) return std::nullopt;
                        --depth;
                    }
                    if (here() == '"' && depth == 0) break;
                }
                pasted += text_.substr(start, position_ - start);
                ++position_;
            } else if (isDigit(c)) {
                std::size_t start = position_;
                while (!atEnd() && isDigit(here())) ++position_;
                pasted += text_.substr(start, position_ - start);
            } else if (isNameCharacter(c)) {
                // Macros pasted into macros could double a value at each
                // step: what they add stops at a bound no DOI or URL reaches.
                auto macro = macros_.find(asciiLowered(name()));
                if (macro != macros_.end() && pasted.size() < longestMacroValue)
                    pasted += std::string_view(macro->second).substr(0, longestMacroValue - pasted.size());
            } else {
                return std::nullopt;
            }
            skipWhite();
            if (atEnd() || here() != '#') return text::collapsedWhiteSpace(pasted);
            ++position_;
        }
    }

    void readCommand(std::size_t at) {
        skipWhite();
        std::string_view type = name();
        if (type.empty()) {
            notAnEntry(at, "\"@\" followed by no entry type");
            return;
        }
        const std::string lowered = asciiLowered(type);
        skipWhite();
        const bool delimited = !atEnd() && (here() == '{' || here() == '(');
        if (lowered == "comment") {
            // Its text in braces is passed over, as biber does; bibtex
            // passes over the word alone, which an unclosed one falls back to.
            ++entriesRead_;
            // Once one is still open at the end, so may every later one be:
            // each is then its word alone, so that no text is scanned twice.
            if (!delimited || commentOpenAtEnd_) return;
            std::size_t after = position_;
            bool closed = false;
            if (here() == '{') {
                closed = skipBraced();
            } else {
                ++position_;
                closed = skipRestOfEntry(')');
            }
            if (!closed) {
                position_ = after;
                commentOpenAtEnd_ = true;
            }
            return;
        }
        if (!delimited) {
            notAnEntry(at, "\"@" + shown(type) + "\" followed by neither \"{\" nor \"(\"");
            return;
        }
        const char close = here() == '{' ? '}' : ')';
        ++position_;
        ++entriesRead_;
        if (lowered == "string")
            readMacro(at, close);
        else if (lowered == "preamble") {
            if (!skipRestOfEntry(close)) stillOpen(at, {});
        } else
            readRegular(at, lowered, close);
    }

    void readMacro(std::size_t at, char close) {
        skipWhite();
        std::string macro = asciiLowered(name());
        skipWhite();
        bool unclosed = false;
        std::optional<std::string> text;
        if (!macro.empty() && !atEnd() && here() == '=') {
            ++position_;
            text = value(unclosed);
        }
        if (unclosed) return stillOpen(at, {});
        skipWhite();
        if (text && !atEnd() && here() == close) {
            ++position_;
            macros_[macro] = std::move(*text);
            return;
        }
        warn(at, macro.empty() ? "@string without a macro name, passed over"
                               : "@string " + shown(macro) + " not of the form NAME = VALUE, passed over");
        if (!skipRestOfEntry(close)) stillOpen(at, {});
    }

    // What a regular entry's fields give.
    struct Fields {
        std::string doi, url;
        bool biblatex = false, bibtex = false;
    };

    void take(Fields& fields, std::string_view field, std::string text) {
        const std::string lowered = asciiLowered(field);
        for (std::string_view each : {"journaltitle", "date", "eprinttype", "eprintclass"})
            if (lowered == each) fields.biblatex = true;
        for (std::string_view each : {"journal", "year", "archiveprefix", "primaryclass"})
            if (lowered == each) fields.bibtex = true;
        if (lowered == "doi") fields.doi = std::move(text);
        if (lowered == "url") fields.url = std::move(text);
    }

    void readRegular(std::size_t at, std::string_view type, char close) {
        skipWhite();
        std::size_t start = position_;
        while (!atEnd() && !isWhite(here()) && here() != ',' && here() != close) ++position_;
        const std::string key(text_.substr(start, position_ - start));
        skipWhite();
        if (atEnd()) return stillOpen(at, key);
        if (!key.empty()) entries_.keys.push_back(key);
        Fields fields;
        fields.biblatex = type == "online";
        std::size_t faultAt = at;
        std::string fault = readFields(key, close, fields, faultAt);
        if (open_) return stillOpen(at, key);
        if (!fault.empty()) warn(faultAt, fault);
        if (!fields.doi.empty()) entries_.dois.push_back(fields.doi);
        if (!fields.url.empty()) {
            entries_.urls.push_back(fields.url);
            if (fields.doi.empty()) entries_.urlsWithoutDoi.push_back(fields.url);
        }
        if (fields.biblatex) ++entries_.biblatexEntries;
        if (fields.bibtex) ++entries_.bibtexEntries;
    }

    // Reads the entry from after its key to after its end, into `fields`.
    // Gives what was read otherwise than a well-formed entry would be, in
    // words for a warning (empty when nothing was), and where a fault in
    // its fields stands in `faultAt` (a fault of the entry as a whole
    // leaves it at the entry's start); sets open_ through the caller when
    // the entry does not end.
    std::string readFields(const std::string& key, char close, Fields& fields, std::size_t& faultAt) {
        const std::string asKey = key.empty() ? std::string("without a key") : "as key " + shown(key);
        std::string fault;
        auto note = [&](std::string why) {
            if (!fault.empty()) return;
            fault = std::move(why);
            faultAt = position_;
        };
        auto giveUp = [&](const std::string& why) {
            note(why + ", read " + asKey + " with the fields before it");
            if (!skipRestOfEntry(close)) open_ = std::string();
            return fault;
        };
        if (here() == close) {
            ++position_;
            return key.empty() ? "entry without a key or fields, passed over" : "entry without fields, read " + asKey;
        }
        if (here() != ',') {
            fault = "text after key " + shown(key) + " where a comma belongs, read " + asKey + " alone";
            if (!skipRestOfEntry(close)) open_ = std::string();
            return fault;
        }
        ++position_;
        if (key.empty()) fault = "entry without a key, its fields read";
        for (;;) {
            skipWhite();
            if (atEnd()) {
                open_ = std::string();
                return fault;
            }
            if (here() == close) {
                ++position_;
                return fault;
            }
            if (here() == ',') {
                ++position_;
                continue;
            }
            std::string_view field = name();
            if (field.empty()) return giveUp("text where a field name belongs");
            skipWhite();
            if (atEnd() || here() != '=') return giveUp("\"=\" missing after field " + shown(field));
            ++position_;
            bool unclosed = false;
            std::optional<std::string> text = value(unclosed);
            if (unclosed) {
                open_ = std::string();
                return fault;
            }
            if (!text) return giveUp("no value for field " + shown(field));
            take(fields, field, std::move(*text));
            skipWhite();
            if (atEnd()) continue;
            if (here() == ',' || here() == close) continue;
            // Another field where a comma belongs: the comma is taken as read.
            std::size_t next = position_;
            std::string_view following = name();
            skipWhite();
            const bool isField = !following.empty() && !atEnd() && here() == '=';
            position_ = next;
            if (!isField) return giveUp("text after field " + shown(field) + " where a comma belongs");
            note("a comma missing before field " + shown(following) + ", read " + asKey + " as if it stood there");
        }
    }

    std::string_view text_;
    std::string_view name_;
    std::size_t position_ = 0;
    KnownEntries entries_;
    std::unordered_map<std::string, std::string> macros_;
    std::size_t entriesRead_ = 0;
    std::optional<std::string> firstNonEntry_;
    // Set when an entry is still open at the end of the text; its message
    // once stillOpen has named the entry.
    std::optional<std::string> open_;
    bool commentOpenAtEnd_ = false;
    std::size_t lineOffset_ = 0;
    int line_ = 1;
};

}  // namespace

Result<KnownEntries> readDatabase(std::string_view text, std::string_view shownName) {
    return DatabaseReader(text, shownName).read();
}

}  // namespace feedbib::bibtex
