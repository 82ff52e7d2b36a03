/*
 * Reads members of a parsed JSON tree by expected type while building, in step, a second tree that
 * holds just what was read. Control starts in parseAnswer, which bounds the nesting before the
 * parser runs; callers then walk the result with a FieldReader, passing a node of the answer and
 * the matching node of the copy. A value of the wrong type sets a flag that stays set and gives an
 * empty result, so what was read counts only once wrongShape() has been found false. Without
 * keeping, the same calls work but leave the copy untouched.
 */
#include "json_fields.hpp"

#include "text/white_space.hpp"

namespace feedbib::enrich {

namespace {

constexpr std::size_t deepestNesting = 128;

// The deepest nesting of arrays and objects in JSON text, strings passed
// over; for text that is not JSON, some number.
std::size_t nesting(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket is passed over at depth 0; the unsigned depth would
            // otherwise wrap round to a huge number.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string collapsedText(const std::string& text) { return text::collapsedWhiteSpace(text); }

std::optional<Json> parseAnswer(std::string_view text) {
    if (nesting(text) > deepestNesting) return std::nullopt;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string FieldReader::text(const Json& in, Json& out, const char* key) {
    auto found = in.find(key);
    if (found == in.end() || found->is_null()) return {};
    if (!found->is_string()) {
        markWrong();
        return {};
    }
    // The copy takes the string as the registry wrote it, before collapsing, so reading the copy
    // gives the same text again.
    if (keeping_) out[key] = *found;
    return collapsedText(found->get_ref<const std::string&>());
}

std::string FieldReader::firstText(const Json& in, Json& out, const char* key) {
    Json* kept = nullptr;
    const Json* values = array(in, out, key, kept);
    if (values == nullptr) return {};
    // The whole array is checked before a text is chosen: ["A", 5] is of the wrong shape although
    // "A" comes first.
    for (const Json& value : *values) {
        if (!value.is_string() && !value.is_null()) {
            markWrong();
            return {};
        }
    }
    for (const Json& value : *values) {
        if (value.is_null()) continue;
        std::string text = collapsedText(value.get_ref<const std::string&>());
        if (text.empty()) continue;
        append(kept, value);
        return text;
    }
    return {};
}

std::string FieldReader::firstMemberText(const Json& in, Json& out, const char* key, const char* member,
                                         const char* typeKey, std::string_view type) {
    Json* keptList = nullptr;
    const Json* list = array(in, out, key, keptList);
    if (list == nullptr) return {};
    for (const Json& element : *list) {
        if (!element.is_object()) {
            markWrong();
            return {};
        }
        Json keptElement = Json::object();
        // The type is read into keptElement too, so that the same filter finds the element again
        // in the copy. An element passed over leaves nothing behind, as keptElement is made anew
        // for the next one.
        if (!type.empty() && text(element, keptElement, typeKey) != type) continue;
        std::string value = text(element, keptElement, member);
        if (wrongShape()) return {};
        if (value.empty()) continue;
        append(keptList, std::move(keptElement));
        return value;
    }
    return {};
}

std::vector<std::string> FieldReader::texts(const Json& in, Json& out, const char* key) {
    std::vector<std::string> all;
    Json* kept = nullptr;
    const Json* values = array(in, out, key, kept);
    if (values == nullptr) return all;
    for (const Json& value : *values) {
        if (value.is_null()) continue;
        if (!value.is_string()) {
            markWrong();
            return {};
        }
        std::string text = collapsedText(value.get_ref<const std::string&>());
        if (text.empty()) continue;
        append(kept, value);
        all.push_back(std::move(text));
    }
    return all;
}

const Json* FieldReader::object(const Json& in, Json& out, const char* key, Json*& kept) {
    auto found = in.find(key);
    if (found == in.end() || found->is_null()) return nullptr;
    if (!found->is_object()) {
        markWrong();
        return nullptr;
    }
    // The address stays good while the caller adds other members to `out`, as the object is a
    // std::map underneath. Reading the same key again empties what was kept under it.
    kept = keeping_ ? &(out[key] = Json::object()) : &unkept_;
    return &*found;
}

const Json* FieldReader::array(const Json& in, Json& out, const char* key, Json*& kept) {
    auto found = in.find(key);
    if (found == in.end() || found->is_null()) return nullptr;
    if (!found->is_array()) {
        markWrong();
        return nullptr;
    }
    kept = keeping_ ? &(out[key] = Json::array()) : &unkept_;
    return &*found;
}

std::optional<long long> FieldReader::integer(const Json& value, long long min, long long max) {
    if (value.is_null()) return std::nullopt;
    long long number = 0;
    // The unsigned test comes first because is_number_integer() holds for unsigned numbers as
    // well. Comparing before the cast keeps a number beyond long long from turning negative. A
    // float such as 2021.0 matches neither branch and marks the shape wrong.
    if (value.is_number_unsigned()) {
        auto n = value.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(max)) return std::nullopt;
        number = static_cast<long long>(n);
    } else if (value.is_number_integer()) {
        number = value.get<long long>();
    } else {
        markWrong();
        return std::nullopt;
    }
    if (number < min || number > max) return std::nullopt;
    return number;
}

}  // namespace feedbib::enrich
