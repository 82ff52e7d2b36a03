#include "item_sources.hpp"

#include "feed_namespaces.hpp"
#include "feed_text.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace feedbib::reading {

namespace {

using xml::XmlNode;

// Few elements are a source of more than three fields; none of more than this.
constexpr std::size_t maxRowsPerElement = 8;

// `rel` is the link's rel attribute, its white space collapsed.
bool takesLink(LinkRelation relation, std::string_view rel) {
    switch (relation) {
        case LinkRelation::any:
            return true;
        case LinkRelation::alternate:
            return rel.empty() || rel == "alternate";
        case LinkRelation::alternateOrRelated:
            return rel.empty() || rel == "alternate" || rel == "related";
    }
    return false;
}

// The rows of a table for one local name, in the table's order: each table
// is indexed by name the first time it is read, so that an element is
// looked up once instead of compared with every row.
const std::vector<const FieldSource*>& rowsNamed(std::span<const FieldSource> table, std::string_view local) {
    struct Index {
        const FieldSource* rows;
        std::size_t size;
        std::unordered_map<std::string_view, std::vector<const FieldSource*>> byName;
    };
    thread_local std::vector<Index> indexes;
    auto index = std::find_if(indexes.begin(), indexes.end(),
                              [&](const Index& i) { return i.rows == table.data() && i.size == table.size(); });
    if (index == indexes.end()) {
        Index built{table.data(), table.size(), {}};
        for (const FieldSource& row : table) built.byName[row.localName].push_back(&row);
        indexes.push_back(std::move(built));
        index = indexes.end() - 1;
    }
    static const std::vector<const FieldSource*> none;
    auto rows = index->byName.find(local);
    return rows == index->byName.end() ? none : rows->second;
}

// The name of an Atom person construct: the text of its name child.
std::string atomPersonName(const XmlNode& person) {
    std::string name;
    for (XmlNode child = person.firstChild(); child; child = child.nextSibling())
        if (name.empty() && child.isElementIn(ns::atom, "name")) name = cleanText(child.text());
    return name;
}

}  // namespace

void ItemSources::take(const XmlNode& element, std::span<const FieldSource> table,
                       std::optional<std::string_view> rssNamespace) {
    if (!element.isElement()) return;
    std::string_view uri = element.namespaceUri();
    std::string_view local = element.localName();
    const FieldSource* rows[maxRowsPerElement];
    std::size_t matched = 0;
    for (const FieldSource* row : rowsNamed(table, local))
        if (matched < maxRowsPerElement && inVocabulary(row->vocabulary, uri, rssNamespace)) rows[matched++] = row;
    if (matched == 0) return;

    // Attributes first: reading the text moves the cursor past the element.
    std::optional<std::string> type, rel, href, term, label;
    bool needsText = false;
    for (std::size_t i = 0; i < matched; ++i) {
        switch (rows[i]->reading) {
            case Reading::text:
            case Reading::address:
            case Reading::markup:
            case Reading::rssAuthor:
                needsText = true;
                break;
            case Reading::atomText:
                needsText = true;
                if (!type) type = element.attribute("", "type");
                break;
            case Reading::linkHref:
                if (!href) {
                    rel = element.attribute("", "rel");
                    href = element.attribute("", "href");
                }
                break;
            case Reading::categoryName:
                if (!label) label = element.attribute("", "label");
                [[fallthrough]];
            case Reading::termAttribute:
                if (!term) term = element.attribute("", "term");
                break;
            case Reading::atomPersonName: {
                // A person construct holds elements, not text: it is the
                // one reading of its element.
                add(rows[i]->field, rows[i]->rank, Reading::atomPersonName, atomPersonName(element));
                return;
            }
        }
    }
    // The element's text is kept once, and each cleaned form of it once,
    // for every field it is a source of; a text that needs no cleaning is
    // its own cleaned form.
    std::string_view text = needsText ? kept(element.text()) : std::string_view();
    std::optional<std::string_view> cleaned, address, linkAddress, cleanedTerm;
    auto cleanedText = [this](std::string_view raw) { return needsNoCleaning(raw) ? raw : kept(cleanText(raw)); };
    auto cleanedAddress = [this](std::string_view raw) {
        return needsNoCleaning(raw) ? raw : kept(cleanAddress(raw));
    };

    for (std::size_t i = 0; i < matched; ++i) {
        const FieldSource& row = *rows[i];
        std::string_view value;
        switch (row.reading) {
            case Reading::text:
            case Reading::rssAuthor:
                if (!cleaned) cleaned = cleanedText(text);
                value = *cleaned;
                break;
            case Reading::address:
                if (!address) address = cleanedAddress(text);
                value = *address;
                break;
            case Reading::markup:
                value = text;
                break;
            case Reading::atomText:
                // Only type="html" holds markup; text and xhtml content
                // (whose elements the cursor gives as their text) stand
                // for themselves.
                value = (type && collapseWhiteSpace(*type) == "html") || text.find('<') == std::string_view::npos
                            ? text
                            : kept(withoutMarkup(text));
                break;
            case Reading::linkHref:
                if (href && takesLink(row.relation, rel ? collapseWhiteSpace(*rel) : std::string())) {
                    if (!linkAddress) linkAddress = cleanedAddress(kept(std::move(*href)));
                    value = *linkAddress;
                }
                break;
            case Reading::categoryName:
                value = label ? cleanedText(kept(*label)) : std::string_view();
                if (value.empty() && term) {
                    if (!cleanedTerm) cleanedTerm = cleanedText(kept(std::move(*term)));
                    value = *cleanedTerm;
                }
                break;
            case Reading::termAttribute:
                if (term) {
                    if (!cleanedTerm) cleanedTerm = cleanedText(kept(std::move(*term)));
                    value = *cleanedTerm;
                }
                break;
            case Reading::atomPersonName:
                break;
        }
        addKept(row.field, row.rank, row.reading, value);
    }
}

void ItemSources::takeChildren(const XmlNode& parent, std::span<const FieldSource> table,
                               std::optional<std::string_view> rssNamespace) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) take(child, table, rssNamespace);
}

void ItemSources::add(Field field, int rank, Reading reading, std::string value) {
    if (value.find_first_not_of(" \t\r\n") == std::string::npos) return;
    addKept(field, rank, reading, kept(std::move(value)));
}

void ItemSources::addKept(Field field, int rank, Reading reading, std::string_view value) {
    if (value.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    values_[static_cast<std::size_t>(field)].push_back(SourceValue{rank, reading, value});
}

std::string_view ItemSources::kept(std::string text) {
    if (textsUsed_ == texts_.size()) texts_.emplace_back();
    std::string& slot = texts_[textsUsed_++];
    slot = std::move(text);
    return slot;
}

namespace {

// The first value of the lowest rank above `rank` (of any rank when
// `above` is false), or the end.
std::size_t firstOfNextRank(const std::vector<SourceValue>& values, bool above, int rank) {
    std::size_t best = values.size();
    for (std::size_t i = 0; i < values.size(); ++i)
        if ((!above || values[i].rank > rank) && (best == values.size() || values[i].rank < values[best].rank))
            best = i;
    return best;
}

}  // namespace

RankedValues::iterator& RankedValues::iterator::operator++() {
    const std::vector<SourceValue>& values = *values_;
    int rank = values[at_].rank;
    for (std::size_t i = at_ + 1; i < values.size(); ++i)
        if (values[i].rank == rank) {
            at_ = i;
            return *this;
        }
    at_ = firstOfNextRank(values, true, rank);
    return *this;
}

RankedValues::iterator RankedValues::begin() const { return iterator(values_, firstOfNextRank(*values_, false, 0)); }

void ItemSources::clear() {
    for (std::vector<SourceValue>& values : values_) values.clear();
    for (std::size_t i = 0; i < textsUsed_; ++i) texts_[i] = std::string();
    textsUsed_ = 0;
}

}  // namespace feedbib::reading
