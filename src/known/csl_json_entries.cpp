#include "known/csl_json_entries.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace feedbib::known {

namespace {

using Json = nlohmann::json;

// Follows the parse: the array at depth 1, its items at depth 2, and the
// members of an item that matter.
class ItemReader : public nlohmann::json_sax<Json> {
public:
    explicit ItemReader(KnownFile& file) : file_(file) {}

    // An empty value is never stored, so a null or a boolean given as an id is passed over.
    bool null() override { return scalar({}); }
    bool boolean(bool) override { return scalar({}); }
    bool number_integer(number_integer_t value) override { return scalar(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
    // Takes the number as it was written, so an id of 1.50 stays "1.50".
    bool number_float(number_float_t, const string_t& written) override { return scalar(written); }
    bool string(string_t& value) override { return scalar(value, true); }
    // JSON text has no binary values; the base class requires the override.
    bool binary(binary_t&) override { return scalar({}); }

    bool start_object(std::size_t) override {
        if (depth_ == 0) return wrongShape("the text is one object, not an array of items");
        if (depth_ == 1) key_.clear();
        ++depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ == 2) key_ = name;
        return true;
    }
    bool end_object() override {
        --depth_;
        if (depth_ == 1) {
            // The item's URL names it for items with a DOI too when it has none.
            if (itemDoi_.empty() && !itemUrl_.empty()) file_.urlsWithoutDoi.push_back(itemUrl_);
            itemDoi_.clear();
            itemUrl_.clear();
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 1) return wrongShape("an item is an array, not an object");
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        errorAt_ = position;
        errorText_ = error.what();
        return false;
    }

    // Why the text is not CSL JSON; empty when it is.
    const std::string& shapeProblem() const { return shapeProblem_; }
    std::size_t errorAt() const { return errorAt_; }
    const std::string& errorText() const { return errorText_; }

private:
    bool scalar(const std::string& value, bool isString = false) {
        if (depth_ == 0) return wrongShape("the text is one value, not an array of items");
        if (depth_ == 1) return wrongShape("an item is not an object");
        if (depth_ != 2) return true;
        if (key_ == "id" && !value.empty()) file_.keys.push_back(value);
        if (isString && key_ == "DOI" && !value.empty()) file_.dois.push_back(itemDoi_ = value);
        if (isString && key_ == "URL" && !value.empty()) file_.urls.push_back(itemUrl_ = value);
        return true;
    }

    bool wrongShape(std::string why) {
        shapeProblem_ = std::move(why);
        return false;
    }

    KnownFile& file_;
    int depth_ = 0;
    std::string key_;  // the member of the item being read
    std::string itemDoi_, itemUrl_;  // of the item being read
    std::string shapeProblem_;
    std::size_t errorAt_ = 0;
    std::string errorText_;
};

int lineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// nlohmann-json's message without its codes and position:
// "[json.exception.parse_error.101] parse error at line 3, column 5:
// syntax error ..." gives "syntax error ...".
std::string parserWords(const std::string& what) {
    std::size_t column = what.find("column ");
    // Searching from "column " skips any colon that comes before the position. A message without
    // ": " is returned whole.
    std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

Result<KnownFile> readCslJsonEntries(std::string_view text, std::string_view shownName) {
    KnownFile file;
    ItemReader reader(file);
    bool parsed = Json::sax_parse(text.begin(), text.end(), &reader);
    if (!reader.shapeProblem().empty())
        return Failure{std::string(shownName) + ": not CSL JSON: " + reader.shapeProblem()};
    if (!parsed)
        return Failure{std::string(shownName) + ":" + std::to_string(lineAt(text, reader.errorAt())) + ": not JSON (" +
                       parserWords(reader.errorText()) + ")"};
    // The parser takes a NUL between tokens for the end of the text, as in
    // a C string: what follows one is not read, though JSON allows only
    // white space after the array (a NUL within a string is an error of
    // its own).
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return Failure{std::string(shownName) + ":" + std::to_string(lineAt(text, nul)) +
                       ": not JSON (a NUL byte after the array, where only white space may follow)"};
    return file;
}

}  // namespace feedbib::known
