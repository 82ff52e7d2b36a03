// The one voice of the program on standard error: every line it writes
// there about a run ("feedbib: WHY", "feedbib: PATH: WHY", a usage error)
// is made here, one line whatever the words from outside (a feed, a file,
// an option, a parser's excerpt) hold. Relies on the text folder and io's
// outputs.
#pragma once

#include "io/output.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

namespace feedbib {

// What every line of the program on standard error starts with.
inline constexpr std::string_view messagePrefix = "feedbib: ";

// A text from outside made fit for one line of a terminal: valid UTF-8,
// its line breaks (U+2028 and U+2029 too) and tabs made blanks, and every
// other control character, the escape that starts a terminal's control
// sequence among them, shown as \xHH (or \u{HHHH} beyond ASCII), so that
// nothing of it moves the cursor, colours the terminal or forges a line.
std::string oneLine(std::string_view text);

// "SUBJECT: WHY" for a failure about SUBJECT, a feed or a file named as
// the user gave it. A WHY that starts with SUBJECT and a colon
// ("refs.bib:12: ...") names it already and stands alone; one that names
// the subject, or one of `namedAs` (the absolute path of a local feed),
// after the verb of its first words ("cannot open /home/u/refs.bib: No
// such file or directory") or at its start ("refs.bib changed ...",
// "refs.bib is larger than 1K") has that name (and an "is" after it)
// dropped: "refs.bib: cannot open: No such file or directory".
std::string aboutSubject(std::string_view subject, std::string_view why,
                         std::initializer_list<std::string_view> namedAs = {});

// "feedbib: WHY\n", made one line.
std::string messageLine(std::string_view why);

// Writes "feedbib: WHY" on `err`; raises what `err` raises.
void say(io::Output& err, std::string_view why);

// Writes "feedbib: SUBJECT: WHY" (see aboutSubject); raises what `err`
// raises.
void sayAbout(io::Output& err, std::string_view subject, std::string_view why,
              std::initializer_list<std::string_view> namedAs = {});

// Writes a usage error, "feedbib: WHY (see --help)"; raises what `err`
// raises.
void sayUsage(io::Output& err, std::string_view why);

}  // namespace feedbib
