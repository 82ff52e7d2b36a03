#include "record/title_case.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace feedbib::record {
namespace {

// The title with each word that keeps its case and holds a capital in
// braces, as a BibTeX writer protects it.
std::string braced(std::string_view title, const KeptTitleWords& kept) {
    std::string out;
    for (std::size_t i = 0; i < title.size();) {
        if (title[i] == ' ') {
            out += title[i++];
            continue;
        }
        std::size_t end = title.find(' ', i);
        if (end == std::string_view::npos) end = title.size();
        std::string_view word = title.substr(i, end - i);
        bool capital = false;
        for (char c : word) capital = capital || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0xC0;
        if (capital && kept.keepsWordAt(i)) {
            out += '{';
            out += word;
            out += '}';
        } else {
            out += word;
        }
        i = end;
    }
    return out;
}

TEST(TitleCase, KeepsTheCaseASentenceCaseStyleMustKeep) {
    struct Case {
        std::string title;
        std::string abstract;  // empty: none
        std::string style;     // braced under --title-case style
        std::string keep;      // braced under --title-case keep
    } cases[] = {
        // Sentence case: every capitalised word after the first is a
        // proper noun, with or without an abstract.
        {"Targeted memory reactivation during REM sleep in Botswana", "",
         "Targeted memory reactivation during {REM} sleep in {Botswana}",
         "Targeted memory reactivation during {REM} sleep in {Botswana}"},
        {"Targeted memory reactivation during REM sleep in Botswana", "We studied sleep in botswana.",
         "Targeted memory reactivation during {REM} sleep in {Botswana}",
         "Targeted memory reactivation during {REM} sleep in {Botswana}"},
        {"The scent of Neotinea orchids from Basilicata (Southern Italy)", "",
         "The scent of {Neotinea} orchids from {Basilicata} {(Southern} {Italy)}",
         "The scent of {Neotinea} orchids from {Basilicata} {(Southern} {Italy)}"},
        // Title Case without an abstract: only the words whose letters keep
        // their case, and a genus before its species.
        {"Intermolecular Crossed [2 + 2] Cycloaddition Promoted by MoS2 and mRNA", "",
         "Intermolecular Crossed [2 + 2] Cycloaddition Promoted by {MoS2} and {mRNA}",
         "Intermolecular {Crossed} [2 + 2] {Cycloaddition} {Promoted} by {MoS2} and {mRNA}"},
        {"Tuning the pH of CO2 Capture with an iPhone in Vitamin D Studies", "",
         "Tuning the {pH} of {CO2} Capture with an {iPhone} in Vitamin {D} Studies",
         "Tuning the {pH} of {CO2} {Capture} with an {iPhone} in {Vitamin} {D} {Studies}"},
        {"Swimming Escherichia coli Cells Explore the Environment by Levy Walk", "",
         "Swimming {Escherichia} coli Cells Explore the Environment by Levy Walk",
         "Swimming {Escherichia} coli {Cells} {Explore} the {Environment} by {Levy} {Walk}"},
        // Title Case with an abstract: a word it capitalises in mid-sentence
        // is a proper noun, one it writes in lower case a common word; at
        // the start of a sentence it says nothing.
        {"Brazilian Plants as Producers of Drosophila Toxins",
         "Plants from Brazil were tested. Toxins were found in Brazilian plants that kill Drosophila larvae. "
         "Producers were ranked. Most producers were shrubs.",
         "Brazilian Plants as Producers of {Drosophila} Toxins",
         "Brazilian {Plants} as {Producers} of {Drosophila} {Toxins}"},
        {"Intermolecular Crossed Cycloaddition Promoted by Brazilian Clays",
         "An intermolecular crossed cycloaddition of alkenes, promoted by clays mined in Brazilian soil, "
         "is shown. The clays were dried.",
         "Intermolecular Crossed Cycloaddition Promoted by {Brazilian} Clays",
         "Intermolecular {Crossed} {Cycloaddition} {Promoted} by {Brazilian} {Clays}"},
        // More often in lower case than with a capital: a common word.
        {"Light Harvesting by Visible Light Antennas in Leaves",
         "Visible light drives it. We use Light and light and light antennas in leaves.",
         "Light Harvesting by Visible Light Antennas in Leaves",
         "Light {Harvesting} by {Visible} {Light} {Antennas} in {Leaves}"},
        // Punctuation around a word, hyphenated words, and letters beyond
        // ASCII are looked up as the abstract writes them.
        {"Protease-Positive Strains of (Lactococcus) Bacteria from Düsseldorf Dairies",
         "We isolated protease-positive strains from dairies near D\xC3\xBC" "sseldorf and in the (Lactococcus) "
         "genus; bacteria grew.",
         "Protease-Positive Strains of {(Lactococcus)} Bacteria from {Düsseldorf} Dairies",
         "{Protease-Positive} {Strains} of {(Lactococcus)} {Bacteria} from {Düsseldorf} {Dairies}"},
        // Chemistry's notation keeps its capitals: after a bond, a bracket
        // or a slash, and after a hyphen behind a symbol or a locant; a
        // capitalised compound of longer parts does not.
        {"Photochemical C\xE2\x80\x93H Activation over Pt/C and Cu(I) in Pd-Catalyzed Long-Term Runs", "",
         "Photochemical {C\xE2\x80\x93H} Activation over {Pt/C} and {Cu(I)} in {Pd-Catalyzed} Long-Term Runs",
         "Photochemical {C\xE2\x80\x93H} {Activation} over {Pt/C} and {Cu(I)} in {Pd-Catalyzed} {Long-Term} {Runs}"},
        {"Cyanidin-3-O-Glucoside Binds the N-Terminus of Tris(oxazolinyl)borato Copper Complexes", "",
         "{Cyanidin-3-O-Glucoside} Binds the {N-Terminus} of Tris(oxazolinyl)borato Copper Complexes",
         "{Cyanidin-3-O-Glucoside} {Binds} the {N-Terminus} of {Tris(oxazolinyl)borato} {Copper} {Complexes}"},
        // A word found only inside a longer one is not found.
        {"Dynamics of Cells in Acidic Media", "Cellsorting and Mediators were used.",
         "Dynamics of Cells in Acidic Media", "Dynamics of {Cells} in {Acidic} {Media}"},
    };
    for (const Case& c : cases) {
        StyledText abstract;
        if (!c.abstract.empty()) abstract = {{c.abstract}};
        EXPECT_EQ(braced(c.title, keptTitleWords(c.title, abstract, TitleCaseRule::style)), c.style) << c.title;
        EXPECT_EQ(braced(c.title, keptTitleWords(c.title, abstract, TitleCaseRule::keep)), c.keep) << c.title;
    }
}

TEST(TitleCase, TellsTitleCaseFromSentenceCase) {
    const std::pair<std::string, bool> cases[] = {
        {"Intermolecular Crossed [2 + 2] Cycloaddition Promoted by Visible Light", true},
        {"Soft Electrochemical Actuators with a Two-Dimensional Conductive Framework", true},
        {"Antimycobacterial Activity of Alkaloids and Extracts from Tabernaemontana alba and T. arborea", true},
        {"Characterization Of Secondary Metabolites From The Rhizome Of Cynara Scolymus", true},
        // Fewer than three capitalised words after the first.
        {"Intermolecular Crossed Cycloaddition", false},
        {"Fires in Brazil", false},
        {"Control of Competence in Vibrio fischeri", false},
        // Common words in lower case.
        {"Targeted memory reactivation during REM sleep in Botswana", false},
        {"Volatile constituents of leaf, stem and flower of the shrub Pogostemon from the Western Ghats, India",
         false},
        {"News Feature: A sea in the Amazon", false},
        // Acronyms and formulas count for neither.
        {"DNA RNA ATP and NADH in E. coli", false},
        {"", false},
    };
    for (const auto& [title, titleCase] : cases) EXPECT_EQ(isTitleCase(title), titleCase) << title;
}

TEST(TitleCase, ExemptsAFirstWordWithOnlyItsFirstCapital) {
    EXPECT_EQ(exemptFirstWordEnd("Targeted memory"), 8u);
    EXPECT_EQ(exemptFirstWordEnd("  \"Targeted\" memory"), 12u);
    EXPECT_EQ(exemptFirstWordEnd("DNA repair"), 0u);
    EXPECT_EQ(exemptFirstWordEnd("mRNA repair"), 0u);
    EXPECT_EQ(exemptFirstWordEnd("$\\alpha$-Synuclein"), 0u);
    EXPECT_EQ(exemptFirstWordEnd("\xC3\x89tude of"), 6u);
}

}  // namespace
}  // namespace feedbib::record
