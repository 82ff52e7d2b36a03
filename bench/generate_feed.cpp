// Writes a realistic RSS feed of N items to standard output, the same
// bytes for the same seed: titles, links, 1 KB HTML descriptions with
// paragraphs, bold labels and entities, PubMed author lists, dates, guids
// and categories. With --rss1, an RSS 1.0 feed in the shape of a large
// science publisher's instead: the item list in the channel, and items
// with PRISM and Dublin Core elements whose content:encoded opens with a
// citation paragraph ("Journal, Published online: DATE; doi:...") before
// a short summary. With --prefixes P,Q,... the items' DOIs take those
// prefixes in turn instead of 10.5555.
//
// Usage: feedbib_generate_feed ITEMS [--no-descriptions] [--rss1] [--seed N] [--prefixes P,Q,...]
#include "seeded_random.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each entry starts with a lower-case ASCII letter, which writeRss1 relies on when it capitalises
// the first letter of a title or summary by arithmetic. Adding or removing an entry changes the
// output of every seed, since pick draws modulo the table's length.
const char* const words[] = {
    "sleep",     "memory",   "consolidation", "cortical",  "spindles",  "hippocampal", "replay",   "adults",
    "randomised", "trial",   "cohort",        "effects",   "during",    "between",     "analysis", "patients",
    "response",  "neural",   "activity",      "learning",  "motor",     "sequence",    "recall",   "older",
    "children",  "outcomes", "network",       "signals",   "oscillations", "deprivation", "task",  "model",
    "imaging",   "cognitive", "performance",  "protein",   "expression", "receptor",   "dynamics", "risk",
};
// UTF-8 bytes, as the feeds' XML declarations say. Two names are split into adjacent literals
// because a \x escape takes every hex digit that follows: without the split, the "a" after \xAD
// and the "e" after \xB1 would be read as part of the escape.
const char* const surnames[] = {
    "Smith", "Okafor", "Lindqvist", "Marchetti", "M\xC3\xBCller", "Chen", "Nakamura", "Garc\xC3\xAD" "a",
    "Kowalski", "O'Brien", "Dubois", "Rossi", "Ivanova", "Haddad", "Andersen", "N\xC3\xBA\xC3\xB1" "ez",
};
const char* const initials[] = {"J", "JA", "B", "MK", "E", "G", "HL", "Y", "AB", "CN", "P", "RT"};
const char* const labels[] = {"BACKGROUND", "METHODS", "RESULTS", "CONCLUSIONS", "OBJECTIVE", "DESIGN"};
// Already in escaped form, since main puts them into a title as they are. Each is predefined in
// XML or a numeric reference, so a parser needs no DTD to read them.
const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&#8211;", "&#x3B1;", "&quot;"};
const char* const categories[] = {"Sleep", "Memory", "Humans", "Adult", "Aged", "Hippocampus",
                                  "Randomized Controlled Trial", "Meta-Analysis", "Neurons", "Cognition"};
const char* const givenNames[] = {
    "Ana", "Tomasz", "Mei", "Oliver", "Julian", "Priya", "Kwame", "Ingrid", "Hiroshi", "Lucia", "Omar", "Sofia",
};
const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes one draw per word and puts spaces only between words, so a caller adds its own space
// before or after the run. A count of 0 appends nothing.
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
    // The size is tested only before a paragraph starts, so the last one is always whole and the
    // result ends somewhat past 900 bytes.
    while (html.size() < 900) {
        html += "<p><b>";
        html += random.pick(labels);
        html += ":</b> ";
        appendWords(html, random, 12 + random.below(10));
        html += " (n&nbsp;=&nbsp;" + std::to_string(20 + random.below(900)) + "; <i>p</i> &lt; 0.05) ";
        appendWords(html, random, 6 + random.below(8));
        html += ".</p>";
    }
    // One draw picks the form. CDATA can hold the markup unchanged because nothing put into it
    // contains "]]>"; it also keeps &nbsp;, which XML does not define, from being read as an
    // entity.
    if (random.below(2) == 0) return "<![CDATA[" + html + "]]>";
    // A single pass over the source, so the ampersands it adds are not escaped again: "&nbsp;"
    // becomes "&amp;nbsp;" and "<p>" becomes "&lt;p&gt;". Once the XML is decoded, a reader gets
    // the same HTML as from the CDATA form.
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
    // One to eight authors, in the form "Smith JA, Chen B". Each is drawn independently, so a name
    // can come twice.
    std::size_t count = 1 + random.below(8);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += random.pick(surnames);
        out += ' ';
        out += random.pick(initials);
    }
    return out;
}

// "Given Family", one element each.
std::string rss1Creators(Random& random) {
    std::string out;
    std::size_t count = 1 + random.below(6);
    for (std::size_t i = 0; i < count; ++i) {
        out += "<dc:creator>";
        out += random.pick(givenNames);
        out += ' ';
        out += random.pick(surnames);
        out += "</dc:creator>\n";
    }
    return out;
}

// Depends on n alone, so the channel's list and the item itself, written in separate loops, arrive
// at the same URL. Item 0 gives "s41999-024-10000-x".
std::string articleId(long n) { return "s41999-024-" + std::to_string(10000 + n) + "-x"; }

// The RSS 1.0 shape: the channel lists every item, and each item cites
// itself in the first paragraph of its content.
void writeRss1(long items, bool descriptions, Random& random, const std::vector<std::string>& prefixes) {
    const std::string journal = "Example Science Letters";
    const std::string base = "https://journals.example.org/articles/";
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
        "xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\">\n"
        "<channel rdf:about=\"https://journals.example.org/esl.rss\">\n<title>" + journal + "</title>\n"
        "<description>A generated feed for benchmarks</description>\n<link>https://journals.example.org/esl/</link>\n"
        "<dc:publisher>Example Publishing Group</dc:publisher>\n<prism:publicationName>" + journal +
        "</prism:publicationName>\n<prism:issn>1234-5678</prism:issn>\n<items>\n<rdf:Seq>\n";
    // RSS 1.0 wants the whole list inside the channel, ahead of the items, hence two loops over
    // the same range. This one draws nothing from the generator.
    for (long n = 0; n < items; ++n) {
        out += "<rdf:li rdf:resource=\"" + base + articleId(n) + "\"/>\n";
        // Output goes out whenever more than 1 MiB has gathered, so memory stays bounded however
        // many items are asked for.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "</rdf:Seq>\n</items>\n</channel>\n";
    for (long n = 0; n < items; ++n) {
        std::string id = articleId(n);
        std::string url = base + id;
        // The prefixes rotate by item number: with three of them, item 5 takes index 2. The list
        // must not be empty, or the remainder would divide by zero; main sees to that.
        std::string doi = prefixes[static_cast<std::size_t>(n) % prefixes.size()] + "/" + id;
        // Stopping at 28 keeps the date valid in every month, February included.
        std::size_t day = 1 + random.below(28);
        std::size_t month = 1 + random.below(12);
        char date[16], written[32];
        std::snprintf(date, sizeof date, "2024-%02zu-%02zu", month, day);
        std::snprintf(written, sizeof written, "%02zu %s 2024", day, months[month - 1]);
        std::string title;
        appendWords(title, random, 5 + random.below(8));
        // Turns "sleep" into "Sleep". The title has at least five words, so there is a first
        // character to change.
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
        out += "<item rdf:about=\"" + url + "\">\n<title><![CDATA[" + title + "]]></title>\n<link>" + url + "</link>\n";
        // Leaving the content out also leaves out its draws, so from the first item's creators
        // onwards a seed gives different values with and without descriptions.
        if (descriptions) {
            // The CDATA section opened here is closed after the summary below; the citation's tags
            // and link stand in it unescaped.
            out += "<content:encoded><![CDATA[<p>" + journal + ", Published online: " + written + "; <a href=\"" + url +
                   "\">doi:" + doi + "</a></p>";
            std::string summary;
            appendWords(summary, random, 25 + random.below(20));
            summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
            out += summary + ".]]></content:encoded>\n";
        }
        out += "<dc:title><![CDATA[" + title + "]]></dc:title>\n" + rss1Creators(random);
        out += "<dc:identifier>doi:" + doi + "</dc:identifier>\n<dc:source>" + journal + ", Published online: " + date +
               "; | doi:" + doi + "</dc:source>\n<dc:date>" + date + "</dc:date>\n<prism:publicationName>" + journal +
               "</prism:publicationName>\n<prism:doi>" + doi + "</prism:doi>\n<prism:url>" + url +
               "</prism:url>\n</item>\n";
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += "</rdf:RDF>\n";
    // Writes what is left below the flushing threshold; main then flushes stdout.
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ITEMS [--no-descriptions] [--rss1] [--seed N] [--prefixes P,Q,...]\n", argv[0]);
        return 2;
    }
    // Text that is not a number counts as 0, and with 0 or less the item loops do not run: the
    // feed then has only its channel.
    long items = std::atol(argv[1]);
    bool descriptions = true;
    bool rss1 = false;
    std::uint64_t seed = 1;
    std::vector<std::string> prefixes;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefixes") == 0 && i + 1 < argc) {
            std::string list = argv[++i];
            // Empty pieces are skipped: "10.1,,10.2" gives two prefixes. When no comma is left,
            // the end of the list stands in for one, and start then moves past the size, which
            // ends the loop.
            for (std::size_t start = 0; start <= list.size();) {
                std::size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) prefixes.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            continue;
        }
        if (std::strcmp(argv[i], "--no-descriptions") == 0) descriptions = false;
        else if (std::strcmp(argv[i], "--rss1") == 0) rss1 = true;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    }
    if (prefixes.empty()) prefixes.push_back("10.5555");
    // One generator serves the whole run, so an added, removed or reordered draw changes
    // everything generated after it.
    Random random(seed);
    if (rss1) {
        writeRss1(items, descriptions, random, prefixes);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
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
        // The same number is used again in the guid below, so an item's link and guid agree and no
        // two items share them.
        out += ".</title>\n<link>https://pubmed.example.org/" + std::to_string(30000000 + n) + "/</link>\n";
        if (descriptions) out += "<description>" + description(random) + "</description>\n";
        out += "<author>" + authors(random) + "</author>\n";
        // Two to four categories, drawn independently, so one may repeat within an item.
        std::size_t categoryCount = 2 + random.below(3);
        for (std::size_t c = 0; c < categoryCount; ++c) out += "<category>" + std::string(random.pick(categories)) + "</category>\n";
        char date[64];
        std::snprintf(date, sizeof date, "%s, %02zu %s 2024 06:00:00 -0500", random.pick(days), 1 + random.below(28),
                      random.pick(months));
        out += "<pubDate>" + std::string(date) + "</pubDate>\n";
        out += "<guid isPermaLink=\"false\">pubmed:" + std::to_string(30000000 + n) + "</guid>\n";
        // Months 10 to 12 and days 10 to 28 have two digits without padding. The date is drawn
        // apart from pubDate, so the two usually differ.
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
