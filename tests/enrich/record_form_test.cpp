// A work's record as the bytes the store keeps beside its answer: every
// field comes back as it was, bytes that are not a form are refused
// whatever is wrong with them, and the build that writes forms names
// itself.
#include "enrich/record_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::enrich {
namespace {

using record::Person;
using record::WorkKind;

// A record with every field set to something other than its default.
WorkRecord everyField() {
    WorkRecord record;
    record.authors = {Person{"van Beethoven", "Ludwig", "Jr.", false}, Person{"Example Consortium", "", "", true}};
    record.kind = WorkKind::bookChapter;
    record.container = "A Book of Examples";
    record.year = 2021;
    record.month = 3;
    record.day = 5;
    record.volume = "12";
    record.number = "3";
    record.firstPage = "101";
    record.lastPage = "110";
    record.issn = "1234-5678";
    record.doi = "10.5555/Example.1";
    record.url = "https://example.org/1";
    record.publisher = "Example Press";
    record.keywords = {"tides", "caf\xC3\xA9", ""};
    record.title = "Tidal <i>rhythms</i>: a subtitle";
    record.abstract = std::string("<jats:p>A long abstract ") + std::string(300, 'x') + "</jats:p>";
    record.editors = {Person{"Tanaka", "Mei", "", false}};
    record.series = "Lecture Notes in Examples";
    record.institution = "Example University";
    record.address = "Cham";
    record.isbn = "978-3-16-148410-0";
    record.edition = "2";
    record.pmid = "12345678";
    record.pmcid = "PMC1234567";
    record.citable = false;
    return record;
}

TEST(RecordForm, EveryFieldComesBack) {
    WorkRecord empty;
    WorkRecord article;
    article.kind = WorkKind::article;
    article.year = 1999;
    article.title = "One title";
    WorkRecord withNul;
    withNul.title = std::string("a\0b", 3);
    withNul.year = -1;
    WorkRecord lastKind;
    lastKind.kind = WorkKind::other;
    const std::vector<std::pair<const char*, WorkRecord>> cases = {
        {"every field", everyField()}, {"no field", empty}, {"an article", article},
        {"a NUL and a negative year", withNul}, {"the last kind", lastKind},
    };
    for (const auto& [what, record] : cases) {
        Result<WorkRecord> back = recordFromForm(recordForm(record));
        ASSERT_TRUE(back.ok()) << what;
        EXPECT_EQ(*back, record) << what;
    }
}

TEST(RecordForm, RefusesBytesThatAreNoForm) {
    const std::string form = recordForm(everyField());
    // Every form cut short, at any byte.
    for (std::size_t size = 0; size < form.size(); ++size)
        EXPECT_FALSE(recordFromForm(std::string_view(form).substr(0, size)).ok()) << size;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string kindPastTheLast = recordForm(WorkRecord{});
    // The kind follows the count of authors (one byte: none).
    kindPastTheLast[1] = static_cast<char>(static_cast<int>(WorkKind::other) + 1);
    std::string notABool = recordForm(WorkRecord{});
    notABool.back() = '\2';
    const Case cases[] = {
        {"a byte left over", form + "x"},
        {"a kind past the last", kindPastTheLast},
        {"a flag neither 0 nor 1", notABool},
        {"a count of authors past the end", std::string("\x7f") + std::string(20, 'a')},
        {"a text past the end", std::string("\0\0\x7f", 3) + std::string(20, 'a')},
        {"a count that never ends", std::string(16, '\xff')},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        Result<WorkRecord> read = recordFromForm(c.bytes);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.message(), "not a record form") << c.what;
    }
}

TEST(RecordForm, TheWriterIsThisBuildsId) {
    const std::string& writer = formWriter();
    // The linkers of Debian's toolchains give every program a build ID.
    ASSERT_FALSE(writer.empty());
    EXPECT_EQ(writer.size() % 2, 0u);
    EXPECT_EQ(writer.find_first_not_of("0123456789abcdef"), std::string::npos) << writer;
    EXPECT_EQ(&formWriter(), &writer);
}

}  // namespace
}  // namespace feedbib::enrich
