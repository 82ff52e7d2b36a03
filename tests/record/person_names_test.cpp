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
        {"Smith J", {"Smith | J."}},
        {"Nakamura", {"Nakamura | "}},
        // Initials with periods after the family name are kept as written;
        // four capitals are a word, not PubMed initials.
        {"Smith J.A.", {"Smith | J.A."}},
        {"Smith J. A.", {"Smith | J. A."}},
        {"Anna Kowalska ABCD", {"ABCD | Anna Kowalska"}},
        // Lower-case particles go with the family name.
        {"Ludwig van Beethoven", {"van Beethoven | Ludwig"}},
        {"Jean de la Fontaine", {"de la Fontaine | Jean"}},
        {"Ahmad bin Hassan", {"bin Hassan | Ahmad"}},
        {"van der Berg J", {"van der Berg | J."}},
        {"von Poser, Gilsane Lino", {"von Poser | Gilsane Lino"}},
        // Capitalised ones are given names, unless a comma says otherwise.
        {"Di Zhang", {"Zhang | Di"}},
        {"Loc Van Tran", {"Tran | Loc Van"}},
        {"De Freitas, Julian", {"De Freitas | Julian"}},
        // Suffixes, in every place they are written.
        {"Martin Luther King Jr.", {"King | Martin Luther | Jr."}},
        {"John Smith, Jr.", {"Smith | John | Jr."}},
        {"Smith, John, Jr.", {"Smith | John | Jr."}},
        {"Smith, Jr., John", {"Smith | John | Jr."}},
        {"Henry Ford III", {"Ford | Henry | III"}},
        {"Adams Sr, Carl", {"Adams | Carl | Sr"}},
        {"Ford III JA", {"Ford | J. A. | III"}},
        {"Jr.", {"Jr. | "}},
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
        // Groups: one literal name, a separator word inside them or not.
        {"Human Microbiome Project Consortium", {"{Human Microbiome Project Consortium}"}},
        {"ATLAS Collaboration", {"{ATLAS Collaboration}"}},
        {"Jane Doe; the Writing committee", {"Doe | Jane", "{the Writing committee}"}},
        {"Smith J, Global Burden Network", {"Smith | J.", "{Global Burden Network}"}},
        {"COVID Investigators", {"{COVID Investigators}"}},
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

}  // namespace
}  // namespace feedbib::record
