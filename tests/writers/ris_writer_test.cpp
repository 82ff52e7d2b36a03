/*
 * Compares whole RIS records with their expected text, line by line and in tag order. The sample
 * citations cover a journal article, a preprint and a work that is neither, with both line ends; a
 * citation built in place checks that breaks inside values cannot break the record.
 */
#include "writers/ris_writer.hpp"

#include "sample_citations.hpp"

#include <gtest/gtest.h>

namespace feedbib::writers {
namespace {

TEST(RisWriter, WritesAnArticleRecordTagByTag) {
    // Styles are dropped, so the subscript run gives plain "CO2", and the backslash is not
    // doubled. A suffix follows the given name, each keyword gets its own KW line, and the page
    // range is split into SP and EP. The citation key comes last, as ID.
    EXPECT_EQ(formatRisRecord(samples::article(), "shi2021soft", "\r\n"),
              "TY  - JOUR\r\n"
              "AU  - Shi, Yi-Xiang\r\n"
              "AU  - Wu, Yue, Jr.\r\n"
              "AU  - Human Microbiome Project Consortium\r\n"
              "AU  - van Beethoven, Ludwig\r\n"
              "TI  - Soft Electrochemical Actuators of CO2: \"19%\" \\ better\r\n"
              "T2  - Journal of the American Chemical Society\r\n"
              "PY  - 2021\r\n"
              "DA  - 2021/03/05/\r\n"
              "VL  - 143\r\n"
              "IS  - 9\r\n"
              "SP  - 3456\r\n"
              "EP  - 3462\r\n"
              "DO  - 10.1021/jacs.1c00666\r\n"
              "UR  - https://pubs.acs.org/doi/10.1021/jacs.1c00666\r\n"
              "SN  - 0002-7863\r\n"
              "PB  - American Chemical Society\r\n"
              "KW  - Actuators\r\n"
              "KW  - Metal-organic frameworks\r\n"
              "AB  - We show in situ growth & more\xE2\x80\x94" "fast.\r\n"
              "ID  - shi2021soft\r\n"
              "ER  - \r\n"
              "\r\n");
}

TEST(RisWriter, WritesPreprintsAndOtherWorksWithTheLineEndGiven) {
    // The date keeps its three slashes when parts are missing: 2024/01// without a day, and
    // 2020/// in the next record without a month.
    EXPECT_EQ(formatRisRecord(samples::preprint(), "jimenez2024bounds", "\n"),
              "TY  - UNPB\n"
              "AU  - Jim\xC3\xA9nez, Rosa\n"
              "TI  - Bounds on $\\Delta G$ in Sparse Graphs\n"
              "PY  - 2024\n"
              "DA  - 2024/01//\n"
              "UR  - http://arxiv.org/abs/2401.01234v1\n"
              "ID  - jimenez2024bounds\n"
              "ER  - \n"
              "\n");
    EXPECT_EQ(formatRisRecord(samples::other(), "anon2020web", "\n"),
              "TY  - GEN\n"
              "TI  - A web page\n"
              "PY  - 2020\n"
              "DA  - 2020///\n"
              "VL  - 3\n"
              "UR  - https://example.org/page\n"
              "SN  - 1234-5678\n"
              "PB  - Example Press\n"
              "ID  - anon2020web\n"
              "ER  - \n"
              "\n");
}

TEST(RisWriter, KeepsEveryValueOnItsLine) {
    record::Citation c;
    // Left as a line of its own, the "ER  - " inside this title would end the record early. Each
    // break character becomes one blank, so the CR LF pair gives two. With no year set, neither PY
    // nor DA is written.
    c.title = {{"Two\nlines\r\nER  - and a tab\there"}};
    c.keywords = {"one\ntwo"};
    EXPECT_EQ(formatRisRecord(c, "anon", "\r\n"),
              "TY  - GEN\r\n"
              "TI  - Two lines  ER  - and a tab here\r\n"
              "KW  - one two\r\n"
              "ID  - anon\r\n"
              "ER  - \r\n"
              "\r\n");
}

}  // namespace
}  // namespace feedbib::writers
