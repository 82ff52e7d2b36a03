// Citations that the writers' tests write in every format: a journal
// article with every field, an arXiv preprint and an item that is
// neither.
#pragma once

#include "record/citation.hpp"

namespace feedbib::writers::samples {

inline record::Citation article() {
    record::Citation c;
    // A person is built from family name, given name, suffix and a group flag. A particle such as
    // "van" stays in the family name, and a group has its whole name there, with the other parts
    // empty.
    c.authors = {{"Shi", "Yi-Xiang", "", false},
                 {"Wu", "Yue", "Jr.", false},
                 {"Human Microbiome Project Consortium", "", "", true},
                 {"van Beethoven", "Ludwig", "", false}};
    // The last run holds a quotation mark, a percent sign and a backslash, so each writer has
    // characters here that its format may need to escape.
    c.title = {{"Soft Electrochemical Actuators of CO"}, {"2", text::subscript}, {": \"19%\" \\ better"}};
    c.journal = "Journal of the American Chemical Society";
    c.year = 2021;
    c.month = 3;
    c.day = 5;
    c.volume = "143";
    c.number = "9";
    c.firstPage = "3456";
    c.lastPage = "3462";
    c.doi = "10.1021/jacs.1c00666";
    c.url = "https://pubs.acs.org/doi/10.1021/jacs.1c00666";
    c.issn = "0002-7863";
    c.publisher = "American Chemical Society";
    c.keywords = {"Actuators", "Metal-organic frameworks"};
    c.pmid = "33650000";
    // The literal is split after the dash because "fa" are hex digits, which \x94 would otherwise
    // take in.
    c.abstract = {{"We show "}, {"in situ", text::italic}, {" growth & more\xE2\x80\x94" "fast."}};
    return c;
}

inline record::Citation preprint() {
    record::Citation c;
    c.authors = {{"Jim\xC3\xA9nez", "Rosa", "", false}};
    // The math is plain text between dollar signs, not a styled run.
    c.title = {{"Bounds on $\\Delta G$ in Sparse Graphs"}};
    c.year = 2024;
    c.month = 1;
    c.url = "http://arxiv.org/abs/2401.01234v1";
    // The identifier has no version, though the URL ends in "v1".
    c.eprint = "2401.01234";
    c.primaryClass = "math.CO";
    c.note = "J. Invented Comb. 12 (2024) 1-20";
    return c;
}

inline record::Citation other() {
    record::Citation c;
    c.title = {{"A web page"}};
    c.year = 2020;
    c.url = "https://example.org/page";
    c.publisher = "Example Press";
    c.issn = "1234-5678";
    c.volume = "3";
    return c;
}

}  // namespace feedbib::writers::samples
