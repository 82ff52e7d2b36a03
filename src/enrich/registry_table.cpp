#include "registry_table.hpp"

#include "enrich/lookup_route.hpp"
#include "registry_readers.hpp"

namespace feedbib::enrich {

namespace {

std::string listStart(std::string_view base, std::string_view route) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + std::string(route);
}

// The fields of a work that the Crossref reader reads and the list route
// may select (it selects no resource, institution or edition-number).
constexpr std::string_view crossrefSelect =
    "DOI,type,title,subtitle,container-title,short-container-title,author,editor,issued,published-print,"
    "published-online,approved,created,volume,issue,page,article-number,ISSN,ISBN,publisher-location,URL,"
    "publisher,subject,abstract";

// GET /works?filter=doi:A,doi:B&rows=N&select=...
std::string crossrefList(std::string_view base, const std::vector<std::string>& dois, std::string_view mailto,
                         std::string_view) {
    std::string address = listStart(base, "/works?filter=");
    for (std::size_t i = 0; i < dois.size(); ++i) {
        if (i > 0) address += ',';
        address += "doi:" + percentEncoded(dois[i], "/");
    }
    address += "&rows=" + std::to_string(dois.size());
    address += "&select=" + percentEncoded(crossrefSelect, ",");
    if (!mailto.empty()) address += "&mailto=" + percentEncoded(mailto);
    return address;
}

// {"message-type": "work-list", "message": {"items": [work...]}}: each
// work as the one-work answer holds it.
bool crossrefWorks(const Json& answer, std::vector<Json>& works) {
    if (!answer.is_object()) return false;
    auto type = answer.find("message-type");
    if (type != answer.end() && (!type->is_string() || *type != "work-list")) return false;
    auto message = answer.find("message");
    if (message == answer.end() || !message->is_object()) return false;
    auto items = message->find("items");
    if (items == message->end() || !items->is_array()) return false;
    for (const Json& item : *items) works.push_back(Json{{"message-type", "work"}, {"message", item}});
    return true;
}

// The list's select holds no institution nor edition: a report, a thesis
// and a book are asked for whole.
bool crossrefWholeFromList(const WorkRecord& work) {
    return work.kind != record::WorkKind::report && work.kind != record::WorkKind::thesis &&
           work.kind != record::WorkKind::book;
}

// GET /dois?ids=A,B&page[size]=N
std::string dataciteList(std::string_view base, const std::vector<std::string>& dois, std::string_view mailto,
                         std::string_view) {
    std::string address = listStart(base, "/dois?ids=");
    for (std::size_t i = 0; i < dois.size(); ++i) {
        if (i > 0) address += ',';
        address += percentEncoded(dois[i], "/");
    }
    address += "&page%5Bsize%5D=" + std::to_string(dois.size());
    if (!mailto.empty()) address += "&mailto=" + percentEncoded(mailto);
    return address;
}

// {"data": [work...]}: each work as {"data": work}.
bool dataciteWorks(const Json& answer, std::vector<Json>& works) {
    if (!answer.is_object()) return false;
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_array()) return false;
    for (const Json& item : *data) works.push_back(Json{{"data", item}});
    return true;
}

bool wholeAlways(const WorkRecord&) { return true; }

// GET /esummary.fcgi?db=pubmed&id=A,B&retmode=json&tool=feedbib&email=...
// &api_key=..., as NCBI asks tools to name themselves.
std::string pubmedList(std::string_view base, const std::vector<std::string>& pmids, std::string_view mailto,
                       std::string_view key) {
    std::string address = listStart(base, "/esummary.fcgi?db=pubmed&id=");
    for (std::size_t i = 0; i < pmids.size(); ++i) {
        if (i > 0) address += ',';
        address += percentEncoded(pmids[i]);
    }
    address += "&retmode=json&tool=feedbib";
    if (!mailto.empty()) address += "&email=" + percentEncoded(mailto);
    if (!key.empty()) address += "&api_key=" + percentEncoded(key);
    return address;
}

// {"result": {"uids": [A, B], A: {...}, B: {...}}}: each summary as
// {"result": {"uids": [A], A: {...}}}; one that is an error is left out.
bool pubmedWorks(const Json& answer, std::vector<Json>& works) {
    if (!answer.is_object()) return false;
    auto result = answer.find("result");
    if (result == answer.end() || !result->is_object()) return false;
    auto uids = result->find("uids");
    if (uids == result->end() || !uids->is_array()) return false;
    for (const Json& uid : *uids) {
        if (!uid.is_string()) continue;
        auto summary = result->find(uid.get_ref<const std::string&>());
        if (summary == result->end() || !summary->is_object() || summary->contains("error")) continue;
        works.push_back(Json{{"result", Json{{"uids", Json::array({uid})}, {uid.get_ref<const std::string&>(), *summary}}}});
    }
    return true;
}

constexpr std::string_view dataciteOwn[] = {
    "10.48550",  // arXiv
    "10.5281",   // Zenodo
};

// In the order of the enum.
constexpr RegistryRow rows[] = {
    {Registry::crossref, "crossref", "https://api.crossref.org", "application/json", "/works/", {}, readCrossrefWork, 50,
     crossrefList, crossrefWorks, crossrefWholeFromList, false, 0, 0},
    {Registry::datacite, "datacite", "https://api.datacite.org", "application/vnd.api+json", "/dois/", dataciteOwn,
     readDataCiteWork, 50, dataciteList, dataciteWorks, wholeAlways, false, 0, 0},
    // NCBI's E-utilities: 3 requests a second, 10 with an API key.
    {Registry::pubmed, "pubmed", "https://eutils.ncbi.nlm.nih.gov/entrez/eutils", "application/json", "", {},
     readPubmedSummary, 200, pubmedList, pubmedWorks, wholeAlways, true, 3, 10},
};

}  // namespace

std::span<const RegistryRow> registryRows() { return rows; }

const RegistryRow& registryRow(Registry registry) { return rows[static_cast<std::size_t>(registry)]; }

}  // namespace feedbib::enrich
