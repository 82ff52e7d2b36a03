#include "record/person_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::record {
namespace {

// A person written as "Family | Given | Suffix", a group as "{Name}", so
// that a table row reads as the names it should give.
std::string shown(const Person& p) {
    if (p.isGroup) return "{" + p.family + "}" + (p.given.empty() && p.suffix.empty() ? "" : " ?" + p.given + p.suffix);
    return p.family + " | " + p.given + (p.suffix.empty() ? "" : " | " + p.suffix);
}

std::vector<std::string> shown(const std::vector<Person>& persons) {
    std::vector<std::string> out;
    for (const Person& p : persons) out.push_back(shown(p));
    return out;
}

enum class Reading { persons, rssAuthor };

struct NameCase {
    std::string text;
    std::vector<std::string> persons;
    Reading reading = Reading::persons;
};

TEST(PersonNames, ReadEveryFormAndList) {
    const NameCase cases[] = {
        // One person in each form.
        {"Jane Doe", {"Doe | Jane"}},
        {"Doe, Jane", {"Doe | Jane"}},
        {"Doe, Jane Marie", {"Doe | Jane Marie"}},
        {"J. A. Smith", {"Smith | J. A."}},
        {"Smith JA", {"Smith | J. A."}},
        {"Smith JAB", {"Smith | J. A. B."}},
        {"Smith J", {"Smith | J."}},
        {"Nakamura", {"Nakamura | "}},
        // Initials with periods are spaced as BibTeX reads them; four
        // capitals are a word, not PubMed initials.
        {"Smith J.A.", {"Smith | J. A."}},
        {"J.G. Pausas", {"Pausas | J. G."}},
        {"Vijverberg, Susanne J.H.", {"Vijverberg | Susanne J. H."}},
        {"Wamba, Brice E.N", {"Wamba | Brice E. N"}},
        {"J.-P. Okafor", {"Okafor | J.-P."}},
        {"A.Bc Lee", {"Lee | A.Bc"}},
        {"Smith J. A.", {"Smith | J. A."}},
        {"Example S.", {"Example | S."}},
        {"Example S.-J.", {"Example | S.-J."}},
        {"van Dijk S. T.", {"van Dijk | S. T."}},
        {"Example s. t.", {"Example | S. T."}},
        {"Anna Kowalska ABCD", {"ABCD | Anna Kowalska"}},
        // Lower-case particles go with the family name.
        {"Ludwig van Beethoven", {"van Beethoven | Ludwig"}},
        {"Jean de la Fontaine", {"de la Fontaine | Jean"}},
        {"Ahmad bin Hassan", {"bin Hassan | Ahmad"}},
        {"van der Berg J", {"van der Berg | J."}},
        {"von Poser, Gilsane Lino", {"von Poser | Gilsane Lino"}},
        {"Mohamed el Gendy", {"el Gendy | Mohamed"}},
        {"Jan ter Horst", {"ter Horst | Jan"}},
        // Capitalised ones go with the family name after a given name; a
        // first word is a given name, and so is the Vietnamese "Van".
        {"Julian De Freitas", {"De Freitas | Julian"}},
        {"St\xC3\xA9phane Le Gac", {"Le Gac | St\xC3\xA9phane"}},
        {"Marco Di Lillo", {"Di Lillo | Marco"}},
        {"Mohamed El Gendy", {"El Gendy | Mohamed"}},
        {"Maria De La Cruz", {"De La Cruz | Maria"}},
        {"Anna Van der Berg", {"Van der Berg | Anna"}},
        {"Lee Van Cleef", {"Van Cleef | Lee"}},
        {"Di Zhang", {"Zhang | Di"}},
        {"Van Morrison", {"Morrison | Van"}},
        {"Loc Van Tran", {"Tran | Loc Van"}},
        {"Minh Van Tr\xE1\xBA\xA7n", {"Tr\xE1\xBA\xA7n | Minh Van"}},
        {"Nguyen Van Anh", {"Anh | Nguyen Van"}},
        {"De Freitas, Julian", {"De Freitas | Julian"}},
        // A capitalised particle inside a name starts the family name, with
        // every word after it; not in a Vietnamese name, nor before an
        // initial. Lower-case particles lead up to the last word.
        {"Solange Da Silva Pinto", {"Da Silva Pinto | Solange"}},
        {"Gianmarco De Francisci Morales", {"De Francisci Morales | Gianmarco"}},
        {"Lisa Van den Broeck", {"Van den Broeck | Lisa"}},
        {"Daiane Flores Dalla Lana", {"Dalla Lana | Daiane Flores"}},
        {"Claudio Lo Sterzo", {"Lo Sterzo | Claudio"}},
        {"Val\xC3\xA9ria Dal Pr\xC3\xA1", {"Dal Pr\xC3\xA1 | Val\xC3\xA9ria"}},
        {"Aly M. EL Sayed", {"EL Sayed | Aly M."}},
        {"Hoang Le Tuan Anh", {"Anh | Hoang Le Tuan"}},
        {"Pilar Del C. Morales", {"Morales | Pilar Del C."}},
        {"Tassio Lessa do Nascimento", {"do Nascimento | Tassio Lessa"}},
        {"Maria de Lourdes Silva", {"Silva | Maria de Lourdes"}},
        {"Jorge Gonz\xC3\xA1lez Alonso", {"Alonso | Jorge Gonz\xC3\xA1lez"}},
        // A particle after a hyphen stays with the family name.
        {"Anke H. Maitland-van der Zee", {"Maitland-van der Zee | Anke H."}},
        {"I\xC3\xB1igo Granzow-de la Cerda", {"Granzow-de la Cerda | I\xC3\xB1igo"}},
        // The Vietnamese "Van" between Vietnamese syllables is a middle name.
        {"Chau Van Minh", {"Minh | Chau Van"}},
        {"Truong Nhat Van Do", {"Do | Truong Nhat Van"}},
        {"Mai Van Chung", {"Chung | Mai Van"}},
        {"Phung Van Trung", {"Trung | Phung Van"}},
        // "Den", and a lone initial without its period, as T&F writes them.
        {"Jan Den Hartog", {"Den Hartog | Jan"}},
        {"Faten Y Yassin", {"Yassin | Faten Y"}},
        // One comma: a family name of several words stays whole, and the
        // particles that end the given names lead it.
        {"Meyer zu Schwabedissen, Henriette E.", {"Meyer zu Schwabedissen | Henriette E."}},
        {"De Grandis, Rone Aparecido", {"De Grandis | Rone Aparecido"}},
        {"Silva, Denise Brentan da", {"da Silva | Denise Brentan"}},
        {"Rashed, Zeinab El", {"El Rashed | Zeinab"}},
        {"Di Zhang, Wei Chen", {"Zhang | Di", "Chen | Wei"}},
        {"Maria de Souza, Jo Lee", {"de Souza | Maria", "Lee | Jo"}},
        // A particle last: the family name first, without its comma.
        {"Oliveira Admilton Gon\xC3\xA7" "alves de", {"de Oliveira | Admilton Gon\xC3\xA7" "alves"}},
        {"Silva da", {"da Silva | "}},
        {"Julian De Freitas, Maria Rossi", {"De Freitas | Julian", "Rossi | Maria"}},
        // Suffixes, in every place they are written.
        {"Martin Luther King Jr.", {"King | Martin Luther | Jr."}},
        {"John Smith, Jr.", {"Smith | John | Jr."}},
        {"Smith, John, Jr.", {"Smith | John | Jr."}},
        {"Smith, Jr., John", {"Smith | John | Jr."}},
        {"Henry Ford III", {"Ford | Henry | III"}},
        {"Adams Sr, Carl", {"Adams | Carl | Sr"}},
        {"Ford III JA", {"Ford | J. A. | III"}},
        {"Jr.", {"Jr. | "}},
        // Iberian suffixes, after a family name only.
        {"Valdir Flor\xC3\xAAncio da Veiga J\xC3\xBAnior", {"da Veiga | Valdir Flor\xC3\xAAncio | J\xC3\xBAnior"}},
        {"Jo\xC3\xA3o Silva Neto", {"Silva | Jo\xC3\xA3o | Neto"}},
        {"Carlos Pereira Filho; Ana Souza Sobrinho", {"Pereira | Carlos | Filho", "Souza | Ana | Sobrinho"}},
        {"Silva Neto, Jo\xC3\xA3o", {"Silva | Jo\xC3\xA3o | Neto"}},
        {"Silva, Jo\xC3\xA3o, Junior", {"Silva | Jo\xC3\xA3o | Junior"}},
        {"Silva Neto JA", {"Silva | J. A. | Neto"}},
        {"Jo\xC3\xA3o Neto", {"Neto | Jo\xC3\xA3o"}},
        // A suffix needs a family name before it, not initials.
        {"Guilherme F. S. Sobrinho", {"Sobrinho | Guilherme F. S."}},
        {"Neto, Jo\xC3\xA3o", {"Neto | Jo\xC3\xA3o"}},
        {"Junior Santos", {"Santos | Junior"}},
        // Footnote and affiliation marks go before the name is read.
        {"Wei Li\xE2\x88\xA5", {"Li | Wei"}},
        {"Li-Hao Liu&, Chia-Her Lin&", {"Liu | Li-Hao", "Lin | Chia-Her"}},
        {"Ana Lima & Bo Chen", {"Lima | Ana", "Chen | Bo"}},
        {"Kenry, *", {"Kenry | "}},
        {"Ann Example1", {"Example | Ann"}},
        {"A. Smith1,2, B. Jones2", {"Smith | A.", "Jones | B."}},
        {"Jane Doe 3; John Roe\xC2\xB9", {"Doe | Jane", "Roe | John"}},
        {"Jane Doe\xE1\xB5\x83, John Roe\xE2\x80\xA0\xE2\x80\xA1", {"Doe | Jane", "Roe | John"}},
        {"\xC2\xA7" "Ana Lima\xC2\xB6, Ben Ode#, Cy Park||, Di Wu\xE2\x80\x96", {"Lima | Ana", "Ode | Ben", "Park | Cy", "Wu | Di"}},
        {"Eve Ray\xE2\x96\xA1, Fay Sun\xE2\x96\xA0, Gus Ott\xE2\x97\x8B, Hal Ng\xE2\x97\x8F", {"Ray | Eve", "Sun | Fay", "Ott | Gus", "Ng | Hal"}},
        {"Ida Kim\xE2\x97\x86, Jo Fox\xE2\x96\xBD, Kai Orr+, Lu Bo\xCE\x94, Mo Ito\xC3\x97", {"Kim | Ida", "Fox | Jo", "Orr | Kai", "Bo | Lu", "Ito | Mo"}},
        // A Greek name keeps its Delta.
        {"\xCE\x94\xCE\xB7\xCE\xBC\xCE\xAE\xCF\x84\xCF\x81\xCE\xB7\xCF\x82 Papadopoulos",
         {"Papadopoulos | \xCE\x94\xCE\xB7\xCE\xBC\xCE\xAE\xCF\x84\xCF\x81\xCE\xB7\xCF\x82"}},
        // An en dash inside a hyphenated name is a hyphen.
        {"Anne Jambon\xE2\x80\x93Puillet", {"Jambon-Puillet | Anne"}},
        // TeX accents and letters, as arXiv writes them.
        {"Andr\\'e Lima", {"Lima | Andr\xC3\xA9"}},
        {"Jos\\'{e} Garc\\'\\i a", {"Garc\xC3\xAD" "a | Jos\xC3\xA9"}},
        {"J{\\\"o}rg M{\\\"u}ller and Fran\\c{c}ois Ko\\v{s}", {"M\xC3\xBCller | J\xC3\xB6rg", "Ko\xC5\xA1 | Fran\xC3\xA7ois"}},
        {"Lars L{\\o}vstad, Pawe{\\l} Ma\\ss{}", {"L\xC3\xB8vstad | Lars", "Ma\xC3\x9F | Pawe\xC5\x82"}},
        {"Ann \\foo Bell", {"Bell | Ann \\foo"}},
        // Lists, and the separators that make them.
        {"Jane Doe; John Roe", {"Doe | Jane", "Roe | John"}},
        {"Jane Doe and John Roe", {"Doe | Jane", "Roe | John"}},
        {"Jane Doe & John Roe", {"Doe | Jane", "Roe | John"}},
        {"A. Lee, B. Kim, and C. Park", {"Lee | A.", "Kim | B.", "Park | C."}},
        {"Jane Doe, John Roe", {"Doe | Jane", "Roe | John"}},
        {"Smith J, Doe A, Lee B", {"Smith | J.", "Doe | A.", "Lee | B."}},
        {"Smith, Jones, Brown", {"Smith | ", "Jones | ", "Brown | "}},
        {"Doe, Jane and Roe, John", {"Doe | Jane", "Roe | John"}},
        {"Doe, Jane; Roe, John;", {"Doe | Jane", "Roe | John"}},
        {"John Smith, Jr., Jane Doe", {"Smith | John | Jr.", "Doe | Jane"}},
        {"Ludwig van Beethoven, Clara Schumann", {"van Beethoven | Ludwig", "Schumann | Clara"}},
        // PNAS: each person in "Given Family" form, the list closed by "and".
        {"Maria Rossi, Wei Chen, Loc Van Tran, and Ana de Souza",
         {"Rossi | Maria", "Chen | Wei", "Tran | Loc Van", "de Souza | Ana"}},
        // HighWire: family names and initials in turn, read in pairs.
        {"Schubert, H., Morley, K. J.", {"Schubert | H.", "Morley | K. J."}},
        {"Schubert, H., Morley, K. J., and Okafor, J.-P.", {"Schubert | H.", "Morley | K. J.", "Okafor | J.-P."}},
        {"Van Tran, H. K.", {"Van Tran | H. K."}},
        {"Smith, JA, Doe, B", {"Smith | JA", "Doe | B"}},
        {"Zhang, a., Jiang, x.", {"Zhang | A.", "Jiang | X."}},
        {"Zhang, a. b., Jiang, x.-y.", {"Zhang | A. B.", "Jiang | X.-Y."}},
        // Groups: one literal name, a separator word inside them or not.
        {"Human Microbiome Project Consortium", {"{Human Microbiome Project Consortium}"}},
        {"ATLAS Collaboration", {"{ATLAS Collaboration}"}},
        {"Jane Doe; the Writing committee", {"Doe | Jane", "{the Writing committee}"}},
        {"Smith J, Global Burden Network", {"Smith | J.", "{Global Burden Network}"}},
        {"COVID Investigators", {"{COVID Investigators}"}},
        {"The Example Journal Staff", {"{The Example Journal Staff}"}},
        {"The Editors", {"{The Editors}"}},
        {"Jane Doe; Board of Editors", {"Doe | Jane", "{Board of Editors}"}},
        // Letters beyond ASCII read as ASCII ones are, with and without
        // marks beside them, in every form and list.
        {"Garc\xC3\xAD" "a RT, N\xC3\xBA\xC3\xB1" "ez P", {"Garc\xC3\xAD" "a | R. T.", "N\xC3\xBA\xC3\xB1" "ez | P."}},
        {"Garc\xC3\xAD" "a RT\xC2\xB9, M\xC3\xBCller E\xE2\x80\xA0", {"Garc\xC3\xAD" "a | R. T.", "M\xC3\xBCller | E."}},
        {"Jane Doe, Ren\xC3\xA9 Roe\xC3\x97", {"Doe | Jane", "Roe | Ren\xC3\xA9"}},
        {"Ren\xC3\xA9 Doe2", {"Doe | Ren\xC3\xA9"}},
        {"M\xC3\xBCller, J\xC3\xB6rg and N\xC3\xBA\xC3\xB1" "ez, Ana", {"M\xC3\xBCller | J\xC3\xB6rg", "N\xC3\xBA\xC3\xB1" "ez | Ana"}},
        {"\xC3\x89mile Zola & Hans M\xC3\xBCller", {"Zola | \xC3\x89mile", "M\xC3\xBCller | Hans"}},
        {"Ren\xC3\xA9" "e Fran\xC3\xA7ois Jambon\xE2\x80\x93Puillet", {"Jambon-Puillet | Ren\xC3\xA9" "e Fran\xC3\xA7ois"}},
        {"Garc\xC3\xAD" "a Jr.", {"Garc\xC3\xAD" "a |  | Jr."}},
        {"The Garc\xC3\xAD" "a Consortium", {"{The Garc\xC3\xAD" "a Consortium}"}},
        {"\xCE\x94\xCE\xB7\xCE\xBC Doe", {"Doe | \xCE\x94\xCE\xB7\xCE\xBC"}},
        // Blanks beyond ASCII part words too; two blanks in a row are one
        // where a letter beyond ASCII or a mark is in the text, and stay
        // in ASCII text; a byte that is not UTF-8 is U+FFFD.
        {"Kim\xC2\xA0Lee", {"Lee | Kim"}},
        {"Ana\tLima; Bo\xE2\x80\x89" "Chen", {"Lima | Ana", "Chen | Bo"}},
        {"Jos\xC3\xA9  Garc\xC3\xAD" "a", {"Garc\xC3\xAD" "a | Jos\xC3\xA9"}},
        {"The  Garc\xC3\xAD" "a Group", {"{The Garc\xC3\xAD" "a Group}"}},
        {"The  Example Group", {"{The  Example Group}"}},
        {"Ma\xFFria Group", {"{Ma\xEF\xBF\xBDria Group}"}},
        // "The" alone makes no group: a group word must follow it.
        {"The Jr.", {"The |  | Jr."}},
        {"The Duy Nguyen", {"Nguyen | The Duy"}},
        {"The Example Neuroimaging Initiative", {"{The Example Neuroimaging Initiative}"}},
        {"The", {"The | "}},
        {"Group, The", {"Group | The"}},
        // Nothing to read.
        {"", {}},
        {" ; , ", {}},
        // RSS author elements.
        {"jdoe@example.org (Jane Doe)", {"Doe | Jane"}, Reading::rssAuthor},
        {"jdoe@example.org (Doe, Jane; Roe, John)", {"Doe | Jane", "Roe | John"}, Reading::rssAuthor},
        {"jdoe@example.org", {}, Reading::rssAuthor},
        {"Jane Doe", {"Doe | Jane"}, Reading::rssAuthor},
        {"Smith J, Doe A", {"Smith | J.", "Doe | A."}, Reading::rssAuthor},
    };
    for (const NameCase& c : cases) {
        std::vector<Person> persons = c.reading == Reading::rssAuthor ? parseRssAuthor(c.text) : parsePersons(c.text);
        EXPECT_EQ(shown(persons), c.persons) << "text: '" << c.text << "'";
    }
}

// A family name in capitals among names in mixed case is written as a
// cataloguer writes it; among names all in capitals, none changes.
TEST(PersonNames, CapitalsAmongMixedCaseNamesAreWrittenInMixedCase) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"LAPALU, N., SIMON, A., Lu, A., O'Connell, R. J.",
         {"Lapalu | N.", "Simon | A.", "Lu | A.", "O'Connell | R. J."}},
        {"Misato Akiyoshi, MASAHIRO RIKUKAWA", {"Akiyoshi | Misato", "Rikukawa | Masahiro"}},
        {"Ann Lee; O'CONNELL, R.; MCDONALD-SMITH, JOHN JA; VAN DER BERG, K.",
         {"Lee | Ann", "O'Connell | R.", "McDonald-Smith | John JA", "van der Berg | K."}},
        {"LAPALU, N., SIMON, A.", {"LAPALU | N.", "SIMON | A."}},
        {"Ana Lima; M\xC3\x9CLLER, J.", {"Lima | Ana", "M\xC3\x9CLLER | J."}},
        {"Ana Lima; NG, Bo", {"Lima | Ana", "Ng | Bo"}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<Person> persons = parsePersons(text);
        writeCapitalNamesInMixedCase(persons);
        EXPECT_EQ(shown(persons), expected) << "text: '" << text << "'";
    }
}

}  // namespace
}  // namespace feedbib::record
