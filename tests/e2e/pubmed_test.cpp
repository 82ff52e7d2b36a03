// The --pubmed switch through the built binary: author lists rewritten in
// PubMed mode for the feeds after the switch, and only for author fields.
#include "run_binary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string feed(const std::string& name) { return std::string("file://") + FIXTURE_DIR + "/pubmed/" + name; }

const std::string trialPlain = "@article{FixMe,\ntitle = {A trial},\nauthor = {Smith JA, Doe B}\n}\n\n";
const std::string trialPubMed = "@article{FixMe,\ntitle = {A trial},\nauthor = {Smith, J. A.  and Doe, B.}\n}\n\n";

// The url and authors fields hold text shaped like author lists, so a rewrite that went by
// content, or by how a field's name begins, would show up here.
const std::string namesPlain =
    "@article{FixMe,\nAUTHOR = {Smith JA, Doe B},\nurl = {Lee K, Park J},\nurl = {Lee K},\nauthors = {Kim S, Roe T}\n}\n\n"
    "@article{FixMe,\nAuthor = {Müller J, Łukasz AB, Smith J😀}\n}\n\n"
    "@article{FixMe,\nauthor = {\n   Smith JA, Doe B\n}\n}\n\n";
// Only the AUTHOR, Author and author values differ from the plain text. In the second entry J😀
// becomes J. 😀., one stop for a whole character and not for each of its bytes. The third pins the
// exact spacing and stops produced when the value has line breaks inside its braces.
const std::string namesPubMed =
    "@article{FixMe,\nAUTHOR = {Smith, J. A.  and Doe, B.},\nurl = {Lee K, Park J},\nurl = {Lee K},\n"
    "authors = {Kim S, Roe T}\n}\n\n"
    "@article{FixMe,\nAuthor = {Müller, J.  and Łukasz, A. B.  and Smith, J. 😀.}\n}\n\n"
    "@article{FixMe,\nauthor = {\n,  .  . S. m. i. t. h.  . J. A.  and Doe, B. \n.}\n}\n\n";

struct SwitchCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string expected;
};

TEST(PubMedMode, RewritesAuthorsOfTheFeedsAfterTheSwitch) {
    // Expected text is joined in the order of the arguments: names, switch, trial, switch, names
    // gives plain, PubMed, PubMed.
    const SwitchCase cases[] = {
        {"without the switch nothing is rewritten", {feed("trial.xml"), feed("names.xml")}, trialPlain + namesPlain},
        {"the same feed before and after the switch",
         {feed("trial.xml"), "--pubmed", feed("trial.xml")},
         trialPlain + trialPubMed},
        {"the switch in another letter case; author in any case, never link or authors",
         {"--PubMed", feed("names.xml")},
         namesPubMed},
        {"the mode stays on for every later feed; a second switch changes nothing",
         {feed("names.xml"), "--PUBMED", feed("trial.xml"), "--pubmed", feed("names.xml")},
         namesPlain + trialPubMed + namesPubMed},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = runFeedbib(c.arguments);
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

}  // namespace
