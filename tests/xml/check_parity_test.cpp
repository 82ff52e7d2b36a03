// The first reading (the check) and the second (the reader) come to the
// same verdict on documents whose internal subset holds what libxml2's
// push parser reads with care: quotes in comments and processing
// instructions, brackets, parameter entities, declarations that a piece
// boundary cuts. Every document is tried with padding before its document
// type declaration, so that the boundaries between the pieces given to the
// parser fall everywhere in it.
#include "parser_input.hpp"
#include "xml_check.hpp"
#include "xml_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::xml {
namespace {

struct ParityCase {
    const char* what;
    std::string subset;  // between "<!DOCTYPE rss [" and "]>"
    bool wellFormed;
};

// The reader's verdict: it reads every node.
bool readerAccepts(const std::string& document) {
    Result<ParserInput> input = openParserInput(io::ByteSource::fromBytes(document));
    Reader reader(std::move(input->stream), "parity.xml", input->options);
    int rc;
    while ((rc = reader.read()) == 1) {
    }
    return rc == 0;
}

std::string documentWith(const std::string& subset, std::size_t padding) {
    return "<?xml version=\"1.0\"?>\n<!--" + std::string(padding, 'p') + "-->\n<!DOCTYPE rss [" + subset +
           "]>\n<rss><channel><item><title>t&e;</title></item></channel></rss>\n";
}

const std::vector<ParityCase>& cases() {
    static const std::vector<ParityCase> all = {
        {"plain entity", "<!ENTITY e \"E\">", true},
        {"apostrophe in a comment", "<!-- it's here --><!ENTITY e \"E\">", true},
        {"apostrophe in a comment after the entity", "<!ENTITY e \"E\"><!-- don't -->", true},
        {"double quote in a comment", "<!-- say \"hi --><!ENTITY e 'E'>", true},
        {"bracket and angle in a comment", "<!-- ]> --><!ENTITY e \"E\">", true},
        {"apostrophe in a processing instruction", "<?pi it's?><!ENTITY e \"E\">", true},
        {"double quote in a processing instruction", "<?pi say \"hi?><!ENTITY e \"E\">", true},
        {"bracket in a processing instruction", "<?pi ]>?><!ENTITY e \"E\">", true},
        {"quotes of both kinds in literals", "<!ENTITY e \"it's\"><!ENTITY f 'say \"x\"'>", true},
        {"bracket in a literal", "<!ENTITY e \"]>\">", true},
        {"parameter entity", "<!ENTITY % p \"<!ENTITY e 'E'>\">%p;", true},
        {"parameter entity with a comment", "<!ENTITY % p \"<!-- it's -->\">%p;<!ENTITY e \"E\">", true},
        {"element and attribute list declarations",
         "<!ELEMENT rss ANY><!ATTLIST rss v CDATA '2.0' q CDATA \"it's\"><!ENTITY e \"E\">", true},
        {"notation", "<!NOTATION n SYSTEM 'n'><!ENTITY e \"E\">", true},
        {"long comment with quotes", "<!--" + std::string(700, 'c') + "'" + std::string(700, 'c') + "--><!ENTITY e \"E\">",
         true},
        {"long literal", "<!ENTITY e \"" + std::string(1500, 'E') + "\">", true},
        {"conditional section", "<![INCLUDE[<!ENTITY e \"E\">]]>", false},
        {"unterminated literal", "<!ENTITY e \"E>", false},
        {"double hyphen in a comment", "<!-- a -- b --><!ENTITY e \"E\">", false},
        {"processing instruction named xml", "<?xml x?><!ENTITY e \"E\">", false},
        {"undeclared entity", "<!ENTITY f \"F\">", false},
    };
    return all;
}

TEST(CheckParity, TheCheckAndTheReaderAgreeOnEveryInternalSubset) {
    for (const ParityCase& c : cases()) {
        for (std::size_t padding = 0; padding < 1100; padding += 7) {
            const std::string document = documentWith(c.subset, padding);
            bool reader = readerAccepts(document);
            Status check = checkWellFormed(io::ByteSource::fromBytes(document), "parity.xml");
            EXPECT_EQ(check.ok(), reader) << c.what << ", padding " << padding << ": "
                                          << (check.ok() ? std::string("accepted") : check.message());
            EXPECT_EQ(check.ok(), c.wellFormed) << c.what << ", padding " << padding << ": "
                                                << (check.ok() ? std::string("accepted") : check.message());
        }
    }
}

}  // namespace
}  // namespace feedbib::xml
