#include "convert/pubmed_authors.hpp"

#include "convert/field_rules.hpp"
#include "text/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib {
namespace {

struct AuthorCase {
    std::string passed;   // the author value after the caller's first trim
    std::string result;   // what the rewriting returns
    std::string written;  // what ends up between the braces of the field
};

// The field the caller writes for an `author` child in PubMed mode.
std::string authorField(const std::string& text) {
    std::string record;
    appendField(record, "author", text, true);
    return record;
}

void expectRewrite(const AuthorCase& c) {
    SCOPED_TRACE("passed: '" + c.passed + "'");
    std::string result = reformatPubMedAuthors(c.passed);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text::trimBlanks(result), c.written);
    EXPECT_EQ(authorField(c.passed), "author = {" + c.written + "}");
    EXPECT_TRUE(text::isValidUtf8(result));
}

// Two blanks before "and" and inside " . " are part of the expected text.
TEST(ReformatPubMedAuthors, EdgeCases) {
    const AuthorCase cases[] = {
        {"Smith JA", "Smith, J. A. ", "Smith, J. A."},
        {"Smith JA, Doe B, Lee", "Smith, J. A.  and Doe, B.  and Lee", "Smith, J. A.  and Doe, B.  and Lee"},
        {"Smith", "Smith", "Smith"},
        {"", "", ""},
        {"Smith JA,", "Smith, J. A. ,. ", "Smith, J. A. ,."},
        {", Smith JA", " and Smith, J. A. ", "and Smith, J. A."},
        {"Smith JA, , Doe B", "Smith, J. A.  and  and Doe, B. ", "Smith, J. A.  and  and Doe, B."},
        {"Smith , Doe B", "Smith,  and Doe, B. ", "Smith,  and Doe, B."},
        {"Smith  JA", "Smith,  . J. A. ", "Smith,  . J. A."},
        {"van der Berg J", "van, d. e. r.  . B. e. r. g.  . J. ", "van, d. e. r.  . B. e. r. g.  . J."},
        {"Smith J.", "Smith, J. .. ", "Smith, J. .."},
        {"Smith\tJA", "Smith, J. A. ", "Smith, J. A."},
        {"Smith JA,Doe B", "Smith, J. A. ,. D. o. e.  . B. ", "Smith, J. A. ,. D. o. e.  . B."},
        {"Smith\nJA", "Smith\nJA", "Smith\nJA"},
        {"\n   Smith JA, Doe B\n", "\n,  .  . S. m. i. t. h.  . J. A.  and Doe, B. \n. ",
         "\n,  .  . S. m. i. t. h.  . J. A.  and Doe, B. \n."},
    };
    for (const AuthorCase& c : cases) expectRewrite(c);
}

// Every character after the first blank is one initial, however many bytes
// it takes; surnames pass byte for byte; any tab or space separator counts
// as the blank, but only comma + space separates authors.
TEST(ReformatPubMedAuthors, UnicodeCharactersAndBlanks) {
    const AuthorCase cases[] = {
        {"Smith J\U0001F600", "Smith, J. \U0001F600. ", "Smith, J. \U0001F600."},
        {"Smith \U0001D49C\U0001D49D", "Smith, \U0001D49C. \U0001D49D. ", "Smith, \U0001D49C. \U0001D49D."},
        {"M\u00FCller J", "M\u00FCller, J. ", "M\u00FCller, J."},
        {"\u0141ukasz AB", "\u0141ukasz, A. B. ", "\u0141ukasz, A. B."},
        {"M\u00FCller J, \u0141ukasz AB", "M\u00FCller, J.  and \u0141ukasz, A. B. ",
         "M\u00FCller, J.  and \u0141ukasz, A. B."},
        {"Doe \u00C9\u00C5", "Doe, \u00C9. \u00C5. ", "Doe, \u00C9. \u00C5."},
        {"\u5C71\u7530 \u592A", "\u5C71\u7530, \u592A. ", "\u5C71\u7530, \u592A."},
        {"Smith\u00A0JA", "Smith, J. A. ", "Smith, J. A."},
        {"Smith\u3000JA", "Smith, J. A. ", "Smith, J. A."},
        {"Smith J\u00A0A", "Smith, J. \u00A0. A. ", "Smith, J. \u00A0. A."},
        {"Smith JA,\u00A0Doe B", "Smith, J. A. ,. \u00A0. D. o. e.  . B. ", "Smith, J. A. ,. \u00A0. D. o. e.  . B."},
        {"Smith JA; Doe B", "Smith, J. A. ;.  . D. o. e.  . B. ", "Smith, J. A. ;.  . D. o. e.  . B."},
        {"Smith\u2028JA", "Smith\u2028JA", "Smith\u2028JA"},
    };
    for (const AuthorCase& c : cases) expectRewrite(c);
}

}  // namespace
}  // namespace feedbib
