#include "item_citation.hpp"

#include "profiles/article_types.hpp"
#include "profiles/channel_title.hpp"
#include "profiles/pubmed_citation.hpp"
#include "profiles/citation_line.hpp"
#include "record/identifiers.hpp"
#include "profiles/journal_source.hpp"
#include "record/person_names.hpp"
#include "record/publication_date.hpp"
#include "profiles/publisher_profiles.hpp"
#include "feed_text.hpp"
#include "html/shown_text.hpp"
#include "profiles/abstract_lines.hpp"
#include "item_descriptions.hpp"
#include "record/page_range.hpp"
#include "record/page_urls.hpp"
#include "record/publisher_names.hpp"
#include "record/text_scan.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"
#include "profiles/title_decorations.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <cctype>
#include <optional>

namespace feedbib::reading {

namespace {

using text::StyledText;

// "n/a" and the empty text are no page.
bool isPage(std::string_view text) { return !text.empty() && !text::equalsIgnoringAsciiCase(text, "n/a"); }

// A title's markup as styled text, an image in it as the text that stands
// for it (C<img alt="–">H is C–H).
std::optional<StyledText> styled(std::string_view markup) {
    std::optional<StyledText> text = html::htmlToStyledText(markup, html::Images::asText);
    if (text && text->empty()) return std::nullopt;
    return text;
}

// The first value of the best rank that `read` turns into something.
template <typename Read>
auto firstUsable(const ItemSources& item, Field field, Read read) -> decltype(read(std::string_view())) {
    for (const SourceValue* value : item.byRank(field))
        if (auto usable = read(std::string_view(value->value))) return usable;
    return {};
}

// The first value of the best rank that `usable` takes, as it stands;
// empty when there is none.
template <typename Usable>
std::string_view firstTaken(const ItemSources& item, Field field, Usable usable) {
    for (const SourceValue* value : item.byRank(field))
        if (usable(value->value)) return value->value;
    return {};
}

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::vector<record::Person> personsOf(const SourceValue& value) {
    return value.reading == Reading::rssAuthor ? record::parseRssAuthor(value.value) : record::parsePersons(value.value);
}

// Every person of the best rank that names anyone.
std::vector<record::Person> authorsFrom(const ItemSources& item) {
    std::vector<record::Person> authors;
    std::optional<int> rank;
    for (const SourceValue* value : item.byRank(Field::author)) {
        if (rank && value->rank != *rank && !authors.empty()) break;
        rank = value->rank;
        std::vector<record::Person> persons = personsOf(*value);
        if (authors.empty()) {
            authors = std::move(persons);
            continue;
        }
        authors.insert(authors.end(), std::make_move_iterator(persons.begin()), std::make_move_iterator(persons.end()));
    }
    record::writeCapitalNamesInMixedCase(authors);
    return authors;
}

StyledText titleFrom(const ItemSources& item) {
    std::optional<StyledText> title = firstUsable(item, Field::title, [](std::string_view markup) {
        // An image stands in a title for a sign ("C1<img alt=\"\u2013\">H").
        std::optional<StyledText> text = styled(markup);
        if (text) profiles::tidyTitle(*text);
        if (text && text->empty()) text.reset();
        return text;
    });
    return title ? std::move(*title) : StyledText();
}

// The first description that holds a publisher profile.
std::optional<profiles::ProfileFields> profileFrom(ItemDescriptions& descriptions) {
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (const std::optional<profiles::ProfileReading>& reading = descriptions.profile(i)) return reading->fields;
    return std::nullopt;
}

// The first dc:source that names a journal, plainly or as a citation.
std::optional<profiles::JournalSource> journalSourceFrom(const ItemSources& item) {
    return firstUsable(item, Field::source, [](std::string_view text) { return profiles::parseJournalSource(text); });
}

std::string journalFrom(const ItemSources& item, const ChannelValues& channel, std::string_view title,
                        const std::optional<profiles::JournalSource>& source, const std::optional<profiles::ProfileFields>& profile) {
    // Some feeds put the article's own title in publicationName.
    if (auto name = firstUsable(item, Field::journal, [title](std::string_view name) {
            return text::namesEqual(name, title) ? std::nullopt : nonEmpty(std::string(name));
        }))
        return *name;
    if (!channel.journal.empty()) return channel.journal;
    // dc:source: a plain name, or the name a citation-style value starts with.
    if (source && !source->journal.empty()) return source->journal;
    if (profile) return profile->journal;
    return {};
}

// The year of a copyright statement ("© 2019 American Statistical
// Association", "Copyright (c) 2021 ..."): the first four digits after the
// sign or the word, from 1800 to 2199; 0 when there is none.
int copyrightYear(std::string_view text) {
    constexpr std::string_view signs[] = {"\u00a9", "(c)", "(C)", "Copyright", "copyright"};
    for (std::string_view sign : signs) {
        std::size_t at = text.find(sign);
        if (at == std::string_view::npos) continue;
        std::string_view rest = text::trimBlanks(text.substr(at + sign.size()));
        while (!rest.empty() && (rest.front() == ' ' || rest.starts_with("\u00a0"))) rest.remove_prefix(rest.front() == ' ' ? 1 : 2);
        if (rest.size() < 4 || !record::isAllDigits(rest.substr(0, 4))) continue;
        if (rest.size() > 4 && std::isdigit(static_cast<unsigned char>(rest[4]))) continue;
        int year = std::stoi(std::string(rest.substr(0, 4)));
        if (year >= 1800 && year < 2200) return year;
    }
    return 0;
}

void setDate(record::Citation& citation, const ItemSources& item, const std::optional<profiles::JournalSource>& source,
             const std::optional<profiles::ProfileFields>& profile) {
    if (auto date = firstUsable(item, Field::date, [](std::string_view text) { return record::parsePublicationDate(text); })) {
        citation.year = date->year;
        citation.month = date->month;
        citation.day = date->day;
    } else if (source && source->year > 0) {
        citation.year = source->year;
    } else if (profile && profile->year > 0) {
        citation.year = profile->year;
        citation.month = profile->month;
        citation.day = profile->day;
    } else if (auto year = firstUsable(item, Field::rights, [](std::string_view text) {
                   int found = copyrightYear(text);
                   return found ? std::optional<int>(found) : std::nullopt;
               })) {
        citation.year = *year;
    }
}

// A volume or number without a digit ("eFirst") is none.
std::string issuePartFrom(const ItemSources& item, Field field) {
    return std::string(firstTaken(item, field, [](std::string_view text) { return record::holdsDigit(text); }));
}

void setPages(record::Citation& citation, const ItemSources& item) {
    std::string_view first = firstTaken(item, Field::startingPage, isPage);
    std::string_view last = firstTaken(item, Field::endingPage, isPage);
    if (!first.empty() && !last.empty()) {
        citation.firstPage = first;
        if (last != first) citation.lastPage = last;
        return;
    }
    if (std::string_view range = firstTaken(item, Field::pageRange, isPage); !range.empty()) {
        // A range the page reader does not know is kept whole.
        std::optional<record::PageRange> pages = record::parsePageRange(range);
        if (pages) {
            citation.firstPage = std::move(pages->first);
            citation.lastPage = std::move(pages->last);
        } else {
            citation.firstPage = range;
        }
        return;
    }
    if (!first.empty()) citation.firstPage = first;
}

// Subjects, repeats and the work's kind left out ("Letters", the item's
// own prism:section).
std::vector<std::string> keywordsFrom(const ItemSources& item) {
    std::vector<std::string> keywords;
    keywords.reserve(item.values(Field::keyword).size());
    constexpr std::size_t mostKinds = 4;
    std::array<std::string_view, mostKinds> kinds{};
    std::size_t kindCount = 0;
    for (const SourceValue& value : item.values(Field::workType))
        if (kindCount < mostKinds) kinds[kindCount++] = value.value;
    for (const SourceValue& value : item.values(Field::keyword)) {
        std::string subject =
            profiles::withoutArticleTypes(value.value, std::span<const std::string_view>(kinds.data(), kindCount));
        if (subject.empty()) continue;
        bool repeated = false;
        for (const std::string& kept : keywords) repeated = repeated || text::namesEqual(kept, subject);
        if (!repeated) keywords.push_back(std::move(subject));
    }
    return keywords;
}

// arXiv's announcement prefix goes; the blank that ends the first run, before
// a styled one, stays.
void removeArxivPrefix(StyledText& text) {
    std::string& first = text.front().text;
    std::string_view trimmed = text::trimBlanks(first);
    std::string stripped = record::stripArxivAbstractPrefix(first);
    if (stripped == trimmed) return;
    bool endsWithBlank = !first.empty() && first.back() == ' ';
    first = stripped.empty() || !endsWithBlank ? stripped : stripped + ' ';
    if (first.empty()) text.erase(text.begin());
}

// PubMed's citation line, where a description opens with it in a
// paragraph of its own; only the fullest description is looked at, which
// the abstract is read from first.
std::optional<profiles::PubMedCitation> pubMedCitationFrom(ItemDescriptions& descriptions) {
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        const html::ShownText* shown = descriptions.shown(i);
        if (shown == nullptr) continue;
        if (!shown->firstLineEndsParagraph()) return std::nullopt;
        std::string_view text = shown->text();
        return profiles::parsePubMedCitation(text.substr(0, text.find('\n')));
    }
    return std::nullopt;
}

// What PubMed's citation line gives: the date over dc:date's, and the
// volume, issue, pages and journal where nothing else gives them.
void applyPubMedCitation(record::Citation& citation, const profiles::PubMedCitation& line) {
    citation.year = line.year;
    citation.month = line.month;
    citation.day = line.day;
    if (citation.volume.empty() && citation.number.empty()) {
        citation.volume = line.volume;
        citation.number = line.number;
    }
    if (citation.firstPage.empty()) {
        citation.firstPage = line.firstPage;
        citation.lastPage = line.lastPage;
    }
    if (citation.journal.empty()) citation.journal = line.journal;
}

// A line that says where the article stands, the way some publishers open
// a description: a citation line ("Journal, Volume 12, Issue 3, Page
// 201-219, December 2018."), Nature's "Journal, Published online: DATE;
// doi:...", or PubMed's "Journal. 2024 Mar 4:e1. doi: ...".
bool isLeadingCitation(std::string_view line, std::string_view journal) {
    constexpr std::size_t longestCitation = 400;
    if (line.empty() || line.size() > longestCitation) return false;
    // A first line that cites its article gives a volume, a page or a
    // year; a short sentence of words alone may read as a name.
    if (record::holdsDigit(line) && profiles::isCitationLine(line, journal)) return true;
    if (profiles::parsePubMedCitation(line)) return true;
    if (line.find("Published online:") != std::string_view::npos && line.find("doi:") != std::string_view::npos)
        return true;
    if (journal.empty() || line.size() < journal.size() + 6 || !text::namesEqual(line.substr(0, journal.size()), journal))
        return false;
    std::string_view after = line.substr(journal.size());
    return after.substr(0, 2) == ". " && std::isdigit(static_cast<unsigned char>(after[2])) &&
           line.find("doi:") != std::string_view::npos;
}

// Where the text after a leading citation starts: the first line of the
// shown text, when it is a leading citation that a paragraph's end or a
// line break ends and something follows it; 0 (the whole text) otherwise.
std::size_t afterLeadingCitation(const html::ShownText& shown, std::string_view journal) {
    if (!shown.firstLineEndsParagraph()) return 0;
    const std::string& text = shown.text();
    std::size_t lineEnd = text.find('\n');
    if (!isLeadingCitation(text::trimBlanks(std::string_view(text).substr(0, lineEnd)), journal)) return 0;
    if (text.find_first_not_of(" \t\n\r\f", lineEnd + 1) == std::string::npos) return 0;
    return lineEnd + 1;
}

// A description that is only the journal's name, a citation line or a
// publisher profile's lines is no abstract; one that opens with a citation
// line is the abstract that follows it.
//
// Publisher boilerplate around the abstract goes (abstract_lines.hpp); of
// two descriptions, one that opens with a publisher's header gives way to
// one that does not.
StyledText abstractFrom(ItemDescriptions& descriptions, std::string_view journal, std::string_view title) {
    StyledText headed;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        const html::ShownText* shown = descriptions.shown(i);
        if (shown == nullptr) continue;
        const std::optional<profiles::ProfileReading>& profile = descriptions.profile(i);
        if (profile && profile->onlyProfileLines) continue;
        bool header = false;
        profiles::TextSpans metadata = profile ? profile->lines : profiles::TextSpans();
        std::optional<profiles::TextSpans> spans =
            profiles::abstractSpans(*shown, afterLeadingCitation(*shown, journal), journal, title, &header, metadata);
        if (!spans) continue;
        StyledText text = shown->styled(*spans);
        if (text.empty()) continue;
        for (text::StyledRun& run : text)
            if (run.text.find('&') != std::string::npos) run.text = withReferencesRead(run.text);
        removeArxivPrefix(text);
        std::string plain = plainText(text);
        if (plain.empty() || (!journal.empty() && text::namesEqual(plain, journal)) ||
            profiles::isCitationLine(plain, journal))
            continue;
        if (!header) return text;
        if (headed.empty()) headed = std::move(text);
    }
    return headed;
}

// The field's first value of the best rank, as it stands; empty for none.
std::string_view firstValue(const ItemSources& item, Field field) {
    return firstTaken(item, field, [](std::string_view text) { return !text.empty(); });
}

std::string firstNonEmpty(const ItemSources& item, Field field) { return std::string(firstValue(item, field)); }

void setArxivIdentifiers(record::Citation& citation, const ItemSources& item) {
    auto eprint =
        firstUsable(item, Field::eprint, [](std::string_view text) { return nonEmpty(record::arxivIdFromText(text)); });
    if (!eprint) return;
    citation.eprint = std::move(*eprint);
    citation.primaryClass = firstNonEmpty(item, Field::primaryClass);
}

// The URL in its one form (without blanks and tracking parameters), or a
// permalink of the same page that holds fewer parameters.
std::string urlFrom(const ItemSources& item) {
    std::string url = record::pageUrl(firstValue(item, Field::url));
    for (const SourceValue& value : item.values(Field::permalink)) {
        std::string permalink = record::pageUrl(value.value);
        if (record::isCleanerPermalink(permalink, url)) return permalink;
    }
    return url;
}

// An article number that the item's URL path gives as "e" and the digits
// of its DOI's suffix, as PNAS's do (".../118/12/e2021359118.short" for
// 10.1073/pnas.2021359118); empty when no URL holds one.
std::string articleNumberFrom(const ItemSources& item, std::string_view doi) {
    constexpr std::size_t shortestNumber = 5;
    std::string_view suffix = doi.substr(doi.find('/') == std::string_view::npos ? doi.size() : doi.find('/') + 1);
    for (Field field : {Field::url, Field::permalink})
        for (const SourceValue& value : item.values(field)) {
            std::string_view url = value.value;
            url = url.substr(0, url.find_first_of("?#"));
            std::size_t slash = url.rfind('/');
            if (slash == std::string_view::npos) continue;
            std::string_view segment = url.substr(slash + 1);
            segment = segment.substr(0, segment.find('.'));
            if (segment.size() <= shortestNumber || segment[0] != 'e' || !record::isAllDigits(segment.substr(1))) continue;
            std::string_view digits = segment.substr(1);
            if (suffix.size() < digits.size() || suffix.substr(suffix.size() - digits.size()) != digits) continue;
            return std::string(segment);
        }
    return {};
}

// A page as a number and the letters before it ("e12", "S3").
struct PageNumber {
    std::string_view prefix;
    unsigned long number = 0;
};

std::optional<PageNumber> pageNumber(std::string_view page) {
    constexpr std::size_t longestPage = 9;
    std::size_t letters = 0;
    while (letters < page.size() && record::isAsciiLetter(page[letters])) ++letters;
    std::string_view digits = page.substr(letters);
    if (digits.empty() || digits.size() > longestPage || !record::isAllDigits(digits)) return std::nullopt;
    return PageNumber{page.substr(0, letters), std::stoul(std::string(digits))};
}

// True when the citation's pages lie within the issue's: when the channel
// gives the issue's pages, its first and last page are among them, written
// alike; when it gives none, the citation has pages (an article still
// waiting for its issue has none).
bool liesWithin(const record::Citation& citation, const ChannelIssue& issue) {
    if (citation.firstPage.empty()) return false;
    if (issue.firstPage.empty()) return true;
    std::optional<PageNumber> first = pageNumber(citation.firstPage);
    std::optional<PageNumber> last = pageNumber(citation.lastPage.empty() ? citation.firstPage : citation.lastPage);
    std::optional<PageNumber> issueFirst = pageNumber(issue.firstPage);
    std::optional<PageNumber> issueLast = pageNumber(issue.lastPage.empty() ? issue.firstPage : issue.lastPage);
    if (!first || !last || !issueFirst || !issueLast) return false;
    auto alike = [](const PageNumber& a, const PageNumber& b) { return text::equalsIgnoringAsciiCase(a.prefix, b.prefix); };
    return alike(*first, *issueFirst) && alike(*last, *issueFirst) && alike(*issueLast, *issueFirst) &&
           first->number >= issueFirst->number && last->number >= first->number && last->number <= issueLast->number;
}

// True when the item gives a date of its own from PRISM: its publication or
// cover date, which an issue's cover date does not replace.
bool hasPrismDate(const ItemSources& item) {
    constexpr int lastPrismRank = 1;
    for (const SourceValue& value : item.values(Field::date))
        if (value.rank <= lastPrismRank && record::parsePublicationDate(value.value)) return true;
    return false;
}

// The channel's issue for an item of it that names neither a volume nor a
// number: its volume, number and cover date.
void applyChannelIssue(record::Citation& citation, const ItemSources& item, const ChannelIssue& issue) {
    if (issue.volume.empty() && issue.number.empty() && issue.year == 0) return;
    if (!citation.volume.empty() || !citation.number.empty() || !liesWithin(citation, issue)) return;
    citation.volume = issue.volume;
    citation.number = issue.number;
    if (issue.year != 0 && !hasPrismDate(item)) {
        citation.year = issue.year;
        citation.month = issue.month;
        citation.day = issue.day;
    }
}

}  // namespace

ChannelValues channelValuesFrom(const ItemSources& channel) {
    ChannelValues values;
    auto title = firstUsable(channel, Field::title, [](std::string_view markup) { return styled(markup); });
    if (title) values.title = plainText(*title);
    values.journal = firstNonEmpty(channel, Field::journal);
    values.titleJournal = profiles::journalFromChannelTitle(values.title);
    values.issue.volume = issuePartFrom(channel, Field::volume);
    values.issue.number = issuePartFrom(channel, Field::number);
    if (auto date = firstUsable(channel, Field::date, [](std::string_view text) { return record::parsePublicationDate(text); })) {
        values.issue.year = date->year;
        values.issue.month = date->month;
        values.issue.day = date->day;
    }
    record::Citation pages;
    setPages(pages, channel);
    values.issue.firstPage = pages.firstPage;
    values.issue.lastPage = pages.lastPage;
    values.issn = firstNonEmpty(channel, Field::issn);
    values.publisher = firstNonEmpty(channel, Field::publisher);
    // A plain title is the journal's name when the channel is a journal's:
    // it gives an ISSN or the issue it stands for.
    if (values.titleJournal.empty()) {
        std::string plain = profiles::plainJournalTitle(values.title);
        bool journal = !values.issn.empty() || !values.issue.volume.empty() || !values.issue.number.empty();
        (journal ? values.titleJournal : values.possibleJournal) = std::move(plain);
    }
    return values;
}

record::Citation citationFrom(const ItemSources& item, const ChannelValues& channel) {
    record::Citation citation;
    citation.title = titleFrom(item);
    ItemDescriptions descriptions(item);
    std::optional<profiles::ProfileFields> profile = profileFrom(descriptions);
    std::optional<profiles::JournalSource> source = journalSourceFrom(item);

    citation.authors = authorsFrom(item);
    if (citation.authors.empty() && profile && profile->authorsGiven) citation.authors = profile->authors;
    std::string joinedTitle;
    const std::string_view title = plainWords(citation.title, joinedTitle);
    citation.journal = journalFrom(item, channel, title, source, profile);
    setDate(citation, item, source, profile);

    citation.volume = issuePartFrom(item, Field::volume);
    if (citation.volume.empty() && source) citation.volume = source->volume;
    if (citation.volume.empty() && profile) citation.volume = profile->volume;
    citation.number = issuePartFrom(item, Field::number);
    if (citation.number.empty() && source) citation.number = source->number;
    if (citation.number.empty() && profile) citation.number = profile->number;
    setPages(citation, item);
    if (citation.firstPage.empty() && source) {
        citation.firstPage = source->firstPage;
        citation.lastPage = source->lastPage;
    }
    // Beilstein's article number stands as the first page in the elements;
    // its citation line gives the pages.
    if (profile && (citation.firstPage.empty() || (profile->pagesFirst && !profile->firstPage.empty()))) {
        citation.firstPage = profile->firstPage;
        citation.lastPage = profile->lastPage;
    }
    applyChannelIssue(citation, item, channel.issue);
    if (std::optional<profiles::PubMedCitation> pubMed = pubMedCitationFrom(descriptions))
        applyPubMedCitation(citation, *pubMed);

    auto doi = firstUsable(item, Field::doi, [](std::string_view text) { return nonEmpty(record::doiFromText(text)); });
    if (doi) citation.doi = std::move(*doi);
    if (citation.doi.empty() && source) citation.doi = source->doi;
    if (citation.doi.empty() && profile) citation.doi = profile->doi;

    citation.url = urlFrom(item);
    if (citation.firstPage.empty() && !citation.doi.empty()) citation.firstPage = articleNumberFrom(item, citation.doi);
    citation.issn = firstNonEmpty(item, Field::issn);
    if (citation.issn.empty()) citation.issn = channel.issn;
    citation.publisher = record::publisherName(firstValue(item, Field::publisher));
    if (citation.publisher.empty()) citation.publisher = record::publisherName(channel.publisher);
    citation.keywords = keywordsFrom(item);
    auto pmid = firstUsable(item, Field::pmid, [](std::string_view text) { return nonEmpty(record::pmidFromText(text)); });
    if (pmid) citation.pmid = std::move(*pmid);
    setArxivIdentifiers(citation, item);
    // The journal the feed's title names, for an item that names none; an
    // arXiv preprint is from no journal, whatever its feed's title says.
    if (citation.journal.empty() && citation.eprint.empty()) citation.journal = channel.titleJournal;
    citation.note = firstNonEmpty(item, Field::note);
    citation.abstract = abstractFrom(descriptions, citation.journal, title);
    return citation;
}

}  // namespace feedbib::reading
