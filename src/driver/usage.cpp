#include "driver/usage.hpp"

#include "base/version.hpp"
#include "option_table.hpp"

#include <span>
#include <string_view>

namespace feedbib {

namespace {

// The column where the options' descriptions start.
constexpr std::size_t descriptionColumn = 18;

// "-o, --output FILE", "--known FILE", "--pubmed".
std::string labelOf(const OptionRow& row) {
    std::string label = row.letter != 0 ? std::string("-") + row.letter + ", " : std::string();
    label += row.name;
    if (!row.valueName.empty()) label += " " + std::string(row.valueName);
    return label;
}

// The Options part of --help, one entry a row: its label, two blanks in,
// and its description from the description column, on the label's line
// when there is room and on the next one when not. A row without a
// description of its own shares the one of the row before it.
std::string optionsText() {
    std::string text;
    const std::span<const OptionRow> rows = optionTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string label = "  " + labelOf(rows[i]);
        while (i + 1 < rows.size() && rows[i + 1].help.empty()) label += ", " + labelOf(rows[++i]);
        std::string_view help = rows[i].help;
        for (std::size_t j = i; help.empty() && j > 0; --j) help = rows[j - 1].help;
        text += label;
        if (label.size() < descriptionColumn) {
            text += std::string(descriptionColumn - label.size(), ' ');
        } else {
            text += "\n" + std::string(descriptionColumn, ' ');
        }
        for (char c : help) {
            text += c;
            if (c == '\n') text += std::string(descriptionColumn, ' ');
        }
        text += "\n";
    }
    return text;
}

}  // namespace

std::string usageText() {
    return "Usage: feedbib [--pubmed] FEED...\n"
           "       feedbib --cite [--format FORMAT] [--known FILE]... [-o FILE | --update FILE] [--enrich [--mailto ADDRESS]] FEED...\n"
           "Convert the items of RSS and Atom feeds into BibTeX entries on standard output.\n"
           "\n"
           "A FEED is an http, https, ftp or file URL, a path to a local file, or -\n"
           "for standard input. Feeds are read in order. By default each item of an\n"
           "RSS feed becomes an @article{FixMe,...} entry with one field per child\n"
           "element; with --cite, every item of an RSS 2.0, RSS 1.0 or Atom feed\n"
           "becomes an entry ready for a .bib file. --known, --update, -o, --format\n"
           "and --enrich imply --cite.\n"
           "\n"
           "Options:\n" +
           optionsText() +
           "\n"
           "Without --cite, a failure is written to standard output as an\n"
           "@article{error,...} entry whose title begins \"*** ERROR ***\", and ends the run.\n"
           "\n"
           "Exit status: 0 when every feed was converted, 1 when a feed failed,\n"
           "2 for a usage error. A run that a signal stops says so and ends by that\n"
           "signal (status 128+N in a shell).\n"
           "\n"
           "Examples:\n"
           "  feedbib --pubmed https://pubmed.ncbi.nlm.nih.gov/rss/search/EXAMPLE/ > refs.bib\n"
           "  feedbib --cite --update refs.bib FEED...\n"
           "  feedbib --cite --enrich --mailto you@example.org --update refs.bib FEED...\n"
           "\n"
           "See feedbib(1) for the whole story: man feedbib.\n";
}

// The prefix is made a std::string first so that + joins text instead of working on a character
// pointer.
std::string versionText() { return std::string("feedbib ") + version + "\n"; }

}  // namespace feedbib
