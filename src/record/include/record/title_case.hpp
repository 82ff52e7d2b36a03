// Which words of a title keep their letter case when a style sets the
// title in sentence case: the reading every output format takes its
// protected words from (braces in BibTeX, nocase spans in CSL JSON).
//
// A word keeps its case when its own letters say so whatever the title's
// case (an acronym, a capital after a letter or a digit, a capital with a
// digit, a lone capital but "A", TeX math: REM, mRNA, pH, CO2, MoS2,
// iPhone, 3D, B12, Vitamin D) or when it is a proper noun. In a title set
// in sentence case every capitalised word after the first is a proper
// noun. In a title set in Title Case (most of its words capitalised) a
// capitalised word is a proper noun only where the item's abstract writes
// it with a capital in mid-sentence more often than in lower case
// (Brazilian, Drosophila; not crossed, cycloaddition), or where a word in
// lower case follows it, as a species follows its genus (Escherichia
// coli); otherwise it is a common word. The first word of a title keeps
// its case only by its own letters. Relies on the Unicode operations of
// the text folder.
#pragma once

#include "record/citation.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace feedbib::record {

// How a title's capitals are kept: as a style may change them (`style`:
// the rule above), or every capitalised word but a first word with only
// its first letter capital, as the feed sets the title (`keep`).
enum class TitleCaseRule { style, keep };

// The words of one title text whose case is kept, by byte offset.
class KeptTitleWords {
public:
    // True when the word (text between blanks) that holds the byte at
    // `offset` of the title keeps its case. A word that holds no capital
    // letter has no case to keep, whatever this says.
    bool keepsWordAt(std::size_t offset) const;

    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    // Every word from `offset` on keeps its case.
    static KeptTitleWords allFrom(std::size_t offset);
    // The words at these spans, in order, keep their case.
    static KeptTitleWords only(std::vector<Span> spans);

private:
    std::size_t allFrom_ = 0;
    bool all_ = true;
    std::vector<Span> spans_;
};

// The words of the title text (as it is written: its runs joined) whose
// case is kept under the rule, the abstract deciding the proper nouns of a
// Title Case title.
KeptTitleWords keptTitleWords(std::string_view title, const StyledText& abstract, TitleCaseRule rule);

// True when the title text is set in Title Case. After its first word:
// at least three words start with a capital; they are at least twice as
// many as the words in lower case; and more than four times as many as
// the words in lower case that follow no capitalised word but an article
// or a preposition, nor a lone capital (a species follows its genus,
// "Escherichia coli", "E. coli", where a common word in lower case marks
// sentence case: "The scent of Neotinea orchids"). Words that keep
// their case by their letters, and the articles, conjunctions and
// prepositions Title Case leaves in lower case ("of", "the", "between"),
// count for none of these.
bool isTitleCase(std::string_view title);

// Where the first word of the text ends when its case is not kept by a
// style's case change (it holds a letter and only its first letter is a
// capital, and no TeX math); 0 when it is kept.
std::size_t exemptFirstWordEnd(std::string_view text);

}  // namespace feedbib::record
