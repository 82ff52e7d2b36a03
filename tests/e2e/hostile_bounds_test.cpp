// The bounds on what a document may make the parsers do, each just within
// (the document converts) and just past (the two load-error records, with
// the bound in words); documents in UTF-32; internal subsets that the push
// parser once refused; and description markup deeper than the cap, which
// still gives all of its text.
#include "feed_test_support.hpp"

#include <string>
#include <vector>

namespace {

const std::string hostile = std::string(FIXTURE_DIR) + "/hostile/";

std::string loadFailure(const std::string& shown, const std::string& description) {
    return errorRecord("Invalid XML document at " + shown) + errorRecord("NSXMLDocument returned error " + description);
}

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A feed of one item whose title is `title`, with an internal subset.
std::string withSubset(const std::string& subset, const std::string& title) {
    return "<?xml version=\"1.0\"?>\n" + (subset.empty() ? std::string() : "<!DOCTYPE rss [" + subset + "]>\n") +
           "<rss><channel><item><title>" + title +
           "</title></item></channel></rss>\n";
}

std::string startTag(const std::string& attribute, int count) {
    std::string tag = "<x";
    for (int i = 0; i < count; ++i) tag += " " + attribute + std::to_string(i) + "=''";
    return tag + "/>";
}

std::string entityDeclarations(int count) {
    std::string subset;
    for (int i = 0; i < count; ++i) subset += "<!ENTITY e" + std::to_string(i) + " \"v\">";
    return subset;
}

class HostileBounds : public FeedTest {
protected:
    // The records of a feed of one item titled `title`.
    static std::string titled(const std::string& title) { return "@article{FixMe,\ntitle = {" + title + "}\n}\n\n"; }

    struct Case {
        const char* what;
        std::string document;
        std::string description;  // of the load failure; empty for records
        std::string records;
    };

    void expectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) expectOutcome(c.what, "bound.xml", c.document, c.description, c.records);
    }
};

TEST_F(HostileBounds, AttributesAndNamespacesInAnEntitysReplacementText) {
    expectAll({
        {"1000 attributes", withSubset("<!ENTITY e \"" + startTag("a", 1000) + "\">", "a&e;b"), "", titled("ab")},
        {"1001 attributes", withSubset("<!ENTITY e \"" + startTag("a", 1001) + "\">", "a&e;b"),
         "line 2, column 7932: an element has more than 1000 attributes", ""},
        {"1000 namespace declarations", withSubset("<!ENTITY e \"" + startTag("xmlns:p", 1000) + "\">", "a&e;b"), "",
         titled("ab")},
        {"1001 namespace declarations", withSubset("<!ENTITY e \"" + startTag("xmlns:p", 1001) + "\">", "a&e;b"),
         "line 2, column 13938: an element has more than 1000 attributes", ""},
    });
}

// libxml2 compares every attribute of a start tag with those before it:
// a tag of 1000 attributes makes 499,500 pairs, and twenty such tags are
// within the 10,000,000 pairs of a document, in its bytes or in the
// replacement text that its references bring in again and again.
TEST_F(HostileBounds, PairsOfAttributes) {
    const std::string tag = startTag("a", 1000);
    const std::string subset = "<!ENTITY e \"" + tag + "\">";
    expectAll({
        {"20 tags in the bytes", withSubset("", repeat(tag, 20)), "", titled("")},
        {"21 tags in the bytes", withSubset("", repeat(tag, 21)),
         "the start tags hold more than 10000000 pairs of attributes", ""},
        {"20 references", withSubset(subset, repeat("&e;", 20)), "", titled("")},
        {"21 references", withSubset(subset, repeat("&e;", 21)),
         "line 3, column 91: the start tags hold more than 10000000 pairs of attributes", ""},
    });
}

TEST_F(HostileBounds, EntityDeclarations) {
    expectAll({
        {"1000 entities", withSubset(entityDeclarations(1000), "&e0;&e999;"), "", titled("vv")},
        {"1001 entities", withSubset(entityDeclarations(1001), "&e0;&e1000;"),
         "line 2, column 17924: the document declares more than 1000 entities", ""},
    });
}

TEST_F(HostileBounds, EntityReferences) {
    // 10,000 references at any point, and one more for every 8 bytes read.
    expectAll({
        {"10,000 references close together", withSubset("<!ENTITY e \"v\">", repeat("&e;", 10000)), "",
         titled(std::string(10000, 'v'))},
        {"20,000 references close together", withSubset("<!ENTITY e \"v\">", repeat("&e;", 20000)),
         "line 3, column 48079: the document refers to entities more than 10000 times and more than once every 8 bytes",
         ""},
        // A feed that uses a declared entity throughout its items is read.
        {"30,000 references 10 bytes apart", withSubset("<!ENTITY e \"v\">", repeat("<b>&e;</b>", 30000)), "",
         titled(std::string(30000, 'v'))},
        // References in attribute values and in other entities count too.
        {"references in attribute values",
         withSubset("<!ENTITY e \"v\">", "<b a='" + repeat("&e;", 20000) + "'/>"),
         "line 3, column 48088: the document refers to entities more than 10000 times and more than once every 8 bytes",
         ""},
        {"references in other entities",
         withSubset("<!ENTITY e \"v\"><!ENTITY f \"" + repeat("&e;", 5000) + "\">", repeat("&f;", 3)),
         "line 3, column 37: the document refers to entities more than 10000 times and more than once every 8 bytes",
         ""},
    });
}

// Every reference in a text makes the tree builder append to that text:
// within one text of a hundred thousand bytes, a thousand references are
// all right, and two thousand join texts of more than 100,000,000 bytes.
TEST_F(HostileBounds, TheTextsThatEntityReferencesJoin) {
    const std::string subset = "<!ENTITY e \"" + std::string(99, 'v') + "\">";
    expectAll({
        {"within", withSubset(subset, repeat("&e;", 1000)), "", titled(std::string(99000, 'v'))},
        {"past", withSubset(subset, std::string(100000, 't') + repeat("&e;", 2000)),
         "line 3, column 102230: the texts that entity references join add up to more than 100000000 bytes", ""},
    });
}

// The reader takes copies of replacement text past 10,000,000 bytes, and
// ten times what it has read, for an entity loop; the check refuses those
// documents as it would, and converts those just short of it.
TEST_F(HostileBounds, TheReadersEntityCopyRule) {
    const std::string subset = "<!ENTITY e \"" + std::string(999, 'v') + "\">";
    auto document = [&](int references) { return withSubset(subset, repeat("<t>&e;</t>", references)); };
    expectAll({
        {"short of it", document(9960), "", titled(repeat(std::string(999, 'v'), 9960))},
        {"past it", document(9961), "line 3, column 99634: Detected an entity reference loop", ""},
    });
}

// An ASCII text in UTF-16, little endian, after a byte order mark.
std::string utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// The push parser looks through an unfinished start tag or CDATA section
// again for every piece of the document that holds a '>', and through an
// unfinished document type declaration again for most pieces that end in
// one of its literals.
TEST_F(HostileBounds, LongStartTagsCdataSectionsAndDocumentTypeDeclarations) {
    auto tag = [](std::size_t bytes) { return "<x a='" + std::string(bytes - 9, '>') + "'/>"; };
    auto cdata = [](std::size_t bytes) { return "<![CDATA[" + std::string(bytes - 12, '>') + "]]>"; };
    expectAll({
        {"a start tag of 250,000 bytes", withSubset("", "a" + tag(250000) + "b"), "", titled("ab")},
        {"a start tag of 250,001 bytes", withSubset("", "a" + tag(250001) + "b"),
         "a start tag is longer than 250000 bytes", ""},
        {"a CDATA section of 250,000 bytes", withSubset("", cdata(250000)), "", titled(std::string(249988, '>'))},
        {"a CDATA section of 250,001 bytes", withSubset("", cdata(250001)),
         "a CDATA section is longer than 250000 bytes", ""},
        // "<!DOCTYPE rss [", "]>", "<!ENTITY e '" and "'>" are 31 bytes.
        {"a document type declaration of 100,000 bytes",
         withSubset("<!ENTITY e '" + std::string(100000 - 31, 'v') + "'>", "ab"), "", titled("ab")},
        {"a document type declaration of 100,001 bytes",
         withSubset("<!ENTITY e '" + std::string(100001 - 31, 'v') + "'>", "ab"),
         "the document type declaration is longer than 100000 bytes", ""},
        // In UTF-16 the lengths are those of code units.
        {"a long comment in UTF-16",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<rss><channel><!--" + std::string(300000, 'c') +
               "--><item><title>ab</title></item></channel></rss>\n"),
         "", titled("ab")},
        {"a CDATA section of 250,001 code units in UTF-16",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<rss><channel><item><title>" + cdata(250001) +
               "</title></item></channel></rss>\n"),
         "a CDATA section is longer than 250000 bytes", ""},
        {"a document type declaration of 100,001 code units in UTF-16",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE rss [<!ENTITY e '" +
               std::string(100001 - 31, 'v') + "'>]>\n<rss><channel><item><title>ab</title></item></channel></rss>\n"),
         "the document type declaration is longer than 100000 bytes", ""},
    });
}

TEST_F(HostileBounds, DocumentsInUtf32Convert) {
    const std::string records =
        "@article{FixMe,\ntitle = {Four bytes a character: caf\u00e9, \u65e5\u672c, \U0001F600},\n"
        "url = {http://example.org/\u00e9t\u00e9}\n}\n\n";
    for (const char* fixture : {"utf32-be-bom.xml", "utf32-le-bom.xml", "utf32-be.xml", "utf32-le.xml"}) {
        RunResult r = runFeedbib({hostile + fixture});
        EXPECT_EQ(r.out, records) << fixture;
        EXPECT_EQ(r.status, 0) << fixture;
        EXPECT_EQ(r.err, "") << fixture;
    }
    const std::string bad = hostile + "utf32-le-bad-unit.xml";
    RunResult r = runFeedbib({bad});
    EXPECT_EQ(r.out, loadFailure(bad, "line 2, column 66: Input is not proper UTF-8, indicate encoding !\n"
                                      "Bytes: 0xFF 0x63 0x61 0x66"));
    EXPECT_EQ(r.status, 1);
}

// Quotes and brackets in the comments and processing instructions of an
// internal subset, which the push parser once took for literals or for
// the subset's end.
TEST_F(HostileBounds, WellFormedInternalSubsetsConvert) {
    expectAll({
        {"apostrophe in a processing instruction", withSubset("<?note it's?><!ENTITY e \"E\">", "&e;"), "", titled("E")},
        {"bracket in a processing instruction", withSubset("<?note ]>?><!ENTITY e \"E\">", "&e;"), "", titled("E")},
        {"apostrophe in a long comment",
         withSubset("<!--" + std::string(600, 'c') + "'" + std::string(600, 'c') + "--><!ENTITY e \"E\">", "&e;"), "",
         titled("E")},
    });
}

std::string described(const std::string& html) {
    std::string escaped;
    for (char c : html) escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return rss("<item><description>" + escaped + "</description></item>");
}

// Each level of nested blocks holds its number: past the cap of 512 levels
// the blocks are kept empty and their text goes to the block at the cap, so
// the text reads the same, line by line.
TEST_F(HostileBounds, DescriptionsNestedPastTheCapGiveAllTheirText) {
    for (int depth : {512, 513, 2000}) {
        std::string html, text;
        for (int i = 1; i <= depth; ++i) {
            html += "<div>" + std::to_string(i);
            text += (i > 1 ? "\n" : "") + std::to_string(i);
        }
        html += repeat("</div>", static_cast<std::size_t>(depth)) + "<p>after</p>";
        RunResult r = runFeedbib({put("deep.xml", described(html))});
        EXPECT_EQ(r.out, "@article{FixMe,\ndescription = {" + text + "\n\nafter}\n}\n\n") << depth;
        EXPECT_EQ(r.status, 0) << depth;
    }
}

// Formatting elements shape no text: past 16 open at once they are left
// out, and the text stays; a tag keeps its first 1000 attributes.
TEST_F(HostileBounds, DescriptionsWithManyFormattingElementsOrAttributes) {
    std::string formatting;
    for (int i = 0; i < 40; ++i) formatting += "<b id=" + std::to_string(i) + ">" + std::to_string(i % 10);
    formatting += "<div>x</div><p>y</p>";
    std::string attributes;
    for (int i = 0; i < 999; ++i) attributes += " a" + std::to_string(i);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {formatting, "0123456789012345678901234567890123456789\nx\n\ny"},
        {"<span" + attributes + " hidden>h</span>shown", "shown"},
        {"<span" + attributes + " a999 hidden>h</span>shown", "hshown"},
    };
    for (const auto& [html, text] : cases) {
        RunResult r = runFeedbib({put("d.xml", described(html))});
        EXPECT_EQ(r.out, "@article{FixMe,\ndescription = {" + text + "}\n}\n\n") << html.substr(0, 60);
        EXPECT_EQ(r.status, 0);
    }
}

}  // namespace
