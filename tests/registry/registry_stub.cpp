// The stand-in DOI registries of the test kit (registry_server.hpp) as a
// program, for scripts: the toolchain check of enriched entries and the
// enrichment benchmark. Serves the records of a folder (each file one
// registry answer, Crossref's or DataCite's, told by its shape and named
// by the DOI inside it), or makes up a record for any DOI (a DataCite
// dataset for the prefixes given with --datacite-prefixes, a Crossref
// article for any other), on 127.0.0.1, until SIGINT or SIGTERM; then
// prints what it was asked.
//
// Usage: feedbib_registry_stub --port-file FILE [--records DIR]
//            [--make-records [--datacite-prefixes P,Q,...]] [--delay-ms N] [--rate-limit N]
// The APIs are http://127.0.0.1:PORT/crossref and .../datacite.
#include "registry_server.hpp"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

using Registry = RegistryServer::Registry;

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "feedbib_registry_stub: " << why << "\n"
              << "usage: feedbib_registry_stub --port-file FILE [--records DIR] [--make-records] [--delay-ms N] "
                 "[--rate-limit N] [--datacite-prefixes P,Q,...]\n";
    std::exit(2);
}

// A Crossref answer made up from the DOI alone, the same for the same DOI:
// a journal article with authors, an issue, pages, dates and a reference
// list, about the size of a real answer.
std::string madeUpRecord(const std::string& doi) {
    std::size_t seed = std::hash<std::string>{}(doi);
    auto next = [&seed](std::size_t below) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % below;
    };
    static const char* const families[] = {"Okafor", "Lindqvist", "Marchetti", "M\xC3\xBCller", "Chen", "Nakamura",
                                           "Garc\xC3\xAD" "a", "Kowalski", "O'Brien", "Dubois"};
    static const char* const givens[] = {"Ana", "Tomasz", "Mei", "Oliver", "Julian", "Priya", "Kwame", "Ingrid"};
    nlohmann::json message;
    message["DOI"] = doi;
    message["type"] = "journal-article";
    message["publisher"] = "Example Publishing Group";
    message["container-title"] = {"Example Science Letters"};
    message["short-container-title"] = {"Ex. Sci. Lett."};
    message["title"] = {"A made-up work"};
    nlohmann::json authors = nlohmann::json::array();
    for (std::size_t i = 0, n = 1 + next(6); i < n; ++i)
        authors.push_back({{"given", givens[next(8)]}, {"family", families[next(10)]}, {"sequence", i == 0 ? "first" : "additional"},
                           {"affiliation", {{{"name", "Department of Examples, Example University"}}}}});
    message["author"] = authors;
    const int year = 2020 + static_cast<int>(next(5));
    message["published-print"] = {{"date-parts", {{year, 1 + next(12), 1 + next(28)}}}};
    message["published-online"] = {{"date-parts", {{year, 1 + next(12)}}}};
    message["issued"] = {{"date-parts", {{year}}}};
    message["volume"] = std::to_string(10 + next(90));
    message["issue"] = std::to_string(1 + next(12));
    const std::size_t first = 1 + next(900);
    message["page"] = std::to_string(first) + "-" + std::to_string(first + 5 + next(20));
    message["ISSN"] = {"1234-5678", "2345-6789"};
    message["URL"] = "https://doi.org/" + doi;
    nlohmann::json references = nlohmann::json::array();
    for (std::size_t i = 0; i < 40; ++i)
        references.push_back({{"key", "ref" + std::to_string(i)},
                              {"unstructured", "An earlier work on the same question, in a journal of its field, with its "
                                               "volume and pages."},
                              {"DOI", "10.5555/earlier." + std::to_string(next(100000))}});
    message["reference"] = references;
    message["reference-count"] = 40;
    nlohmann::json answer = {{"status", "ok"}, {"message-type", "work"}, {"message-version", "1.0.0"}, {"message", message}};
    return answer.dump();
}

// A DataCite answer made up from the DOI alone: a dataset with creators,
// a repository and dates.
std::string madeUpDataset(const std::string& doi) {
    nlohmann::json attributes = {
        {"doi", doi},
        {"types", {{"resourceTypeGeneral", "Dataset"}, {"bibtex", "misc"}, {"citeproc", "dataset"}, {"ris", "DATA"}}},
        {"creators", {{{"name", "Okafor, Ana"}, {"nameType", "Personal"}, {"givenName", "Ana"}, {"familyName", "Okafor"}}}},
        {"titles", {{{"title", "A made-up dataset"}}}},
        {"publisher", "Example Data Repository"},
        {"publicationYear", 2023},
        {"dates", {{{"date", "2023-05-04"}, {"dateType", "Issued"}}}},
        {"url", "https://data.example.org/" + doi},
    };
    nlohmann::json answer = {{"data", {{"id", doi}, {"type", "dois"}, {"attributes", attributes}}}};
    return answer.dump();
}

}  // namespace

int main(int argc, char** argv) {
    std::string portFile, records;
    bool makeRecords = false;
    std::set<std::string> dataciteMade;
    int delayMs = 0, rateLimit = 0;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(word + " needs a value");
            return argv[++i];
        };
        if (word == "--port-file") portFile = value();
        else if (word == "--records") records = value();
        else if (word == "--make-records") makeRecords = true;
        else if (word == "--datacite-prefixes") {
            std::stringstream list(value());
            for (std::string prefix; std::getline(list, prefix, ',');) dataciteMade.insert(prefix);
        }
        else if (word == "--delay-ms") delayMs = std::atoi(value().c_str());
        else if (word == "--rate-limit") rateLimit = std::atoi(value().c_str());
        else usage("unknown word " + word);
    }
    if (portFile.empty()) usage("--port-file is needed");

    // The signals that end the run are taken by this thread alone, before
    // the server's threads start.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    RegistryServer registry;
    std::set<std::pair<Registry, std::string>> served;
    if (!records.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(records)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json answer = nlohmann::json::parse(text.str(), nullptr, false);
            if (answer.is_discarded()) usage(entry.path().string() + " is not JSON");
            if (answer.contains("message") && answer["message"].contains("DOI")) {
                std::string doi = answer["message"]["DOI"];
                registry.record(Registry::crossref, doi, text.str());
                served.insert({Registry::crossref, doi});
            } else if (answer.contains("data") && answer["data"].contains("attributes") &&
                       answer["data"]["attributes"].contains("doi")) {
                std::string doi = answer["data"]["attributes"]["doi"];
                registry.record(Registry::datacite, doi, text.str());
                served.insert({Registry::datacite, doi});
            } else {
                usage(entry.path().string() + " is neither a Crossref nor a DataCite answer");
            }
        }
    }
    if (makeRecords)
        registry.fallback([dataciteMade](Registry which, const std::string& doi) -> std::optional<RegistryServer::Answer> {
            const bool datacite = dataciteMade.count(doi.substr(0, doi.find('/'))) > 0;
            if (datacite != (which == Registry::datacite)) return std::nullopt;
            return RegistryServer::Answer{200, datacite ? madeUpDataset(doi) : madeUpRecord(doi), {}, 0};
        });
    if (delayMs > 0) registry.delayEveryAnswer(delayMs);
    if (rateLimit > 0) registry.enforceRateLimit(rateLimit);
    {
        const std::string base = registry.server.url("");
        std::ofstream(portFile + ".tmp") << base.substr(base.rfind(':') + 1) << "\n";
        std::filesystem::rename(portFile + ".tmp", portFile);
    }

    int signal = 0;
    sigwait(&stop, &signal);
    std::size_t recordsAsked = 0;
    for (const auto& [which, doi] : served) recordsAsked += registry.count(which, doi) > 0;
    std::printf("requests %zu\nbreaches %zu\nrecords asked for %zu of %zu\n", registry.count(), registry.breaches(),
                recordsAsked, served.size());
    return 0;
}
