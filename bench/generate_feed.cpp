// Writes a realistic RSS feed of N items to standard output, the same
// bytes for the same seed: titles, links, 1 KB HTML descriptions with
// paragraphs, bold labels and entities, PubMed author lists, dates, guids
// and categories.
//
// Usage: feedbib_generate_feed ITEMS [--no-descriptions] [--seed N]
#include "seeded_random.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const words[] = {
    "sleep",     "memory",   "consolidation", "cortical",  "spindles",  "hippocampal", "replay",   "adults",
    "randomised", "trial",   "cohort",        "effects",   "during",    "between",     "analysis", "patients",
    "response",  "neural",   "activity",      "learning",  "motor",     "sequence",    "recall",   "older",
    "children",  "outcomes", "network",       "signals",   "oscillations", "deprivation", "task",  "model",
    "imaging",   "cognitive", "performance",  "protein",   "expression", "receptor",   "dynamics", "risk",
};
const char* const surnames[] = {
    "Smith", "Okafor", "Lindqvist", "Marchetti", "M\xC3\xBCller", "Chen", "Nakamura", "Garc\xC3\xAD" "a",
    "Kowalski", "O'Brien", "Dubois", "Rossi", "Ivanova", "Haddad", "Andersen", "N\xC3\xBA\xC3\xB1" "ez",
};
const char* const initials[] = {"J", "JA", "B", "MK", "E", "G", "HL", "Y", "AB", "CN", "P", "RT"};
const char* const labels[] = {"BACKGROUND", "METHODS", "RESULTS", "CONCLUSIONS", "OBJECTIVE", "DESIGN"};
const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&#8211;", "&#x3B1;", "&quot;"};
const char* const categories[] = {"Sleep", "Memory", "Humans", "Adult", "Aged", "Hippocampus",
                                  "Randomized Controlled Trial", "Meta-Analysis", "Neurons", "Cognition"};
const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void appendWords(std::string& out, Random& random, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += random.pick(words);
    }
}

// About 1 KB of abstract markup: labelled paragraphs with entities, given
// either escaped or in a CDATA section.
std::string description(Random& random) {
    std::string html;
    while (html.size() < 900) {
        html += "<p><b>";
        html += random.pick(labels);
        html += ":</b> ";
        appendWords(html, random, 12 + random.below(10));
        html += " (n&nbsp;=&nbsp;" + std::to_string(20 + random.below(900)) + "; <i>p</i> &lt; 0.05) ";
        appendWords(html, random, 6 + random.below(8));
        html += ".</p>";
    }
    if (random.below(2) == 0) return "<![CDATA[" + html + "]]>";
    std::string escaped;
    for (char c : html) {
        if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '&') escaped += "&amp;";
        else escaped += c;
    }
    return escaped;
}

std::string authors(Random& random) {
    std::string out;
    std::size_t count = 1 + random.below(8);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += random.pick(surnames);
        out += ' ';
        out += random.pick(initials);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ITEMS [--no-descriptions] [--seed N]\n", argv[0]);
        return 2;
    }
    long items = std::atol(argv[1]);
    bool descriptions = true;
    std::uint64_t seed = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-descriptions") == 0) descriptions = false;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    }
    Random random(seed);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<channel>\n"
        "<title>pubmed: generated search</title>\n<link>https://pubmed.example.org/</link>\n"
        "<description>A generated feed for benchmarks</description>\n";
    for (long n = 0; n < items; ++n) {
        out += "<item>\n<title>";
        appendWords(out, random, 6 + random.below(8));
        out += ' ';
        out += random.pick(entities);
        out += ' ';
        appendWords(out, random, 2);
        out += ".</title>\n<link>https://pubmed.example.org/" + std::to_string(30000000 + n) + "/</link>\n";
        if (descriptions) out += "<description>" + description(random) + "</description>\n";
        out += "<author>" + authors(random) + "</author>\n";
        std::size_t categoryCount = 2 + random.below(3);
        for (std::size_t c = 0; c < categoryCount; ++c) out += "<category>" + std::string(random.pick(categories)) + "</category>\n";
        char date[64];
        std::snprintf(date, sizeof date, "%s, %02zu %s 2024 06:00:00 -0500", random.pick(days), 1 + random.below(28),
                      random.pick(months));
        out += "<pubDate>" + std::string(date) + "</pubDate>\n";
        out += "<guid isPermaLink=\"false\">pubmed:" + std::to_string(30000000 + n) + "</guid>\n";
        out += "<dc:date>2024-" + std::to_string(10 + random.below(3)) + "-" + std::to_string(10 + random.below(19)) +
               "</dc:date>\n</item>\n";
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "</channel>\n</rss>\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
