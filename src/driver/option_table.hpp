// The options of the command line as one table: each row is an option's
// names, its value, how it stands to citation mode, what it does to the
// parsed command line and its lines in --help. The parser, --help and the
// list of option words that the manual page and the completions are
// checked against all read these rows, so adding an option is adding a
// row (and, where it needs one, a field of CommandLine). Relies on the
// command line's data and the failure convention.
#pragma once

#include "base/result.hpp"
#include "driver/command_line.hpp"

#include <span>
#include <string_view>

namespace feedbib {

// The command line as it is being parsed: what the rows have set so far,
// and the PubMed mode of the feeds that come next.
struct ParseState {
    CommandLine line;
    bool isPubMed = false;
};

struct OptionRow {
    // How the option stands to citation mode.
    enum class Citation {
        either,    // taken in either mode
        turnsOn,   // puts the whole run in citation mode, wherever it stands
        needed,    // a usage error without citation mode
    };
    // Sets what the option means on the command line being parsed. Gets
    // the value (empty for an option that takes none). On failure, the
    // usage error ("--jobs needs a number from 1 to 1000, not '0'").
    using Apply = Status (*)(std::string_view value, ParseState& state);

    std::string_view name;           // the long name, "--output"
    char letter = 0;                 // the short name's letter, 'o' for -o; 0 for none
    std::string_view valueName{};    // "FILE" for an option that takes a value; empty for none
    Citation citation = Citation::either;
    Apply apply = nullptr;           // nothing for "--" and the actions
    // Its lines in --help, without their indent, "\n" between them; empty
    // for an option described together with the row before it.
    std::string_view help{};
    std::string_view emptyValue{};    // what an empty value is missing, "a file name"; empty: an empty value is applied
    bool once = false;               // a usage error when given twice
    bool anyCase = false;            // the long name in any letter case (--PubMed)
    // The value follows the letter in the same word ("-j8") only when it
    // starts with a digit, so that "-junk" is no such option.
    bool numericValue = false;
    std::string_view needs{};        // another option without which this one is a usage error
    // -h and -V: what the run does instead of converting, wherever the
    // word stands before "--".
    CommandLine::Action action = CommandLine::Action::convert;
    bool endsOptions = false;        // "--": every later word is a feed
};

// Every option, in the order --help shows them.
std::span<const OptionRow> optionTable();

}  // namespace feedbib
