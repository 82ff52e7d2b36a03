// One article as a citation: what reading an item of any feed format gives,
// and what the entry writer formats. Plain values, UTF-8, no BibTeX syntax
// in them yet.
#pragma once

#include "text/styled_text.hpp"

#include <string>
#include <vector>

namespace feedbib::record {

using text::StyledText;

// One author. A group ("Human Microbiome Project Consortium") is one
// literal name, held whole in `family`.
struct Person {
    std::string family;  // particles included: "van Beethoven"
    std::string given;   // "Ludwig", "J. A."
    std::string suffix;  // "Jr.", "III"
    bool isGroup = false;
    bool operator==(const Person&) const = default;
};

// What kind of work a citation is, when something says so (a registry's
// record); `fromFields` leaves it to the fields, as a feed does.
enum class WorkKind {
    fromFields,        // article when a journal is known, else misc
    article,           // a journal article
    preprint,          // misc, its eprint kept
    proceedingsPaper,  // inproceedings, the proceedings in `booktitle`
    bookChapter,       // incollection, the book in `booktitle`; a reference entry too
    book,              // a book, monograph or edited book
    report,            // a report, its institution in `institution`
    thesis,            // a dissertation, its school in `institution`
    dataset,           // a dataset, its repository in `publisher`
    software,          // software, its repository in `publisher`
    other,             // misc: a peer review, a figure, anything else
};

struct Citation {
    std::vector<Person> authors;
    StyledText title;
    std::string journal;
    std::string booktitle;  // the proceedings or book that holds the work
    int year = 0;   // 0: unknown
    int month = 0;  // 1 to 12; 0: unknown
    int day = 0;    // 1 to 31, known only with the month; 0: unknown
    std::string volume;
    std::string number;
    std::string firstPage;
    std::string lastPage;  // empty when only the first page is known
    std::string doi;       // bare: "10.1021/jacs.1c00666"
    std::string url;
    std::string issn;
    std::string publisher;
    std::string institution;  // a report's institution, a thesis's school
    std::string address;      // the publisher's (or institution's) place
    std::vector<Person> editors;
    std::string series;       // the series a book or its chapter is part of
    std::string isbn;
    std::string edition;
    std::vector<std::string> keywords;  // in order, repeats dropped
    std::string pmid;
    std::string eprint;  // arXiv identifier, version dropped: "2401.01234"
    std::string primaryClass;
    std::string note;  // arxiv:journal_ref
    StyledText abstract;
    WorkKind kind = WorkKind::fromFields;

    // article when the kind says so, or, with no kind known, when a
    // journal is known; otherwise misc (an arXiv preprint among them, with
    // its eprint), inproceedings or incollection.
    bool isArticle() const {
        return kind == WorkKind::article || (kind == WorkKind::fromFields && !journal.empty());
    }
};

}  // namespace feedbib::record
