#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::writers {
namespace {

using text::StyledRun;

// Where a value goes decides how it is written.
enum class Field { plain, title, abstract, verbatim };

std::string written(Field field, const text::StyledText& runs) {
    std::string whole;
    for (const StyledRun& run : runs) whole += run.text;
    switch (field) {
        case Field::plain: return latexText(whole);
        case Field::title: return latexTitle(runs, {}, record::TitleCaseRule::style);
        case Field::abstract: return latexAbstract(runs);
        case Field::verbatim: return record::verbatimText(whole);
    }
    return {};
}

TEST(LatexText, WritesEveryValueAsBibTeXAndLaTeXReadIt) {
    const unsigned italic = text::italic;
    const unsigned sub = text::subscript;
    struct Case {
        Field field;
        text::StyledText input;
        std::string expected;
    } cases[] = {
        // The characters special to TeX, each in its escaped form.
        {Field::plain, {{"19% via A&B #1 a_b $5"}}, R"(19\% via A\&B \#1 a\_b \$5)"},
        {Field::plain, {{"~ ^ < > |"}},
         R"(\textasciitilde{} \textasciicircum{} \textless{} \textgreater{} \textbar{})"},
        {Field::plain, {{"C:\\temp\\"}}, R"(C:\textbackslash{}temp\textbackslash{})"},
        // Braces: paired ones escaped, lone ones as named symbols.
        {Field::plain, {{"a {b} c"}}, R"(a \{b\} c)"},
        {Field::plain, {{"f(x} = {y"}}, R"(f(x\textbraceright{} = \textbraceleft{}y)"},
        {Field::plain, {{"}{"}}, R"(\textbraceright{}\textbraceleft{})"},
        {Field::plain, {{"{{a}"}}, R"(\textbraceleft{}\{a\})"},
        // Non-ASCII: accents from the decomposition, special letters, Greek.
        {Field::plain, {{"Caf\xC3\xA9 Stra\xC3\x9F" "e K\xC3\xB8" "benhavn"}}, R"(Caf{\'e} Stra{\ss}e K{\o}benhavn)"},
        {Field::plain, {{"Fran\xC3\xA7" "ois Erd\xC5\x91s D\xC5\x99" "ev\xC3\xAD"}}, R"(Fran{\c{c}}ois Erd{\H{o}}s D{\v{r}}ev{\'i})"},
        {Field::plain, {{"\xC3\x85ngstr\xC3\xB6m \xC3\x86sir \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x92uvre \xC4\xB1"}},
         R"({\AA}ngstr{\"o}m {\AE}sir {\L}{\'o}d{\'z} {\OE}uvre {\i})"},
        {Field::plain, {{"\xC7\x98 u\xCC\x88\xCC\x81"}}, R"({\'{{\"u}}} {\'{{\"u}}})"},  // precomposed and decomposed
        {Field::plain, {{"Nguy\xE1\xBB\x85n \xE1\xBB\x87 \xE1\xB8\x8D \xE1\xBA\xB9"}}, R"(Nguy{\~{{\^e}}}n {\^{{\d{e}}}} {\d{d}} {\d{e}})"},
        {Field::plain, {{"\xCE\xB1-helix \xCE\x94G"}}, R"({$\alpha$}-helix {$\Delta$}G)"},
        // Dashes, quotes, the no-break space and common signs.
        {Field::plain, {{"1990\xE2\x80\x93" "2000 \xE2\x80\x94 yes"}}, R"(1990--2000 --- yes)"},
        {Field::plain, {{"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99"}}, R"(``q'' `s')"},
        {Field::plain, {{"10\xC2\xA0mg"}}, R"(10~mg)"},
        {Field::plain, {{"3\xC3\x97" "4 \xC2\xB1" "1 37\xC2\xB0" "C 5\xC2\xB5m"}},
         R"(3{$\times$}4 {$\pm$}1 37{\textdegree}C 5{$\mu$}m)"},
        {Field::plain, {{"\xE2\x89\xA4 \xE2\x89\xA5 \xE2\x86\x92 \xE2\x88\x9E \xE2\x80\xA6"}},
         R"({$\leq$} {$\geq$} {$\rightarrow$} {$\infty$} {\ldots})"},
        // A letter of another script without a LaTeX form stays UTF-8; bytes
        // that are not UTF-8 are U+FFFD, which LaTeX's fonts lack: left out;
        // control characters go.
        {Field::plain, {{"\xE6\xBC\xA2\xE5\xAD\x97"}}, "\xE6\xBC\xA2\xE5\xAD\x97"},
        {Field::plain, {{"a\xFF" "b"}}, "ab"},
        {Field::plain, {{"a\x01" "b\tc"}}, "ab c"},
        // A sign or a Latin letter without a form: the nearest form, else
        // left out (one blank stays where it stood between two).
        {Field::plain, {{"a \xE2\xA7\xA7 b \xE2\x96\xAA c \xC9\xB8 d \xC9\xA3"}},
         R"(a {\textdaggerdbl} b {\textbullet} c {$\phi$} d {$\gamma$})"},
        {Field::plain, {{"x \xE2\x99\x80 y\xE2\x99\x82"}}, "x y"},
        {Field::title, {{"Sp\xE2\x9C\x93 \xE2\x98\x85 ok"}}, R"(Sp{$\surd$} {$\star$} ok)"},
        // CJK text keeps its punctuation.
        {Field::plain, {{"\xE6\xBC\xA2\xE3\x80\x82"}}, "\xE6\xBC\xA2\xE3\x80\x82"},
        // UTF-8 read as Latin-1, the whole value: read as it was written.
        {Field::plain, {{"Ram\xC3\x83\xC2\xADrez"}}, R"(Ram{\'i}rez)"},
        {Field::title, {{"Jos\xC3\x83\xC2\xA9 at "}, {"Caf\xC3\x83\xC2\xA9", italic}}, R"(Jos{\'e} at \textit{{Caf{\'e}}})"},
        {Field::abstract, {{"Ram\xC3\x83\xC2\xADrez \xE2\x80\x93 no"}}, R"(Ram{\~A}rez -- no)"},
        // Straight double quotes in a title are TeX's quotes; in other
        // values, and inside TeX math, they stay.
        {Field::title, {{"\"The Descent of Man,\" 150 years on"}}, R"(``The {Descent} of {Man,''} 150 years on)"},
        {Field::title, {{"a (\""}, {"b", italic}, {"\") $\\alpha\"$"}}, R"(a (``\textit{b}'') $\alpha"$)"},
        {Field::abstract, {{"We say \"hi\" now, $\\alpha\"$."}}, R"(We say ``hi'' now, $\alpha"$.)"},
        {Field::plain, {{"say \"x\""}}, R"(say "x")"},
        // Unicode's spaces: the wide ones a blank, the thin ones \,.
        {Field::plain, {{"a\xE2\x80\x80" "b\xE2\x80\x83" "c\xE2\x80\x85" "d\xE2\x81\x9F" "e\xE2\x80\xA8" "f"}}, "a b c d e f"},
        {Field::plain, {{"5\xE2\x80\x89mm 10\xE2\x80\xAFK 3\xE2\x80\x86" "4 1\xE2\x80\x87" "2 x\xE2\x80\x8Ay"}},
         R"(5\,mm 10\,K 3\,4 1\,2 x\,y)"},
        // Zero-width characters, soft hyphens and marks of direction go.
        {Field::plain, {{"photo\xC2\xADlumi\xE2\x80\x8Bnes\xE2\x80\x8C" "cence\xE2\x81\xA0 \xEF\xBB\xBFok\xE2\x80\x8E"}},
         "photoluminescence ok"},
        // Compatibility forms through NFKC: fullwidth punctuation and
        // letters, ligatures, letterlike forms; superscripts and subscripts
        // as styles.
        {Field::plain, {{"\xEF\xBC\x88PL\xEF\xBC\x89\xEF\xBC\x9A 50\xEF\xBC\x85 \xEF\xBC\xA1"}}, R"((PL): 50\% A)"},
        {Field::plain, {{"\xEF\xAC\x81ne \xEF\xAC\x82ow e\xEF\xAC\x83" "cient \xEF\xAC\x80"}}, "fine flow efficient ff"},
        {Field::plain, {{"\xE2\x84\x83 \xE2\x84\xAA \xE2\x85\x93"}}, R"({\textcelsius} K 1/3)"},
        {Field::plain, {{"H\xE2\x82\x82O \xE2\x81\xB5\xE2\x81\xB7" "Fe"}}, R"(H\textsubscript{2}O \textsuperscript{57}Fe)"},
        // Apostrophes written as modifier letters, and primes as math.
        {Field::plain, {{"Hawai\xCA\xBBi dye\xCA\xBCs O\xC2\xB4" "Brien Qur\xCA\xBE\xC4\x81n"}}, R"(Hawai'i dye's O'Brien Qur'{\=a}n)"},
        {Field::plain, {{"5\xE2\x80\xB2 3\xE2\x80\xB3 2\xE2\x80\xB4"}}, R"(5{$'$} 3{$''$} 2{$'''$})"},
        // A letter of another script inside a Latin word is its Latin twin;
        // words of that script stay UTF-8, and so does CJK.
        {Field::plain, {{"\xD0\x9C" "arta Petrov\xD0\xB0 H\xD3\x93kkinen \xD0\xA1" "osta"}}, R"(Marta Petrova H{\"a}kkinen Costa)"},
        {Field::plain, {{"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\x9C" "arta"}},
         "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 Marta"},
        {Field::plain, {{"Ivanov\xD1\x87"}}, "Ivanov\xD1\x87"},
        {Field::plain, {{"\xE5\x8C\x97\xE4\xBA\xAC"}}, "\xE5\x8C\x97\xE4\xBA\xAC"},
        // Greek letters are math, also inside a Latin word.
        {Field::plain, {{"A\xCE\xB2" "42"}}, R"(A{$\beta$}42)"},
        // Latin letters LaTeX's fonts lack: marks they cannot place go, a
        // letter with no decomposition is written with ASCII letters.
        {Field::plain, {{"Tr\xC6\xB0\xC6\xA1ng Th\xE1\xBB\xA7y \xC4\xA6" "a\xC4\xA1" "ar"}}, R"(Truong Thuy Ha{\.g}ar)"},
        {Field::plain, {{"\xC3\xB8\xCC\x81 1\xCC\x81"}}, R"({\o} 1)"},
        // In a plain value, TeX math is not kept.
        {Field::plain, {{"$\\alpha$"}}, R"(\$\textbackslash{}alpha\$)"},
        // Titles and abstracts keep TeX math; `$5` beside it is a dollar.
        {Field::abstract, {{"costs $5 for $\\alpha$-decay"}}, R"(costs \$5 for $\alpha$-decay)"},
        {Field::abstract, {{"$x^2$ and $5 and $6"}}, R"($x^2$ and \$5 and \$6)"},
        {Field::abstract, {{"$\\frac{1}{2$"}}, R"(\$\textbackslash{}frac\{1\}\textbraceleft{}2\$)"},
        {Field::abstract, {{"$50% of x_1$"}}, R"(\$50\% of x\_1\$)"},
        // An escaped brace that opens nowhere is no math to keep.
        {Field::title, {{"Jumps of $f = \\left\\{ x \\right.$ here"}},
         R"(Jumps of \$f = \textbackslash{}left\textbackslash{}\textbraceleft{} x \textbackslash{}right.\$ here)"},
        {Field::abstract, {{"$\\{x\\}$ and $\\left\\{ x \\right\\}$"}}, R"($\{x\}$ and $\left\{ x \right\}$)"},
        // Characters beyond ASCII in math in their math forms; one without
        // a math form leaves the span unkept.
        {Field::abstract, {{"$\xCE\xB1^2 \xE2\x89\xA4 x$"}}, R"(${\alpha}^2 {\leq} x$)"},
        {Field::abstract, {{"$\xC3\xA9^2$"}}, R"(\${\'e}\textasciicircum{}2\$)"},
        // Inline styles as commands.
        {Field::abstract, {{"the "}, {"in vivo", italic}, {" rate of CO"}, {"2", sub}},
         R"(the \textit{in vivo} rate of CO\textsubscript{2})"},
        {Field::abstract, {{"&", italic}}, R"(\textit{{}\&})"},
        // Titles: every word holding a capital protected, except a first
        // word with only its first letter capital.
        {Field::title, {{"Targeted memory reactivation during REM sleep in Botswana"}},
         R"(Targeted memory reactivation during {REM} sleep in {Botswana})"},
        {Field::title, {{"DNA repair"}}, R"({DNA} repair)"},
        {Field::title, {{"mRNA vaccines"}}, R"({mRNA} vaccines)"},
        {Field::title, {{"(Targeted) memory"}}, R"((Targeted) memory)"},
        {Field::title, {{"\xC3\x89" "cole and \xC3\x89mile"}}, R"({\'E}cole and {{\'E}mile})"},
        {Field::title, {{"Growth of "}, {"Escherichia coli", italic}, {" in CO"}, {"2", sub}},
         R"(Growth of \textit{{Escherichia} coli} in {CO}\textsubscript{2})"},
        {Field::title, {{"The "}, {"em", italic}, {" and "}, {"sub", sub}, {" tags"}},
         R"(The \textit{em} and \textsubscript{sub} tags)"},
        {Field::title, {{"Bounds on $\\Delta G$ for $\\alpha$ helices"}},
         R"(Bounds on {$\Delta G$} for $\alpha$ helices)"},
        {Field::title, {{"A {Test} of \\Foo"}}, R"(A {{\{Test\}}} of {{\textbackslash{}Foo}})"},
        {Field::title, {{"\xCE\x94G of \xCE\xB1"}}, R"({{$\Delta$}G} of {$\alpha$})"},
        // Words before the first character to escape go out as they stand,
        // the rest character by character: protection is the same on both
        // sides, for letters that marks follow or not, braces and math.
        {Field::title, {{"Sleep in Botswana and \xCE\xB1 Waves"}}, R"(Sleep in {Botswana} and {$\alpha$} {Waves})"},
        {Field::title, {{" two  spaces  Between  words B "}}, " two  spaces  {Between}  words {B} "},
        {Field::title, {{"Ab"}}, "Ab"},
        {Field::title, {{"AB"}}, "{AB}"},
        {Field::title, {{"\xC3\x89tude of REM & NREM"}}, R"({\'E}tude of {REM} \& {NREM})"},
        {Field::title, {{"Mu\xC3\xB1oz and Garc\xC3\xAD" "a in Le\xC3\xB3n"}}, R"(Mu{\~n}oz and {Garc{\'i}a} in {Le{\'o}n})"},
        {Field::title, {{"the NAi\xCC\x88VE Cafe\xCC\x81 te\xCC\x81"}}, R"(the {NA{\"i}VE} {Caf{\'e}} t{\'e})"},
        {Field::title, {{"Plain words then {Braced} and } one"}}, R"(Plain words then {{\{Braced\}}} and \textbraceright{} one)"},
        {Field::title, {{"Bounds on $\\Delta G$ in ATP"}}, R"(Bounds on {$\Delta G$} in {ATP})"},
        {Field::title, {{"Gene X_1 in Mice"}}, R"(Gene {X\_1} in {Mice})"},
        {Field::title, {{"Tab\tand\x01 Bell in Text"}}, R"(Tab and {Bell} in {Text})"},
        {Field::title, {{"\x01" "Ab cd"}}, R"(Ab cd)"},
        {Field::title, {{"x \x01" "Ab cd"}}, R"(x {Ab} cd)"},
        {Field::title, {{"\xCE\x94 of X"}}, R"({$\Delta$} of {X})"},
        {Field::plain, {{"Garc\xC3\xAD" "a M\xC3\xA1rquez & Co"}}, R"(Garc{\'i}a M{\'a}rquez \& Co)"},
        {Field::plain, {{"A\xCC\x8A" "ngstr\xC3\xB6m"}}, R"({\r{A}}ngstr{\"o}m)"},
        // A value with accents is written at once unless a character in it
        // needs fitting first, wherever it stands.
        {Field::plain, {{"Garc\xC3\xAD" "a \xEF\xAC\x81ne"}}, R"(Garc{\'i}a fine)"},
        {Field::plain, {{"Garc\xC3\xAD" "a \xD0\x9C" "arta"}}, R"(Garc{\'i}a Marta)"},
        {Field::plain, {{"Caf\xC3\xA9 e\xCD\x81"}}, R"(Caf{\'e} {\'e})"},  // a mark that stands for another
        {Field::plain, {{"\xE2\x84\xAA\xCC\x81 \xC3\xA9"}}, R"({\'K} {\'e})"},
        {Field::plain, {{"Caf\xC3\xA9\xC2\x85 \xC3\xA9\xFF"}}, "Caf{\\'e} {\\'e}"},
        // Runs of the same styles beyond ASCII are one run; in ASCII each
        // keeps its own words.
        {Field::title, {{"the R\xC3\xA9"}, {"M sleep"}}, R"(the {R{\'e}M} sleep)"},
        {Field::title, {{"the R\xC3\xA9"}, {"", italic}, {"M sleep"}}, R"(the {R{\'e}M} sleep)"},
        {Field::title, {{"the R"}, {"EM sleep"}}, R"(the {R}{EM} sleep)"},
        {Field::title, {{"on "}, {"\xC3\x89" "cole", italic}, {" now"}}, R"(on \textit{{{\'E}cole}} now)"},
        // Nothing, or runs without text, give nothing.
        {Field::abstract, {}, ""},
        {Field::title, {{""}, {"", italic}}, ""},
        {Field::plain, {{""}}, ""},
        // Several styles nest, each argument after the first starting with
        // an empty group.
        {Field::abstract, {{"x", text::bold | italic}}, R"(\textbf{{}\textit{x}})"},
        {Field::abstract, {{"\\n", text::superscript | sub | italic | text::bold}},
         R"(\textbf{{}\textit{{}\textsubscript{{}\textsuperscript{{}\textbackslash{}n}}}})"},
        {Field::abstract, {{"\xCE\xB1", text::superscript}}, R"(\textsuperscript{{$\alpha$}})"},
        // Verbatim fields as written, without blanks, braces percent-encoded.
        {Field::verbatim, {{" https://example.org/a b?x={1}&y=%20_~ "}}, "https://example.org/ab?x=%7B1%7D&y=%20_~"},
        {Field::verbatim, {{"10.1002/(SICI)1097-4636<1>3.0.CO;2-#"}}, "10.1002/(SICI)1097-4636<1>3.0.CO;2-#"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const StyledRun& run : c.input) shown += "[" + run.text + "]";
        EXPECT_EQ(written(c.field, c.input), c.expected) << shown;
    }
}

// The signs left out are noted, each once, by the notes that live on the
// thread, the innermost; none are noted when none live.
TEST(LeftOutSigns, NotesEachSignLeftOutOnceWhileTheyLive) {
    EXPECT_EQ(latexText("a \xE2\x99\x80"), "a");
    LeftOutSigns outer;
    EXPECT_EQ(latexText("\xE2\x99\x80 \xE2\x99\x82 \xE2\x99\x80 \xE2\xA7\xA7"), "{\\textdaggerdbl}");
    {
        LeftOutSigns inner;
        EXPECT_EQ(latexTitle({{"b\xE2\x99\xA5"}}, {}, record::TitleCaseRule::style), "b");
        EXPECT_EQ(inner.signs(), std::vector<char32_t>({U'\u2665'}));
    }
    EXPECT_EQ(latexAbstract({{"\xFF"}}), "");
    EXPECT_EQ(outer.signs(), std::vector<char32_t>({U'\u2640', U'\u2642', U'\uFFFD'}));
}

TEST(LatexText, BracesATitleCaseTitleOnlyWhereSentenceCaseKeepsItsCapitals) {
    using record::TitleCaseRule;
    const text::StyledText title = {{"Intermolecular Crossed [2 + 2] Cycloaddition Promoted by "},
                                    {"Brazilian", text::italic},
                                    {" MoS"},
                                    {"2", text::subscript},
                                    {" and \xC3\x89" "cole Clays"}};
    const text::StyledText abstract = {{"An intermolecular crossed cycloaddition is promoted by "},
                                       {"Brazilian", text::italic},
                                       {" clays from the \xC3\x89" "cole quarry."}};
    EXPECT_EQ(latexTitle(title, abstract, TitleCaseRule::style),
              R"(Intermolecular Crossed [2 + 2] Cycloaddition Promoted by \textit{{Brazilian}} {MoS}\textsubscript{2})"
              R"( and {{\'E}cole} Clays)");
    // Without an abstract, only the words whose letters keep their case.
    EXPECT_EQ(latexTitle(title, {}, TitleCaseRule::style),
              R"(Intermolecular Crossed [2 + 2] Cycloaddition Promoted by \textit{Brazilian} {MoS}\textsubscript{2})"
              R"( and {\'E}cole Clays)");
    // As the feed sets it: every capitalised word but the first.
    EXPECT_EQ(latexTitle(title, abstract, TitleCaseRule::keep),
              R"(Intermolecular {Crossed} [2 + 2] {Cycloaddition} {Promoted} by \textit{{Brazilian}})"
              R"( {MoS}\textsubscript{2} and {{\'E}cole} {Clays})");
    // A sentence-case title is braced as the feed sets it under either rule.
    const text::StyledText sentence = {{"Targeted memory reactivation during REM sleep in Botswana"}};
    for (TitleCaseRule rule : {TitleCaseRule::style, TitleCaseRule::keep})
        EXPECT_EQ(latexTitle(sentence, {{"We slept in botswana."}}, rule),
                  "Targeted memory reactivation during {REM} sleep in {Botswana}");
}

}  // namespace
}  // namespace feedbib::writers
