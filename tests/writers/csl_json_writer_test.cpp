/*
 * Checks the CSL JSON written for a citation in two ways. Whole items are compared as text, which
 * fixes layout and field order, or parsed back with nlohmann::json, which checks the values apart
 * from their escaping. An item is one object, indented for a place in an array and without a
 * trailing comma, so the caller adds brackets and separators. Titles are also checked directly
 * through cslTitle and cslRichText, and the last test ties those results to the title inside an
 * item.
 */
#include "writers/csl_json_writer.hpp"

#include "sample_citations.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace feedbib::writers {
namespace {

TEST(CslJsonWriter, WritesAnArticleItemInItsLayout) {
    // The particle "van" is split off into its own field, while the BibTeX formats keep it in
    // front of the family name. Neighbouring protected words share one span, as in
    // "Electrochemical Actuators". The quotes of the class attribute are escaped once for JSON and
    // again for the C++ literal.
    EXPECT_EQ(formatCslJsonItem(samples::article(), "shi2021soft"),
              "  {\n"
              "    \"id\": \"shi2021soft\",\n"
              "    \"type\": \"article-journal\",\n"
              "    \"author\": [\n"
              "      {\"family\": \"Shi\", \"given\": \"Yi-Xiang\"},\n"
              "      {\"family\": \"Wu\", \"given\": \"Yue\", \"suffix\": \"Jr.\"},\n"
              "      {\"literal\": \"Human Microbiome Project Consortium\"},\n"
              "      {\"family\": \"Beethoven\", \"given\": \"Ludwig\", \"non-dropping-particle\": \"van\"}\n"
              "    ],\n"
              "    \"title\": \"Soft <span class=\\\"nocase\\\">Electrochemical Actuators</span> of "
              "<span class=\\\"nocase\\\">CO</span><sub>2</sub>: \\\"19%\\\" \\\\ better\",\n"
              "    \"container-title\": \"Journal of the American Chemical Society\",\n"
              "    \"issued\": {\"date-parts\": [[2021, 3, 5]]},\n"
              "    \"volume\": \"143\",\n"
              "    \"issue\": \"9\",\n"
              "    \"page\": \"3456-3462\",\n"
              "    \"DOI\": \"10.1021/jacs.1c00666\",\n"
              "    \"URL\": \"https://pubs.acs.org/doi/10.1021/jacs.1c00666\",\n"
              "    \"ISSN\": \"0002-7863\",\n"
              "    \"publisher\": \"American Chemical Society\",\n"
              "    \"keyword\": \"Actuators, Metal-organic frameworks\",\n"
              "    \"PMID\": \"33650000\",\n"
              "    \"abstract\": \"We show <i>in situ</i> growth & more\xE2\x80\x94" "fast.\"\n"
              "  }");
}

TEST(CslJsonWriter, WritesAPreprintWithItsNumberAtArxiv) {
    // Accents stay UTF-8 and TeX math stays as typed, with its backslash doubled for JSON. The
    // eprint becomes the number, with arXiv as publisher; the class and the note that the biblatex
    // entry of this sample carries are left out.
    EXPECT_EQ(formatCslJsonItem(samples::preprint(), "jimenez2024bounds"),
              "  {\n"
              "    \"id\": \"jimenez2024bounds\",\n"
              "    \"type\": \"article\",\n"
              "    \"author\": [\n"
              "      {\"family\": \"Jim\xC3\xA9nez\", \"given\": \"Rosa\"}\n"
              "    ],\n"
              "    \"title\": \"Bounds on <span class=\\\"nocase\\\">$\\\\Delta G$</span> in "
              "<span class=\\\"nocase\\\">Sparse Graphs</span>\",\n"
              "    \"issued\": {\"date-parts\": [[2024, 1]]},\n"
              "    \"URL\": \"http://arxiv.org/abs/2401.01234v1\",\n"
              "    \"publisher\": \"arXiv\",\n"
              "    \"number\": \"2401.01234\"\n"
              "  }");
    // Volume and ISSN are kept here, though the biblatex entry of the same sample drops them, and
    // no sort key stands in for the absent authors.
    EXPECT_EQ(formatCslJsonItem(samples::other(), "anon2020web"),
              "  {\n"
              "    \"id\": \"anon2020web\",\n"
              "    \"type\": \"document\",\n"
              "    \"title\": \"A web page\",\n"
              "    \"issued\": {\"date-parts\": [[2020]]},\n"
              "    \"volume\": \"3\",\n"
              "    \"URL\": \"https://example.org/page\",\n"
              "    \"ISSN\": \"1234-5678\",\n"
              "    \"publisher\": \"Example Press\"\n"
              "  }");
}

TEST(CslJsonWriter, EscapesWhatJsonMustAndDropsControlCharacters) {
    record::Citation c;
    // The control character \x01 vanishes, joining "back" and "slash"; the tab becomes a blank;
    // the byte \xFF is not UTF-8 and turns into U+FFFD.
    c.title = {{"Quotes \" and \\ back\x01slash\ttab \xFF"}};
    // The second author has no text in any part and must give no array element, hence the size of
    // 1 below.
    c.authors = {{"O\"Brien", "", "", false}, {"", "", "", false}};
    std::string item = formatCslJsonItem(c, "key");
    // Parsing throws on malformed JSON, so a quote or backslash left unescaped fails the test
    // here.
    nlohmann::json parsed = nlohmann::json::parse("[\n" + item + "\n]");
    EXPECT_EQ(parsed[0]["title"], "Quotes \" and \\ backslash tab \xEF\xBF\xBD");
    // An ASSERT ends the test on a wrong count, before the elements are read.
    ASSERT_EQ(parsed[0]["author"].size(), 1u);
    EXPECT_EQ(parsed[0]["author"][0]["family"], "O\"Brien");
}

// Names as every format writes them: a Latin-script name's lone letters of
// another script as their twins, UTF-8 read as Latin-1 as it was written;
// the title keeps its straight quotes, which are JSON's to escape.
TEST(CslJsonWriter, WritesNamesTypedWithSlipsAsTheirAuthorsWrote) {
    record::Citation c;
    // The bytes C3 83 C2 A9 decode to U+00C3 and U+00A9; taken as the bytes C3 A9, these are the
    // UTF-8 of "é".
    c.title = {{"\"quoted\" caf\xC3\x83\xC2\xA9"}};
    c.authors = {{"Bobakulov", "Kh. \xD0\x9C.", "", false}, {"Ram\xC3\x83\xC2\xADrez", "Jos\xC3\x83\xC2\xA9", "", false}};
    nlohmann::json parsed = nlohmann::json::parse("[\n" + formatCslJsonItem(c, "key") + "\n]");
    EXPECT_EQ(parsed[0]["title"], "\"quoted\" caf\xC3\xA9");
    ASSERT_EQ(parsed[0]["author"].size(), 2u);
    EXPECT_EQ(parsed[0]["author"][0]["given"], "Kh. M.");
    EXPECT_EQ(parsed[0]["author"][1]["family"], "Ram\xC3\xADrez");
    EXPECT_EQ(parsed[0]["author"][1]["given"], "Jos\xC3\xA9");
}

TEST(CslJsonWriter, ProtectsTheWordsBibtexProtectsAndKeepsStyles) {
    struct Case {
        text::StyledText text;
        // True sends the text through cslTitle, which adds nocase spans; false through
        // cslRichText, which writes only the style tags, so REM stays bare in the last case.
        bool protectCase;
        std::string written;
    };
    // Where styles and protection meet, the nocase span is innermost, inside <i>, which is inside
    // <b>.
    const Case cases[] = {
        {{{"Targeted memory reactivation during REM sleep in Botswana"}},
         true,
         "Targeted memory reactivation during <span class=\"nocase\">REM</span> sleep in "
         "<span class=\"nocase\">Botswana</span>"},
        // A first word with more than its first capital is protected too.
        {{{"DNA repair in Mice and Men"}},
         true,
         "<span class=\"nocase\">DNA</span> repair in <span class=\"nocase\">Mice</span> and "
         "<span class=\"nocase\">Men</span>"},
        {{{"Catalysis in "}, {"Confined", text::italic | text::bold}, {" water"}},
         true,
         "Catalysis in <b><i><span class=\"nocase\">Confined</span></i></b> water"},
        {{{"x"}, {"2", text::superscript}, {" Ångström"}},
         true,
         "x<sup>2</sup> <span class=\"nocase\">Ångström</span>"},
        {{{"REM sleep "}, {"in situ", text::italic}}, false, "REM sleep <i>in situ</i>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.protectCase ? cslTitle(c.text, {}, record::TitleCaseRule::style) : cslRichText(c.text), c.written);
}

TEST(CslJsonWriter, MarksTheWordsOfATitleCaseTitleThatSentenceCaseKeeps) {
    const text::StyledText title = {{"Intermolecular Crossed Cycloaddition Promoted by Brazilian MoS"},
                                    {"2", text::subscript},
                                    {" Clays"}};
    // The abstract shows which capitals belong to the words themselves: it has "crossed",
    // "cycloaddition", "promoted" and "clays" in lower case but "Brazilian" with its capital. MoS
    // is not in it and is protected for its inner capital.
    const text::StyledText abstract = {{"A crossed cycloaddition promoted by Brazilian clays."}};
    EXPECT_EQ(cslTitle(title, abstract, record::TitleCaseRule::style),
              "Intermolecular Crossed Cycloaddition Promoted by <span class=\"nocase\">Brazilian MoS</span>"
              "<sub>2</sub> Clays");
    // Under keep the abstract does not matter: each capitalised word but the first is protected.
    // The lower-case "by" and the subscript run end a span, so three spans result.
    EXPECT_EQ(cslTitle(title, abstract, record::TitleCaseRule::keep),
              "Intermolecular <span class=\"nocase\">Crossed Cycloaddition Promoted</span> by "
              "<span class=\"nocase\">Brazilian MoS</span><sub>2</sub> <span class=\"nocase\">Clays</span>");
    // The item takes its title's words from its own abstract.
    record::Citation c;
    c.title = title;
    c.abstract = abstract;
    nlohmann::json item = nlohmann::json::parse(formatCslJsonItem(c, "k"));
    // Called without a rule, the item follows TitleCaseRule::style. Parsing has undone the JSON
    // escaping, so the title can be compared with what cslTitle returns.
    EXPECT_EQ(item["title"], cslTitle(title, abstract, record::TitleCaseRule::style));
    item = nlohmann::json::parse(formatCslJsonItem(c, "k", record::TitleCaseRule::keep));
    EXPECT_EQ(item["title"], cslTitle(title, abstract, record::TitleCaseRule::keep));
}

}  // namespace
}  // namespace feedbib::writers
