// The HTML reader against its floor, gumbo's parse: realistic 1 KB feed
// descriptions (PubMed abstracts with labelled paragraphs, arXiv abstracts,
// journal contents entries with images and links), read one by one from a
// feed-sized pool of 100,000 and as a whole feed; and the fast path for
// descriptions without markup. The reader's own work is the difference
// between HtmlToText and GumboParse.
#include "seeded_random.hpp"
#include "html/html_text.hpp"
#include "html_readings.hpp"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// At about a kilobyte each, one pool holds roughly 100 MB of text. Both pools stay in memory when
// benchmarks on marked-up and plain text run in the same process.
constexpr std::size_t feedItems = 100000;
// A target rather than a cap: the generators append whole sentences until they reach their
// threshold, so the last one usually carries a description past it.
constexpr std::size_t descriptionBytes = 1024;

const char* const words[] = {
    "sleep", "memory", "consolidation", "cortical", "spindles", "hippocampal", "replay", "adults",
    "randomised", "trial", "cohort", "effects", "during", "between", "analysis", "patients",
    "response", "neural", "activity", "learning", "estimator", "sequence", "bound", "older",
    "regression", "outcomes", "network", "signals", "oscillations", "sparse", "task", "model",
    "imaging", "cognitive", "performance", "protein", "expression", "receptor", "dynamics", "risk",
};
const char* const labels[] = {"BACKGROUND", "METHODS", "RESULTS", "CONCLUSIONS", "OBJECTIVE", "DESIGN"};
const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&#8211;", "&#x3B1;", "&nbsp;", "&ndash;", "&quot;"};
const char* const inline_[] = {"i", "b", "sub", "sup", "em"};
// The third item holds a bare '<' before a digit, which an HTML tokenizer takes as text, not as
// the start of a tag.
const char* const math[] = {"$\\ell_1$", "$O(\\sqrt{n})$", "$\\alpha<2$", "$n \\gg p$", "$L^p$"};
// For text that must hold neither '<' nor '&'.
const char* const plainMath[] = {"$\\ell_1$", "$O(\\sqrt{n})$", "$\\alpha \\le 2$", "$n \\gg p$", "$L^p$"};

// Appends 8 to 19 tokens and a closing ". ". The chances are tried in turn: a tagged word at 1 in
// 14, then an entity at 1 in 16 of what is left, then math at 1 in 25, otherwise a plain word.
// Without markup the first two draws are skipped, and neither '<' nor '&' can appear in the
// output.
void sentence(Random& r, std::string& out, bool markup) {
    std::size_t n = 8 + r.below(12);
    for (std::size_t i = 0; i < n; ++i) {
        // About one gap in nine is two spaces and a newline, so the input also has white space
        // runs to collapse.
        if (i > 0) out += r.below(9) == 0 ? "  \n" : " ";
        if (markup && r.below(14) == 0) {
            const char* tag = r.pick(inline_);
            out += '<';
            out += tag;
            out += '>';
            out += r.pick(words);
            out += "</";
            out += tag;
            out += '>';
        } else if (markup && r.below(16) == 0) {
            out += r.pick(entities);
        } else if (r.below(25) == 0) {
            out += markup ? r.pick(math) : r.pick(plainMath);
        } else {
            out += r.pick(words);
        }
    }
    out += ". ";
}

// The loop stops at 824 bytes, leaving room for the closing links of about 150 bytes. Each pass
// adds at least a label, so it always ends.
std::string pubmed(Random& r) {
    std::string out;
    while (out.size() < descriptionBytes - 200) {
        out += "<p><b>";
        out += r.pick(labels);
        out += ":</b> ";
        while (out.size() % 400 < 300) sentence(r, out, true);
        out += "</p>\n";
    }
    out += "<p>PMID:<a href=\"https://pubmed.example.org/38000000\">38000000</a> | DOI:"
           "<a href=\"https://doi.example.org/10.1000/j.2024.01\">10.1000/j.2024.01</a></p>";
    return out;
}

std::string arxiv(Random& r) {
    std::string out = "<p>";
    while (out.size() < descriptionBytes - 10) sentence(r, out, true);
    out += "</p>";
    return out;
}

std::string contents(Random& r) {
    std::string out =
        "<div><img src=\"https://journal.example.org/toc/fig.gif\" alt=\"TOC graphic\" width=\"200\"/></div>\n"
        "<p><a href=\"https://journal.example.org/doi/10.1021/abc\">";
    // This sentence is the link's text, so inline tags and entities can be nested inside the
    // anchor.
    sentence(r, out, true);
    out += "</a></p><p><i>J. Org. Chem.</i> <b>2024</b>, 89, 1&ndash;9<br/>DOI: 10.1021/acs.joc.3c0001</p><p>";
    while (out.size() < descriptionBytes - 10) sentence(r, out, true);
    out += "</p>";
    return out;
}

std::string plain(Random& r) {
    std::string out;
    while (out.size() < descriptionBytes) sentence(r, out, false);
    return out;
}

// Built on the first call and kept until exit. The benchmarks call it as an argument, before their
// timed loop starts, so generation is not measured. The fixed seed gives each of them the same
// items.
const std::vector<std::string>& markupFeed() {
    static const std::vector<std::string> feed = [] {
        Random r(1);
        std::vector<std::string> v;
        v.reserve(feedItems);
        for (std::size_t i = 0; i < feedItems; ++i) {
            std::size_t kind = r.below(3);
            // Only the chosen generator runs, but all three draw from the same sequence: changing
            // how many draws one makes changes every later item in the pool.
            v.push_back(kind == 0 ? pubmed(r) : kind == 1 ? arxiv(r) : contents(r));
        }
        return v;
    }();
    return feed;
}

const std::vector<std::string>& plainFeed() {
    static const std::vector<std::string> feed = [] {
        Random r(2);
        std::vector<std::string> v;
        v.reserve(feedItems);
        for (std::size_t i = 0; i < feedItems; ++i) v.push_back(plain(r));
        return v;
    }();
    return feed;
}

// gumbo alone, with the options the reader uses, the tree freed again.
void gumboParse(const std::string& html) {
    GumboOptions options = kGumboDefaultOptions;
    // Parses the text as the content of a div, not as a whole document.
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    benchmark::DoNotOptimize(output->root);
    // Takes the same options as the parse, since they carry the deallocator that matches the
    // allocations. The release is inside the timed call.
    gumbo_destroy_output(&options, output);
}

// One iteration reads one description, so the item count is the iteration count. The feed must not
// be empty, as feed[i] is read before the index is checked.
template <typename Read>
void eachDescription(benchmark::State& state, const std::vector<std::string>& feed, Read read) {
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& html = feed[i];
        read(html);
        bytes += static_cast<std::int64_t>(html.size());
        // Wraps to the start, since the library chooses the iteration count and it may exceed the
        // pool's size.
        if (++i == feed.size()) i = 0;
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations());
}

// One iteration reads the whole feed, so items are iterations times feed size: one pass over the
// pool counts 100,000.
template <typename Read>
void wholeFeed(benchmark::State& state, const std::vector<std::string>& feed, Read read) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& html : feed) {
            read(html);
            bytes += static_cast<std::int64_t>(html.size());
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(feed.size()));
}

// The result is handed to DoNotOptimize so that the call cannot be dropped as unused; freeing it
// is part of the time measured.
void readerOf(const std::string& html) { benchmark::DoNotOptimize(feedbib::html::htmlToText(html)); }
void parsedReaderOf(const std::string& html) {
    benchmark::DoNotOptimize(feedbib::html::parsedHtmlToText(html));
}

void BM_GumboParse(benchmark::State& state) { eachDescription(state, markupFeed(), gumboParse); }
void BM_HtmlToText(benchmark::State& state) { eachDescription(state, markupFeed(), readerOf); }
void BM_GumboParse_Plain(benchmark::State& state) { eachDescription(state, plainFeed(), gumboParse); }
// Runs on the same plain feed as the fast path benchmark, so the two differ only in the function
// called.
void BM_HtmlToText_Plain_ParsedPath(benchmark::State& state) {
    eachDescription(state, plainFeed(), parsedReaderOf);
}
void BM_HtmlToText_Plain_FastPath(benchmark::State& state) { eachDescription(state, plainFeed(), readerOf); }
void BM_GumboParse_Feed(benchmark::State& state) { wholeFeed(state, markupFeed(), gumboParse); }
void BM_HtmlToText_Feed(benchmark::State& state) { wholeFeed(state, markupFeed(), readerOf); }
void BM_HtmlToText_PlainFeed(benchmark::State& state) { wholeFeed(state, plainFeed(), readerOf); }

BENCHMARK(BM_GumboParse);
BENCHMARK(BM_HtmlToText);
BENCHMARK(BM_GumboParse_Plain);
BENCHMARK(BM_HtmlToText_Plain_ParsedPath);
BENCHMARK(BM_HtmlToText_Plain_FastPath);
// A single pass already covers the whole pool, so the count is fixed at one and the library does
// not search for a longer run.
BENCHMARK(BM_GumboParse_Feed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlToText_Feed)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlToText_PlainFeed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
