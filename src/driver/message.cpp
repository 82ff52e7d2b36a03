/*
 * Builds the program's one-line messages and writes them to an output. aboutSubject puts the
 * subject in front of a reason, using withoutName to drop a second mention of it. messageLine then
 * adds the program's prefix and passes the whole through oneLine, and the say functions write the
 * result.
 */
#include "message.hpp"

#include "text/text.hpp"

#include <cstdio>
#include <optional>

namespace feedbib {

namespace {

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// WHY without NAME, when it names NAME where a message of the program
// does; nothing when it does not.
std::optional<std::string> withoutName(std::string_view why, std::string_view name) {
    // An empty name would match any reason that starts with a blank and cut it.
    if (name.empty()) return std::nullopt;
    const std::string named(name);
    if (startsWith(why, named + ": ")) return std::string(why.substr(name.size() + 2));
    // "NAME is larger than 1K", "NAME changed while feedbib ran".
    if (startsWith(why, named + " is ")) return std::string(why.substr(name.size() + 4));
    // Tested after " is ", because this prefix matches those reasons too and would leave the "is"
    // standing.
    if (startsWith(why, named + " ")) return std::string(why.substr(name.size() + 1));
    // "cannot open NAME: WHY", the words of the io folder's failures.
    const std::size_t colon = why.find(": ");
    // For "cannot open a.bib: No such file" and "a.bib", the colon is at 17, so the six characters
    // from 11 are compared with " a.bib" and "cannot open: No such file" is left. The size test
    // keeps the subtraction from wrapping below zero.
    if (startsWith(why, "cannot ") && colon != std::string_view::npos && colon > name.size() &&
        why.substr(colon - name.size() - 1, name.size() + 1) == " " + named)
        return std::string(why.substr(0, colon - name.size() - 1)) + std::string(why.substr(colon));
    return std::nullopt;
}

}  // namespace

std::string oneLine(std::string_view text) {
    const std::string valid = text::toValidUtf8(text);
    std::string line;
    line.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const text::CodePoint point = text::decodeAt(valid, i);
        const char32_t c = point.value;
        if (c == '\n' || c == '\r' || c == '\t' || c == 0x2028 || c == 0x2029) {
            line += ' ';
        } else if (isControl(c)) {
            char shown[16];
            if (c < 0x80)
                std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned>(c));
            else
                std::snprintf(shown, sizeof shown, "\\u{%04X}", static_cast<unsigned>(c));
            line += shown;
        } else {
            line.append(valid, i, point.length);
        }
        i += point.length;
    }
    return line;
}

std::string aboutSubject(std::string_view subject, std::string_view why, std::initializer_list<std::string_view> namedAs) {
    const std::string named(subject);
    // The colon is matched without a blank, so that "refs.bib:12: ..." keeps its line number.
    if (startsWith(why, named + ":")) return std::string(why);
    for (std::string_view name : namedAs)
        if (std::optional<std::string> rest = withoutName(why, name)) return named + ": " + *rest;
    if (std::optional<std::string> rest = withoutName(why, subject)) return named + ": " + *rest;
    return named + ": " + std::string(why);
}

// The newline is added last, since oneLine would turn it into a blank.
std::string messageLine(std::string_view why) { return oneLine(std::string(messagePrefix) + std::string(why)) + "\n"; }

void say(io::Output& err, std::string_view why) { err.write(messageLine(why)); }

void sayAbout(io::Output& err, std::string_view subject, std::string_view why,
              std::initializer_list<std::string_view> namedAs) {
    say(err, aboutSubject(subject, why, namedAs));
}

void sayUsage(io::Output& err, std::string_view why) { say(err, std::string(why) + " (see --help)"); }

}  // namespace feedbib
