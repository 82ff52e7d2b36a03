#include "tex_entry.hpp"

#include "writers/latex_text.hpp"

#include "text/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::writers {
namespace {

using record::Person;

struct AuthorsCase {
    std::vector<Person> authors;
    std::string written;
};

TEST(TexAuthors, WritesEachPartAsLatexBracedWhereBibtexWouldSplitIt) {
    const AuthorsCase cases[] = {
        // Letters beyond ASCII, with their accents as LaTeX writes them.
        {{{"Garc\xC3\xAD"
           "a",
           "R. T.", "", false},
          {"N\xC3\xBA\xC3\xB1"
           "ez",
           "P.", "", false},
          {"M\xC3\xBCller", "J\xC3\xB6rg", "", false}},
         "Garc{\\'i}a, R. T. and N{\\'u}{\\~n}ez, P. and M{\\\"u}ller, J{\\\"o}rg"},
        {{{"Dvo\xC5\x99\xC3\xA1k",
           "Anton\xC3\xAD"
           "n",
           "", false},
          {"\xC3\x85ngstr\xC3\xB6m", "\xC3\x86sa", "", false},
          {"Gr\xC3\xBC\xC3\x9F",
           "\xC3\x87"
           "a\xC4\x9F"
           "la",
           "", false}},
         "Dvo{\\v{r}}{\\'a}k, Anton{\\'i}n and {\\AA}ngstr{\\\"o}m, {\\AE}sa and Gr{\\\"u}{\\ss}, {\\c{C}}a{\\u{g}}la"},
        // A combining accent after its letter; letters of their own.
        {{{"Ren\xC3\xA9"
           "e",
           "e\xCC\x81mile", "", false},
          {"Pawe\xC5\x82", "\xC5\x81ukasz", "", false},
          {"Stra\xC3\x9F"
           "e",
           "\xC3\x98ystein", "", false}},
         "Ren{\\'e}e, {\\'e}mile and Pawe{\\l}, {\\L}ukasz and Stra{\\ss}e, {\\O}ystein"},
        // Letters without a LaTeX form of their own are fitted to ASCII
        // letters; Greek is math, Cyrillic stays UTF-8.
        {{{"\xC4\xB2sselmuiden", "Lu\xC5\x80l", "", false},
          {"\xC5\xBF"
           "chmidt",
           "\xC4\x91or\xC4\x91"
           "e",
           "", false}},
         "IJsselmuiden, Lul{$\\cdot$}l and schmidt, {\\dj}or{\\dj}e"},
        {{{"\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x82", "K\xC3\xA1ri", "",
           false},
          {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0",
           "\xD0\x90"
           "nna",
           "", false}},
         "A{$\\lambda$}\xCE\xAD{$\\xi$}{$\\alpha$}{$\\nu$}{$\\delta$}{$\\rho$}o{$\\varsigma$}, K{\\'a}ri and "
         "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0, Anna"},
        // ASCII as it stands, particles and suffixes.
        {{{"O'Brien", "Y.", "", false}}, "O'Brien, Y."},
        {{{"van Beethoven", "Ludwig", "", false}, {"de la Fontaine", "Jean", "", false}},
         "van Beethoven, Ludwig and de la Fontaine, Jean"},
        {{{"King", "Martin Luther", "Jr.", false}, {"Ford", "", "III", false}},
         "King, Jr., Martin Luther and Ford, III,"},
        // Groups, braced whole.
        {{{"Human Microbiome Project Consortium", "", "", true},
          {"Soci\xC3\xA9t\xC3\xA9 Fran\xC3\xA7"
           "aise",
           "", "", true}},
         "{Human Microbiome Project Consortium} and {Soci{\\'e}t{\\'e} Fran{\\c{c}}aise}"},
        // The word "and" or a comma in a part braces it; the letters of
        // "and" inside a word do not.
        {{{"Anderson and Sons", "", "", true},
          {"Barnes and Noble", "Ann", "", false},
          {"Doe, Smith", "J\xC3\xA9r\xC3\xB4me", "", false}},
         "{Anderson and Sons} and {Barnes and Noble}, Ann and {Doe, Smith}, J{\\'e}r{\\^o}me"},
        {{{"Andersen", "Anders", "", false}, {"AND", "Ola", "", false}, {"Sand", "Band", "", false}},
         "Andersen, Anders and {AND}, Ola and Sand, Band"},
        // Braces in a name, paired or not; LaTeX's specials.
        {{{"Jo{h}n", "A{", "", false}, {"Ma}rie", "", "", false}, {"{Brace", "", "", true}},
         "Jo\\{h\\}n, A\\textbraceleft{} and Ma\\textbraceright{}rie and {\\textbraceleft{}Brace}"},
        {{{"Smith\xC2\xA0"
           "Jones",
           "A.\tB.", "", false},
          {"Lee~Park", "100%", "", false},
          {"Tran_Le", "#1", "", false}},
         "Smith~Jones, A. B. and Lee\\textasciitilde{}Park, 100\\% and Tran\\_Le, \\#1"},
        // Persons who write as nothing are left out.
        {{{"", "", "", false}, {"", "", "", true}, {"", "Jane", "", false}, {"Doe", "", "", false}}, "Jane and Doe"},
    };
    for (const AuthorsCase& c : cases) EXPECT_EQ(texAuthors(c.authors), c.written);
}

// A Latin-script name's lone letters of another script are their Latin
// twins (the T&F shapes "Kh. М. Bobakulov" with a Cyrillic М and "Leϊla"
// with a Greek ϊ); a name in another script, or a word of it, stays.
TEST(TexAuthors, WritesALatinScriptNamesLoneLettersOfAnotherScriptAsTheirTwins) {
    EXPECT_EQ(texAuthors({{"Bobakulov", "Kh. \xD0\x9C.", "", false}}), "Bobakulov, Kh. M.");
    EXPECT_EQ(texAuthors({{"Boukennna", "Le\xCF\x8Ala", "", false}}), R"(Boukennna, Le{\"i}la)");
    EXPECT_EQ(texAuthors({{"\xD0\x9Cukhamatkhanova", "R. F.", "", false}}), "Mukhamatkhanova, R. F.");
    const std::string petrov = "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2";
    EXPECT_EQ(texAuthors({{petrov, "\xD0\x98.", "", false}}), petrov + ", \xD0\x98.");
    // A group's name is as it was written.
    EXPECT_EQ(texAuthors({{"The \xD0\x9C Group", "", "", true}}), "{The \xD0\x9C Group}");
}

std::string utf8(char32_t c) {
    std::string out;
    text::appendUtf8(out, c);
    return out;
}

// A name part is written as latexText writes it, whatever characters it
// holds and whatever stands beside them: every character from U+0080 to
// U+024F between ASCII letters, before and after a combining accent, and
// every pair of the Latin-1 and Latin Extended-A letters.
TEST(TexAuthors, WritesEveryCharacterOfANameAsLatexTextDoes) {
    auto expectAsLatexText = [](const std::string& family) {
        const std::string written = latexText(family);
        EXPECT_EQ(texAuthors({{family, "", "", false}}), written) << "family: '" << family << "'";
        // A group that writes as nothing (a control character) is left out.
        EXPECT_EQ(texAuthors({{family, "", "", true}}), written.empty() ? "" : "{" + written + "}")
            << "group: '" << family << "'";
    };
    for (char32_t c = 0x80; c < 0x250; ++c) {
        const std::string letter = utf8(c);
        expectAsLatexText(letter);
        expectAsLatexText("Xy" + letter + "z");
        expectAsLatexText("O'" + letter + "-" + letter);
        expectAsLatexText(letter + "\xCC\x81" + "b");
        expectAsLatexText("a" + letter + "\xCC\x88");
        expectAsLatexText("{" + letter + "}");
    }
    for (char32_t a = 0xC0; a < 0x180; ++a)
        for (char32_t b = 0xC0; b < 0x180; ++b) {
            const std::string pair = utf8(a) + utf8(b);
            ASSERT_EQ(texAuthors({{pair, "", "", false}}), latexText(pair)) << "family: '" << pair << "'";
        }
}

// Every printable ASCII character stands in a part as latexText writes it.
TEST(TexAuthors, WritesEveryAsciiCharacterAsLatexTextDoes) {
    for (char c = 0x01; c < 0x7F; ++c) {
        if (c == ',') continue;  // a comma braces the part
        const std::string family = std::string("Ab") + c + "\xC3\xA9" + c;
        EXPECT_EQ(texAuthors({{family, "", "", false}}), latexText(family)) << "family: '" << family << "'";
    }
}

}  // namespace
}  // namespace feedbib::writers
