// Writes a document of about BYTES bytes in one of the shapes that make a
// parser work harder than the size of its input suggests, to standard
// output: the same bytes on every run. Each is a feed of one item whose
// title or description holds the shape; bench/run_shapes.sh times them
// beside an ordinary feed of the same size.
//
// Usage: feedbib_generate_shape SHAPE BYTES    (SHAPE "list" lists them)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string number(std::size_t n) { return std::to_string(n); }

// The feed around a title and a description, with an internal subset when
// `subset` is not empty.
std::string feed(const std::string& subset, const std::string& title, const std::string& description = "t") {
    // All three arguments are inserted as they are. Title and description must already be valid
    // XML content, and HTML meant as text has to go through escaped first.
    std::string out = "<?xml version=\"1.0\"?>\n";
    if (!subset.empty()) out += "<!DOCTYPE rss [\n" + subset + "]>\n";
    out += "<rss><channel><item><title>" + title + "</title><description>" + description +
           "</description></item></channel></rss>\n";
    return out;
}

// Pieces from `make(i)` until `bytes` are used.
std::string fill(std::size_t bytes, const std::function<std::string(std::size_t)>& make) {
    // Stops after the first piece that reaches the target, so the result can run over by part of a
    // piece: 10 bytes of "&e;" gives four pieces, 12 bytes. Zero bytes gives an empty string. The
    // piece must not be empty, or the loop would not end. The index lets callers number names so
    // that they stay distinct.
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i) out += make(i);
    return out;
}

// Markup escaped for the text of a description.
std::string escaped(const std::string& html) {
    std::string out;
    // The reserved size is a first estimate; dense markup outgrows it, as "<div>" goes from 5
    // bytes to 8, and the string then grows as usual.
    out.reserve(html.size() * 5 / 4);
    // A bare '>' may stand in XML text unless it ends "]]>", so it is left alone. Each '<' adds
    // three bytes, which the size sums of the HTML shapes have to allow for.
    for (char c : html) {
        if (c == '<') out += "&lt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// `<x a0='' a1='' ...`: one start tag with attributes until `bytes`.
std::string startTagWithAttributes(std::size_t bytes, const std::string& prefix, const char* quote) {
    // Leaves the tag open, so the caller adds "/>". The quote is a parameter because the tag may
    // sit inside a quoted entity value and must then use the other kind of quote.
    return "<x" + fill(bytes, [&](std::size_t i) { return " " + prefix + number(i) + "=" + quote + quote; });
}

// An ASCII document in UTF-16, little endian, after a byte order mark,
// declared so.
std::string inUtf16(const std::string& document) {
    const std::string plain = "<?xml version=\"1.0\"?>";
    std::string ascii = document;
    // The declaration that feed writes names no encoding, so it is swapped for one that agrees
    // with the bytes produced below. A document that starts differently keeps its beginning.
    if (ascii.compare(0, plain.size(), plain) == 0)
        ascii.replace(0, plain.size(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    std::string out = "\xFF\xFE";
    out.reserve(2 * ascii.size() + 2);
    // Low byte first, then a zero: 'A' becomes 41 00. This holds for ASCII input alone, since a
    // UTF-8 sequence would be split into separate characters. The output is twice the input plus
    // two bytes for the mark.
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Attribute-list declarations with default values of 500 bytes, so that
// most pieces the parser is given end inside a literal.
std::string subsetLiterals(std::size_t bytes) {
    // The first declaration is 525 bytes long, 500 of them the literal, so about 95% of the subset
    // lies inside quotes. Numbered element names keep the declarations apart.
    return fill(bytes, [](std::size_t i) { return "<!ATTLIST e" + number(i) + " a CDATA \"" + std::string(500, 'v') + "\">\n"; });
}

// `name` is what the command line selects by, `what` is the text shown by "list", and `make` takes
// the wanted size in bytes and returns the whole document, which may miss that size somewhat.
struct Shape {
    const char* name;
    const char* what;
    std::function<std::string(std::size_t)> make;
};

// The table is built on the first call and shared after that. main takes the first entry whose
// name matches, so names must stay unique.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"attributes", "start tags of 1000 attributes each, one after another",
         [](std::size_t n) {
             std::string oneTag;
             // Attribute names within one tag must differ for the XML to be well-formed, hence the
             // numbers. The tag is built once and comes to 7894 bytes, so 1,000,000 bytes takes
             // 127 of them.
             for (int i = 0; i < 1000; ++i) oneTag += " a" + number(i) + "=''";
             return feed("", fill(n, [&](std::size_t) { return "<x" + oneTag + "/>"; }));
         }},
        {"entity-attributes", "one internal entity holding a start tag of many attributes, referenced once",
         [](std::size_t n) {
             // The entity value is delimited by double quotes, so the attributes inside use single
             // ones. The element is closed within the entity, because replacement text has to be
             // balanced by itself.
             return feed("<!ENTITY e \"" + startTagWithAttributes(n, "a", "'") + "/>\">\n", "&e;");
         }},
        {"entity-namespaces", "one internal entity holding a start tag of many namespace declarations",
         [](std::size_t n) {
             // Every prefix is bound to a name of its own, "u0", "u1" and so on, so no two
             // declarations can be treated as one.
             return feed("<!ENTITY e \"<x" + fill(n, [](std::size_t i) { return " xmlns:p" + number(i) + "='u" + number(i) + "'"; }) +
                             "/>\">\n",
                         "&e;");
         }},
        {"entity-declarations", "many internal entities, each referenced once",
         [](std::size_t n) {
             // Two thirds go to the declarations and the rest is left for the references: for
             // e1000 that is 20 bytes declared and 7 bytes referenced, about 0.9 of the target in
             // all.
             std::string subset = fill(n * 2 / 3, [](std::size_t i) { return "<!ENTITY e" + number(i) + " \"v\">\n"; });
             std::size_t count = 0;
             // fill does not tell how many pieces it made, so the declarations are counted.
             // Referring to one entity too many would make the document ill-formed.
             for (std::size_t at = subset.find("<!ENTITY"); at != std::string::npos; at = subset.find("<!ENTITY", at + 1)) ++count;
             std::string title;
             for (std::size_t i = 0; i < count; ++i) title += "&e" + number(i) + ";";
             return feed(subset, title);
         }},
        {"subset-literals", "an internal subset of declarations with long literals",
         [](std::size_t n) { return feed(subsetLiterals(n), "t"); }},
        {"utf16-subset-literals", "the same in UTF-16",
         [](std::size_t n) { return inUtf16(feed(subsetLiterals(n / 2), "t")); }},
        {"utf16-cdata-sections", "many CDATA sections in UTF-16",
         [](std::size_t n) {
             // Half the size is asked for because each character takes two bytes in UTF-16.
             return inUtf16(feed("", fill(n / 2, [](std::size_t) { return std::string("<![CDATA[x<y>z]]>"); })));
         }},
        {"entity-references", "one internal entity, referenced very many times",
         [](std::size_t n) { return feed("<!ENTITY e \"v\">\n", fill(n, [](std::size_t) { return "&e;"; })); }},
        {"entity-chain", "a chain of 30 entities, each the one before it, the last referenced many times",
         [](std::size_t n) {
             std::string subset = "<!ENTITY e0 \"v\">\n";
             // A reference inside an entity value stays unexpanded until the entity is used. Each
             // five-byte "&e30;" therefore passes through e30, e29 and so on down to e0, 31
             // expansions, to yield a single "v".
             for (int i = 1; i <= 30; ++i) subset += "<!ENTITY e" + number(i) + " \"&e" + number(i - 1) + ";\">\n";
             return feed(subset, fill(n, [](std::size_t) { return "&e30;"; }));
         }},
        {"namespaces", "nested elements 200 deep, each declaring 900 namespaces, again and again",
         [](std::size_t n) {
             std::string declarations;
             // All 900 prefixes share one namespace name, and each level declares them anew, so at
             // full depth 180,000 declarations are in force.
             for (int i = 0; i < 900; ++i) declarations += " xmlns:p" + number(i) + "='u'";
             std::string open, close;
             for (int d = 0; d < 200; ++d) {
                 open += "<n" + declarations + ">";
                 close += "</n>";
             }
             // One nest takes 2,679,400 bytes and fill adds whole pieces, so any size above zero
             // gives at least about 2.7 MB.
             return feed("", fill(n, [&](std::size_t) { return open + close; }));
         }},
        {"prefixed-attributes", "start tags of 1000 prefixed attributes under 900 namespaces in scope",
         [](std::size_t n) {
             std::string declarations, attributes;
             for (int i = 0; i < 900; ++i) declarations += " xmlns:p" + number(i) + "='u" + number(i) + "'";
             // Prefixes wrap round after p899, so a900 uses p0 again. The local names stay
             // distinct, which keeps any two attributes from having the same expanded name.
             for (int i = 0; i < 999; ++i) attributes += " p" + number(i % 900) + ":a" + number(i) + "=''";
             // The enclosing element declares the prefixes once and stays open around all the
             // repeated tags, so each of their attributes is resolved against that scope.
             return feed("", "<n" + declarations + ">" + fill(n, [&](std::size_t) { return "<x" + attributes + "/>"; }) + "</n>");
         }},
        {"long-names", "elements with names of 40,000 characters",
         [](std::size_t n) {
             std::string name(40000, 'n');
             // Each element is 80,006 bytes, the name being written twice, so 1,000,000 bytes
             // gives 13 elements and overshoots by about 40,000.
             return feed("", fill(n, [&](std::size_t) { return "<" + name + ">x</" + name + ">"; }));
         }},
        {"character-references", "character references padded with zeros to 1000 digits",
         [](std::size_t n) {
             // Leading zeros do not change the value: 1005 bytes of input decode to the one
             // character "A".
             std::string reference = "&#" + std::string(1000, '0') + "65;";
             return feed("", fill(n, [&](std::size_t) { return reference; }));
         }},
        {"comment", "one comment as long as the document", [](std::size_t n) { return feed("", "<!--" + std::string(n, 'c') + "-->"); }},
        {"instruction", "one processing instruction as long as the document",
         [](std::size_t n) { return feed("", "<?pi " + std::string(n, 'c') + "?>"); }},
        {"comments", "very many short comments", [](std::size_t n) { return feed("", fill(n, [](std::size_t) { return "<!--c-->"; })); }},
        {"subset-comment", "one comment as long as the document in the internal subset",
         [](std::size_t n) { return feed("<!--" + std::string(n, 'c') + "-->\n", "t"); }},
        {"cdata-sections", "very many short CDATA sections",
         [](std::size_t n) { return feed("", fill(n, [](std::size_t) { return "<![CDATA[c]]>"; })); }},
        {"cdata-section", "one CDATA section as long as the document",
         [](std::size_t n) { return feed("", "<![CDATA[" + std::string(n, 'c') + "]]>"); }},
        {"cdata-markup", "one CDATA section of markup as long as the document",
         [](std::size_t n) { return feed("", "<![CDATA[" + fill(n, [](std::size_t) { return "<p>x</p>"; }) + "]]>"); }},
        {"comment-markup", "one comment of markup as long as the document",
         [](std::size_t n) { return feed("", "<!--" + fill(n, [](std::size_t) { return "<p>x</p>"; }) + "-->"); }},
        {"instruction-markup", "one processing instruction of markup as long as the document",
         [](std::size_t n) { return feed("", "<?pi " + fill(n, [](std::size_t) { return "<p>x</p>"; }) + "?>"); }},
        {"attribute-value-markup", "one attribute value of '>' as long as the document",
         [](std::size_t n) { return feed("", "<x a='" + std::string(n, '>') + "'/>"); }},
        {"attribute-value", "one attribute value as long as the document",
         [](std::size_t n) { return feed("", "<x a='" + std::string(n, 'v') + "'/>"); }},
        {"deep-markup", "a description of nested div elements",
         [](std::size_t n) {
             // A level is 17 bytes once escaped, 8 for the opening tag and 9 for the closing one,
             // so dividing by 20 lands at about 85% of the target: 1,000,000 bytes gives 50,000
             // levels.
             std::size_t depth = n / 20;
             std::string html;
             for (std::size_t i = 0; i < depth; ++i) html += "<div>";
             html += "x";
             for (std::size_t i = 0; i < depth; ++i) html += "</div>";
             return feed("", "t", escaped(html));
         }},
        {"deep-inline-markup", "a description of nested span elements",
         [](std::size_t n) {
             // The escaped tags take 19 bytes a level, so this shape comes to about 73% of the
             // target.
             std::size_t depth = n / 26;
             std::string html;
             for (std::size_t i = 0; i < depth; ++i) html += "<span>";
             html += "x";
             for (std::size_t i = 0; i < depth; ++i) html += "</span>";
             return feed("", "t", escaped(html));
         }},
        {"unclosed-markup", "a description of div elements opened and never closed",
         [](std::size_t n) { return feed("", "t", escaped(fill(n / 5 * 4, [](std::size_t) { return "<div>x"; }))); }},
        {"misnested-markup", "a description of formatting elements closed in the wrong order",
         [](std::size_t n) {
             // The b element is closed while the i and p inside it are open, and the p is not
             // closed at all, so open elements pile up from one piece to the next.
             return feed("", "t", escaped(fill(n / 5 * 4, [](std::size_t) { return "<b><i><p>x</b>y</i>z"; })));
         }},
        {"formatting-elements", "a description of distinct formatting elements left open, then text in blocks",
         [](std::size_t n) {
             // HTML parsing keeps at most three identical entries in its list of active formatting
             // elements. A different id on each b makes them all distinct, so the list grows with
             // the input.
             std::string html = fill(n / 3, [](std::size_t i) { return "<b id=" + number(i) + ">"; });
             html += fill(n / 3, [](std::size_t) { return "<p>x</p>"; });
             return feed("", "t", escaped(html));
         }},
        {"adoption", "a description of anchors and blocks that the adoption rules rearrange",
         [](std::size_t n) {
             // The closing </a> arrives while the div inside the anchor is open. HTML's rules then
             // move the div out of the anchor and wrap its x in a copy of the anchor, after which
             // y lands in the div beside that copy.
             return feed("", "t", escaped(fill(n / 5 * 4, [](std::size_t) { return "<a><div>x</a>y</div>"; })));
         }},
        {"html-attributes", "a description with one start tag of very many attributes",
         [](std::size_t n) {
             // Piece 0 opens the tag and every later piece adds one attribute, starting at a1; the
             // ">x" after the fill closes the tag and gives it some text.
             return feed("", "t", escaped(fill(n / 5 * 4, [](std::size_t i) { return i == 0 ? std::string("<x") : " a" + number(i); }) + ">x"));
         }},
        {"nested-lists", "a description of lists nested 600 deep, again and again",
         [](std::size_t n) {
             std::string nest;
             for (int i = 0; i < 600; ++i) nest += "<ol><li>";
             nest += "x";
             for (int i = 0; i < 600; ++i) nest += "</li></ol>";
             // fill counts bytes before escaping: a nest of 10,801 bytes becomes 18,001, so the
             // document ends up larger than asked for.
             return feed("", "t", escaped(fill(n * 4 / 5, [&](std::size_t) { return nest; })));
         }},
        {"foreign-descriptions", "very many short descriptions that hold SVG",
         [](std::size_t n) {
             // Puts together its own channel because feed holds a single item, while here every
             // item has to bring a description to be parsed from scratch. The markup is written
             // already escaped.
             return "<rss><channel>" +
                    fill(n, [](std::size_t) { return std::string("<item><description>&lt;svg&gt;x</description></item>"); }) +
                    "</channel></rss>\n";
         }},
        {"foreign-table-descriptions", "very many short descriptions that hold SVG in a table",
         [](std::size_t n) {
             return "<rss><channel>" +
                    fill(n, [](std::size_t) {
                        // An svg element may not stand directly in a table, so HTML parsing places
                        // it before the table instead, a path the plain SVG shape does not take.
                        return std::string("<item><description>&lt;table&gt;&lt;svg&gt;x</description></item>");
                    }) +
                    "</channel></rss>\n";
         }},
        {"table-markup", "a description of nested tables",
         [](std::size_t n) {
             // A level is 33 bytes of markup and 51 once escaped, so dividing by 60 again gives
             // about 85% of the target. The tree is deeper than the tags show, since HTML parsing
             // adds a tbody to each table.
             std::size_t depth = n / 60;
             std::string html;
             for (std::size_t i = 0; i < depth; ++i) html += "<table><tr><td>";
             html += "x";
             for (std::size_t i = 0; i < depth; ++i) html += "</td></tr></table>";
             return feed("", "t", escaped(html));
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the argument count, since "list" comes without a size. Name and text are
    // separated by a tab, so a script can cut the names out.
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const Shape& s : shapes()) std::printf("%s\t%s\n", s.name, s.what);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHAPE BYTES | list\n", argv[0]);
        return 2;
    }
    // Text that is not a number gives 0, which leaves the repeated part of a shape empty.
    std::size_t bytes = std::strtoull(argv[2], nullptr, 10);
    for (const Shape& s : shapes()) {
        if (std::strcmp(s.name, argv[1]) != 0) continue;
        // The document is built whole in memory before any of it is written, so a run needs at
        // least its size in memory.
        std::string out = s.make(bytes);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "unknown shape: %s\n", argv[1]);
    return 2;
}
