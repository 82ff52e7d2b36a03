// Reading the members of a registry's JSON answer by their expected types,
// and keeping a copy of each member read: the copy is the answer cut down
// to what was read. A member that is missing or null is no value; one of
// another type marks the answer as of the wrong shape, and reading goes on
// so that the caller checks once at the end. Internal to the enrichment
// folder; relies on nlohmann-json.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace feedbib::enrich {

using Json = nlohmann::json;

class FieldReader {
public:
    // Without keeping, nothing is copied: the reading of an answer kept
    // earlier, which needs no copy.
    explicit FieldReader(bool keeping = true) : keeping_(keeping) {}

    // True once a member read held a value of another type than expected.
    bool wrongShape() const { return wrongShape_; }
    void markWrong() { wrongShape_ = true; }

    // in[key] as text, trimmed and its white space collapsed; empty when
    // missing or null. Copied to out[key] when it is a string.
    std::string text(const Json& in, Json& out, const char* key);

    // The first element of the array in[key] whose text is not empty;
    // every element must be a string or null. out[key] is an array of that one
    // element.
    std::string firstText(const Json& in, Json& out, const char* key);

    // The text of `member` in the first element of the array in[key] that
    // is an object whose `typeKey` is `type` (any element when `type` is
    // empty) and whose `member` is not empty; every element must be an
    // object. out[key] is an array of that one element, cut down to what
    // was read of it.
    std::string firstMemberText(const Json& in, Json& out, const char* key, const char* member,
                                const char* typeKey = "", std::string_view type = {});

    // Every element of the array in[key] as text, the empty ones left out,
    // in order; copied to out[key].
    std::vector<std::string> texts(const Json& in, Json& out, const char* key);

    // in[key] when it is an object, else nothing (wrong shape when it is
    // neither missing, null nor an object). out[key] is made an empty
    // object for the caller to fill, and is given back through `kept`.
    const Json* object(const Json& in, Json& out, const char* key, Json*& kept);

    // in[key] when it is an array (see object()); out[key] is made an
    // empty array.
    const Json* array(const Json& in, Json& out, const char* key, Json*& kept);

    // Adds the value to the kept array, or sets kept[key], when keeping.
    void append(Json* kept, Json value) {
        if (keeping_) kept->push_back(std::move(value));
    }
    void put(Json& kept, const char* key, Json value) {
        if (keeping_) kept[key] = std::move(value);
    }

    // A whole number in [min, max]; nothing when the value is null or out
    // of range, wrong shape for any other type or a fraction.
    std::optional<long long> integer(const Json& value, long long min, long long max);

private:
    bool keeping_;
    bool wrongShape_ = false;
    Json unkept_;  // what object() and array() point to when not keeping
};

// The text trimmed, every run of white space (line breaks included) one
// blank.
std::string collapsedText(const std::string& text);

// On success, the parsed answer. On failure, nothing: the text is not JSON,
// or nests deeper than the bound, which keeps the parse and the freeing of
// the tree shallow whatever the input.
std::optional<Json> parseAnswer(std::string_view text);

}  // namespace feedbib::enrich
