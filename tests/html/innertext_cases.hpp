// Reads the browser expectations of the HTML reader's table test: the JSON
// array written by innertext_expectations.py, each element an object with
// the string members "name", "html" and "text". A small reader for exactly
// that shape of JSON; relies only on the standard library.
#pragma once

#include "text/text.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace feedbib::testing {

struct InnerTextCase {
    std::string name;
    std::string html;
    std::string text;
};

// Recursive descent over one buffer: every method reads at at_ and moves it forward, so a reader
// yields its cases once.
class InnerTextCaseReader {
public:
    explicit InnerTextCaseReader(std::string json) : json_(std::move(json)) {}

    std::vector<InnerTextCase> cases() {
        std::vector<InnerTextCase> result;
        expect('[');
        // An empty array must be caught here, because the loop below reads a case before it looks
        // for a comma.
        if (peek() == ']') return ++at_, result;
        do result.push_back(oneCase()); while (comma());
        expect(']');
        return result;
    }

private:
    // Members may come in any order; one that is absent stays empty, and a repeated one keeps its
    // last value.
    InnerTextCase oneCase() {
        InnerTextCase c;
        expect('{');
        do {
            std::string key = string();
            expect(':');
            std::string value = string();
            if (key == "name") c.name = value;
            else if (key == "html") c.html = value;
            else if (key == "text") c.text = value;
            else fail("unknown member " + key);
        } while (comma());
        expect('}');
        return c;
    }

    // Blanks before the opening quote are skipped by expect; after it, bytes are taken as they
    // stand, so blanks inside the string survive.
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (at_ >= json_.size()) fail("unterminated string");
            char c = json_[at_++];
            if (c == '"') return out;
            if (c != '\\') { out += c; continue; }
            char e = json_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t cp = hex4();
                // Characters above U+FFFF are written as two escapes, which must be joined before
                // encoding: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (cp >= 0xD800 && cp <= 0xDBFF && json_.compare(at_, 2, "\\u") == 0) {
                    at_ += 2;
                    char32_t low = hex4();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                feedbib::text::appendUtf8(out, cp);
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    char32_t hex4() {
        char32_t v = static_cast<char32_t>(std::stoul(json_.substr(at_, 4), nullptr, 16));
        at_ += 4;
        return v;
    }

    // Moves past blanks but leaves the character it returns unread, so expect and comma can test
    // it first. Running out of input throws, so callers need no end check.
    char peek() {
        while (at_ < json_.size() && std::isspace(static_cast<unsigned char>(json_[at_]))) ++at_;
        if (at_ >= json_.size()) fail("unexpected end");
        return json_[at_];
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected ") + c);
        ++at_;
    }
    // Drives the do-while loops: a comma is consumed and promises another element, so a trailing
    // one fails in the next expect. Anything else stays for the closing bracket's check.
    bool comma() {
        if (peek() != ',') return false;
        ++at_;
        return true;
    }
    [[noreturn]] void fail(const std::string& why) {
        throw std::runtime_error("innertext cases, offset " + std::to_string(at_) + ": " + why);
    }

    std::string json_;
    std::size_t at_ = 0;
};

// Binary mode keeps line endings as stored, so the offsets in error messages match the file's
// bytes.
inline std::vector<InnerTextCase> readInnerTextCases(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream all;
    all << in.rdbuf();
    return InnerTextCaseReader(all.str()).cases();
}

}  // namespace feedbib::testing
