#include "item_sources.hpp"

#include "feed_namespaces.hpp"
#include "feed_text.hpp"
#include "text/mis_decoding.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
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

// The rows of one table by local name, in the table's order: the names
// in an open-addressed table of slots, each found by its length and its
// first and last letters, so that an element is looked up in a few steps.
class RowIndex {
public:
    explicit RowIndex(std::span<const FieldSource> table) : table_(table) {
        for (const FieldSource& row : table) {
            std::size_t slot = slotOf(row.localName);
            while (slots_[slot] != 0 && names_[slots_[slot] - 1].name != row.localName) slot = (slot + 1) % slotCount;
            if (slots_[slot] == 0) {
                // Slots stay mostly free, so that a search ends soon.
                if (names_.size() >= slotCount / 2) throw std::logic_error("too many names in a field table");
                names_.push_back({row.localName, {}});
                slots_[slot] = static_cast<std::uint8_t>(names_.size());
            }
            names_[slots_[slot] - 1].rows.push_back(&row);
        }
    }

    bool indexes(std::span<const FieldSource> table) const {
        return table.data() == table_.data() && table.size() == table_.size();
    }

    const std::vector<const FieldSource*>& rowsNamed(std::string_view local) const {
        static const std::vector<const FieldSource*> none;
        if (local.empty()) return none;
        for (std::size_t slot = slotOf(local);; slot = (slot + 1) % slotCount) {
            std::uint8_t entry = slots_[slot];
            if (entry == 0) return none;
            if (names_[entry - 1].name == local) return names_[entry - 1].rows;
        }
    }

private:
    static constexpr std::size_t slotCount = 256;

    static std::size_t slotOf(std::string_view name) {
        if (name.empty()) return 0;
        return (name.size() * 61 + static_cast<unsigned char>(name.front()) * 31 +
                static_cast<unsigned char>(name.back())) %
               slotCount;
    }

    struct Name {
        std::string_view name;
        std::vector<const FieldSource*> rows;
    };

    std::span<const FieldSource> table_;
    std::vector<Name> names_;
    std::array<std::uint8_t, slotCount> slots_{};  // a name's place in names_ and one; 0: free
};

// The rows of a table for one local name, in the table's order: each table
// is indexed the first time it is read.
const std::vector<const FieldSource*>& rowsNamed(std::span<const FieldSource> table, std::string_view local) {
    thread_local std::vector<RowIndex> indexes;
    auto index = std::find_if(indexes.begin(), indexes.end(), [&](const RowIndex& i) { return i.indexes(table); });
    if (index == indexes.end()) {
        indexes.emplace_back(table);
        index = indexes.end() - 1;
    }
    return index->rowsNamed(local);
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
    // UTF-8 that was read as Latin-1 on its way into the feed.
    if (std::optional<std::string> repaired =
            needsText && text::mayBeLatin1Reading(text) ? text::undoLatin1Reading(text) : std::nullopt)
        text = kept(std::move(*repaired));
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
    if (isBlankValue(value)) return;
    addKept(field, rank, reading, kept(std::move(value)));
}

std::string_view ItemSources::kept(std::string text) { return texts_.emplace_back(std::move(text)); }

void ItemSources::clear() {
    for (std::vector<SourceValue>& values : values_) values.clear();
    texts_.clear();
}

}  // namespace feedbib::reading
