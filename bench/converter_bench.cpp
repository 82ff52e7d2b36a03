// Micro-benchmarks of the conversion's hot functions: the field rules of
// one item, PubMed author lists, trimming and name equality.
#include "convert/field_rules.hpp"
#include "convert/pubmed_authors.hpp"
#include "text/text.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The markup stands as a feed reader would see it after XML decoding: tags are literal, while HTML
// entities such as &nbsp; and &ndash; still wait to be decoded.
const std::string description =
    "<p><b>BACKGROUND:</b> Sleep spindles have been linked to the consolidation of procedural memory in "
    "young adults, but their role in older adults is unclear (n&nbsp;=&nbsp;412; <i>p</i> &lt; 0.05).</p>"
    "<p><b>METHODS:</b> Forty-two adults aged 65&ndash;80 learned a finger-tapping sequence before a night "
    "of polysomnography; spindle density, amplitude and coupling to slow oscillations were measured.</p>"
    "<p><b>RESULTS:</b> Spindle density during N2 sleep predicted overnight gains (r&nbsp;=&nbsp;0.48), "
    "while amplitude did not; coupling strength explained further variance &amp; survived correction.</p>"
    "<p><b>CONCLUSIONS:</b> Spindle density, not amplitude, tracks the consolidation of motor sequences "
    "in older adults, which makes it a candidate target for stimulation during sleep.</p>";

// A vector of pairs keeps the fields in order and lets category occur three times, which a map
// would merge. The description string has to be defined above this list, because it is copied from
// during start-up and initialisation follows the order of definition.
const std::vector<std::pair<std::string, std::string>> item = {
    {"title", "Slow-wave sleep spindles predict overnight gains in motor sequence learning."},
    {"link", "https://pubmed.example.org/30000001/"},
    {"description", description},
    {"author", "Okafor CN, Lindqvist E, Marchetti G, Smith JA, Doe B"},
    {"category", "Sleep"},
    {"category", "Memory Consolidation"},
    {"category", "Aged"},
    {"pubDate", "Mon, 04 Mar 2024 06:00:00 -0500"},
    {"guid", "pubmed:30000001"},
    {"dc:date", "2024-03-04"},
};

// Runs twice, with and without the long HTML field, so the difference between the two timings is
// roughly what the description costs.
void fieldRulesOfOneItem(benchmark::State& state, bool withDescription) {
    std::string record;
    for (auto _ : state) {
        // Assigning to the string declared outside the loop lets later iterations reuse its
        // storage, so buffer growth weighs little on the timing.
        record = "@article{FixMe,\n";
        for (const auto& [name, text] : item) {
            if (!withDescription && name == "description") continue;
            feedbib::appendField(record, name, text, true);
            record += ",\n";
        }
        benchmark::DoNotOptimize(record.data());
    }
}
BENCHMARK_CAPTURE(fieldRulesOfOneItem, withDescription, true);
BENCHMARK_CAPTURE(fieldRulesOfOneItem, withoutDescription, false);

void reformatTwentyAuthors(benchmark::State& state) {
    std::string authors;
    const char* names[] = {"Smith JA", "Doe B", "M\xC3\xBCller-Schmidt H", "Okafor CN", "Lindqvist E"};
    // Cycles through the five names four times. The list comes to 238 bytes: 4 * 50 for the names
    // and 19 * 2 for the separators. It is built before the timed loop, so its cost is not
    // measured.
    for (int i = 0; i < 20; ++i) {
        if (i > 0) authors += ", ";
        authors += names[i % 5];
    }
    for (auto _ : state) benchmark::DoNotOptimize(feedbib::reformatPubMedAuthors(authors));
    // The iteration count is final once the loop has ended, so the throughput is set here.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * authors.size()));
}
BENCHMARK(reformatTwentyAuthors);

void trimBlanks(benchmark::State& state) {
    // The text opens with a no-break space, two bytes in UTF-8, and ends in a tab and a space, so
    // both ends need trimming and one of them is not ASCII.
    const std::string text = "\xC2\xA0  Slow-wave sleep spindles predict overnight gains in motor sequence learning.\t ";
    for (auto _ : state) benchmark::DoNotOptimize(feedbib::text::trimBlanks(text));
}
BENCHMARK(trimBlanks);

void namesEqual(benchmark::State& state) {
    const char* names[] = {"title", "link", "description", "author", "category", "pubDate", "guid", "dc:date"};
    for (auto _ : state) {
        // Eight names against three candidates make 24 comparisons per iteration, three of them
        // with identical spelling. Summing the results gives DoNotOptimize one value that depends
        // on all of them.
        int equal = 0;
        for (const char* name : names) {
            equal += feedbib::text::namesEqual(name, "link");
            equal += feedbib::text::namesEqual(name, "description");
            equal += feedbib::text::namesEqual(name, "author");
        }
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(namesEqual);

void namesEqualNonAscii(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(feedbib::text::namesEqual("t\xC3\xADtulo", "LINK"));
}
BENCHMARK(namesEqualNonAscii);

}  // namespace
