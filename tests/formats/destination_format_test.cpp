/*
 * Pins how the format for a destination is chosen from its path, the format asked for and the
 * format its content already shows. Existing content outranks the extension, and the extension
 * counts only for a new file. The first test covers the combinations that yield a format, the
 * second those that are refused with a message. BibTeX and biblatex do not contradict each other,
 * so asking for one where the other is held is no error.
 */
#include "formats/destination_format.hpp"

#include "named_formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::formats {
namespace {

TEST(DestinationFormat, FollowsTheFileUnlessFormatNamesOneThatAgrees) {
    struct Case {
        std::string path;
        const Format* asked;    // --format
        const Format* content;  // what an existing file holds
        const Format* chosen;
    };
    // A null content stands for a new file and a null asked for no --format. An unknown extension
    // such as .txt contradicts nothing: it takes BibTeX by default, or whatever was asked for.
    const Case cases[] = {
        // A new file, by its extension.
        {"new.bib", nullptr, nullptr, named::bibtex},
        {"new.json", nullptr, nullptr, named::cslJson},
        {"dir/new.RIS", nullptr, nullptr, named::ris},
        {"new.txt", nullptr, nullptr, named::bibtex},
        {"new", nullptr, nullptr, named::bibtex},
        {"", nullptr, nullptr, named::bibtex},  // standard output
        // biblatex has no extension of its own: .bib is BibTeX's unless
        // --format asks for biblatex.
        {"new.bib", named::biblatex, nullptr, named::biblatex},
        {"new.json", named::cslJson, nullptr, named::cslJson},
        {"new.txt", named::ris, nullptr, named::ris},
        {"", named::ris, nullptr, named::ris},
        // An existing file keeps its own format, whatever its name.
        {"refs.json", nullptr, named::cslJson, named::cslJson},
        {"refs.bib", nullptr, named::ris, named::ris},
        {"refs.txt", named::ris, named::ris, named::ris},
        // Its entries tell BibTeX from biblatex; --format asks for either.
        {"refs.bib", named::bibtex, named::biblatex, named::biblatex},
        {"refs.bib", named::biblatex, named::bibtex, named::bibtex},
    };
    for (const Case& c : cases) {
        Result<const Format*> chosen = destinationFormat(c.path, c.asked, c.content);
        // The assertion must come before the dereference below; a failure here ends the whole
        // test, so later cases do not run.
        ASSERT_TRUE(chosen.ok()) << c.path << ": " << chosen.message();
        EXPECT_EQ(*chosen, c.chosen) << c.path << " " << (c.asked ? c.asked->name : "-");
    }
}

TEST(DestinationFormat, AFormatThatContradictsTheFileNamesBoth) {
    struct Case {
        std::string path;
        const Format* asked;
        const Format* content;
        std::string message;
    };
    // With content present the message says what the file holds, even for refs.txt, whose
    // extension names no format. For a new file it quotes the extension as the path spells it, so
    // .RIS stays in capitals.
    const Case cases[] = {
        {"refs.json", named::ris, named::cslJson, "refs.json: holds CSL JSON; --format ris asks for RIS"},
        {"refs.bib", named::cslJson, named::bibtex, "refs.bib: holds BibTeX; --format csl-json asks for CSL JSON"},
        {"refs.txt", named::biblatex, named::ris, "refs.txt: holds RIS; --format biblatex asks for biblatex"},
        {"new.json", named::ris, nullptr, "new.json: .json names CSL JSON; --format ris asks for RIS"},
        {"new.bib", named::cslJson, nullptr, "new.bib: .bib names BibTeX; --format csl-json asks for CSL JSON"},
        {"dir/new.RIS", named::bibtex, nullptr, "dir/new.RIS: .RIS names RIS; --format bibtex asks for BibTeX"},
    };
    for (const Case& c : cases) {
        Result<const Format*> chosen = destinationFormat(c.path, c.asked, c.content);
        ASSERT_FALSE(chosen.ok()) << c.path;
        EXPECT_EQ(chosen.message(), c.message);
    }
}

}  // namespace
}  // namespace feedbib::formats
