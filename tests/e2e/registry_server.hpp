// A stand-in for the two DOI registries on 127.0.0.1, speaking their REST
// APIs' shapes: Crossref's GET /works/DOI and its list route GET
// /works?filter=doi:A,doi:B&rows=N&select=... under crossrefApi(), and
// DataCite's GET /dois/DOI and GET /dois?ids=A,B under dataciteApi(). A
// list answer holds the works of the DOIs asked that have a 200 answer
// (Crossref's cut down to the fields selected), in the order asked, but
// for those dropped from the list; a DOI's answer that is a failure (a
// status other than 200 and 404, a delay, headers of its own, a body that
// is not JSON) is the list's answer as a whole, as a registry fails the
// request. Tests give it the answer
// for each DOI (a record they write in the registries' documented shape,
// or a status, headers, a delay, a run of answers for retries); any other
// DOI is unknown (404, in each registry's own words), unless a fallback
// makes up its answer. It may also hold every answer for a delay and
// enforce a rate limit, as the registries do: an answer past the limit in
// the last second is a 429, counted as a breach. It counts and keeps what
// it was asked.
#pragma once

#include "http_server.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class RegistryServer {
public:
    enum class Registry { crossref, datacite, pubmed };

    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs = 0;
    };

    struct Request {
        Registry registry;
        std::string doi;     // decoded from the path; empty for a list
        std::string target;  // the path and query as sent
        std::vector<std::string> dois;  // asked for: the one, or the list's
        std::string userAgent;
        std::string accept;
    };

    RegistryServer() {
        server.server.new_task_queue = [] { return new httplib::ThreadPool(12); };
        server.server.Get(R"(/crossref/works/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            serve(Registry::crossref, request, response);
        });
        server.server.Get(R"(/datacite/dois/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
            serve(Registry::datacite, request, response);
        });
        server.server.Get("/pubmed/esummary.fcgi", [this](const httplib::Request& request, httplib::Response& response) {
            serveSummaries(request, response);
        });
        server.server.Get("/crossref/works", [this](const httplib::Request& request, httplib::Response& response) {
            serveList(Registry::crossref, request, response);
        });
        server.server.Get("/datacite/dois", [this](const httplib::Request& request, httplib::Response& response) {
            serveList(Registry::datacite, request, response);
        });
        server.start();
    }

    std::string crossrefApi() const { return server.url("/crossref"); }
    std::string dataciteApi() const { return server.url("/datacite"); }
    std::string pubmedApi() const { return server.url("/pubmed"); }
    // The command line's words that point feedbib here.
    std::vector<std::string> apiOptions() const {
        return {"--crossref-api", crossrefApi(), "--datacite-api", dataciteApi(), "--pubmed-api", pubmedApi()};
    }

    // The answers for the DOI (letter case ignored), one per request; the
    // last one stays for every later request.
    void answer(Registry registry, const std::string& doi, std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_[{registry, folded(doi)}] = std::move(answers);
    }
    void record(Registry registry, const std::string& doi, const std::string& body) {
        answer(registry, doi, {Answer{200, body, {}, 0}});
    }
    // The list route leaves the DOI out of its answers, as a list may.
    void dropFromList(Registry registry, const std::string& doi) {
        std::lock_guard lock(mutex_);
        dropped_.insert({registry, folded(doi)});
    }
    // Answers the list route with this status and no works (no list route).
    void refuseLists(int status) {
        std::lock_guard lock(mutex_);
        listStatus_ = status;
    }
    // The list requests among the requests.
    std::size_t listCount() const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Request& request : requests_) n += request.doi.empty();
        return n;
    }

    // Headers every answer carries (rate limits).
    void everyAnswer(std::vector<std::pair<std::string, std::string>> headers) {
        std::lock_guard lock(mutex_);
        common_ = std::move(headers);
    }

    // Makes up the answer for a DOI that was given none; nothing: unknown.
    void fallback(std::function<std::optional<Answer>(Registry, const std::string& doi)> make) {
        std::lock_guard lock(mutex_);
        fallback_ = std::move(make);
    }
    // Holds every answer this long before it is sent.
    void delayEveryAnswer(int milliseconds) {
        std::lock_guard lock(mutex_);
        delayMs_ = milliseconds;
    }
    // States a limit of `perSecond` requests a second in every answer, and
    // answers a request past it (more than `perSecond` arrivals at one
    // registry within the last second, less a little for the jitter of
    // arrival) with 429 and Retry-After: 1.
    void enforceRateLimit(int perSecond) {
        std::lock_guard lock(mutex_);
        rateLimit_ = perSecond;
        common_ = {{"X-Rate-Limit-Limit", std::to_string(perSecond)}, {"X-Rate-Limit-Interval", "1s"}};
    }
    // The requests that came past the rate limit.
    std::size_t breaches() const {
        std::lock_guard lock(mutex_);
        return breaches_;
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    std::size_t count(Registry registry, const std::string& doi) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Request& request : requests_)
            for (const std::string& asked : request.dois) n += request.registry == registry && folded(asked) == folded(doi);
        return n;
    }

    TestServer server;

private:
    static std::string folded(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    void serve(Registry registry, const httplib::Request& request, httplib::Response& response) {
        const std::string doi = request.matches[1].str();
        Answer answer;
        bool known = false;
        bool breach = false;
        int delayMs = 0;
        std::vector<std::pair<std::string, std::string>> common;
        std::function<std::optional<Answer>(Registry, const std::string&)> fallback;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({registry, doi, request.target, {doi}, request.get_header_value("User-Agent"),
                                 request.get_header_value("Accept")});
            common = common_;
            delayMs = delayMs_;
            fallback = fallback_;
            breach = arrive(registry);
            auto found = answers_.find({registry, folded(doi)});
            if (found != answers_.end() && !found->second.empty()) {
                known = true;
                answer = found->second.front();
                if (found->second.size() > 1) found->second.erase(found->second.begin());
            }
        }
        if (!known && fallback) {
            if (std::optional<Answer> made = fallback(registry, doi)) {
                known = true;
                answer = std::move(*made);
            }
        }
        if (breach) {
            known = true;
            answer = Answer{429, "", {{"Retry-After", "1"}}, 0};
        }
        if (answer.delayMs + delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs + delayMs));
        for (const auto& [name, value] : common) response.set_header(name, value);
        if (!known) {
            response.status = 404;
            if (registry == Registry::crossref)
                response.set_content("Resource not found.", "text/plain");
            else
                response.set_content(R"({"errors":[{"status":"404","title":"The resource you are looking for doesn't exist."}]})",
                                     "application/vnd.api+json");
            return;
        }
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) response.set_header(name, value);
        if (!answer.body.empty())
            response.set_content(answer.body, registry == Registry::crossref ? "application/json"
                                                                              : "application/vnd.api+json");
    }

    // Whether a request past the rate limit, counted; with the mutex held.
    bool arrive(Registry registry) {
        if (rateLimit_ <= 0) return false;
        const auto now = std::chrono::steady_clock::now();
        std::deque<std::chrono::steady_clock::time_point>& arrivals = arrivals_[registry];
        while (!arrivals.empty() && now - arrivals.front() >= std::chrono::milliseconds(950)) arrivals.pop_front();
        arrivals.push_back(now);
        if (static_cast<int>(arrivals.size()) <= rateLimit_) return false;
        ++breaches_;
        return true;
    }

    static std::vector<std::string> splitAtCommas(const std::string& text) {
        std::vector<std::string> parts;
        std::stringstream in(text);
        for (std::string part; std::getline(in, part, ',');)
            if (!part.empty()) parts.push_back(part);
        return parts;
    }

    // E-utilities' esummary for the ids asked: each PMID given a record
    // (its summary, the object under "result") is in the answer; any
    // other is in "uids" with an error, as NCBI answers for an unknown id.
    void serveSummaries(const httplib::Request& request, httplib::Response& response) {
        const std::vector<std::string> pmids = splitAtCommas(request.get_param_value("id"));
        nlohmann::json result = {{"uids", pmids}};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({Registry::pubmed, "", request.target, pmids, request.get_header_value("User-Agent"),
                                 request.get_header_value("Accept")});
            for (const std::string& pmid : pmids) {
                auto found = answers_.find({Registry::pubmed, pmid});
                nlohmann::json summary;
                if (found != answers_.end() && !found->second.empty())
                    summary = nlohmann::json::parse(found->second.front().body, nullptr, false);
                if (summary.is_object())
                    result[pmid] = summary;
                else
                    result[pmid] = {{"uid", pmid}, {"error", "cannot get document summary"}};
            }
        }
        nlohmann::json answer = {{"header", {{"type", "esummary"}, {"version", "0.3"}}}, {"result", result}};
        response.status = 200;
        response.set_content(answer.dump(), "application/json");
    }

    void serveList(Registry registry, const httplib::Request& request, httplib::Response& response) {
        std::vector<std::string> dois;
        if (registry == Registry::crossref) {
            for (const std::string& filter : splitAtCommas(request.get_param_value("filter")))
                if (filter.rfind("doi:", 0) == 0) dois.push_back(filter.substr(4));
        } else {
            dois = splitAtCommas(request.get_param_value("ids"));
        }
        const std::vector<std::string> select = splitAtCommas(request.get_param_value("select"));
        std::vector<std::string> bodies;
        std::optional<Answer> failure;
        bool breach = false;
        int delayMs = 0;
        int listStatus = 0;
        std::vector<std::pair<std::string, std::string>> common;
        std::function<std::optional<Answer>(Registry, const std::string&)> fallback;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({registry, "", request.target, dois, request.get_header_value("User-Agent"),
                                 request.get_header_value("Accept")});
            breach = arrive(registry);
            delayMs = delayMs_;
            common = common_;
            fallback = fallback_;
            listStatus = listStatus_;
            for (const std::string& doi : dois) {
                if (dropped_.count({registry, folded(doi)}) > 0) continue;
                auto found = answers_.find({registry, folded(doi)});
                if (found != answers_.end() && !found->second.empty()) {
                    Answer& answer = found->second.front();
                    const bool fails = (answer.status != 200 && answer.status != 404) || answer.delayMs > 0 ||
                                       !answer.headers.empty() ||
                                       (answer.status == 200 && nlohmann::json::parse(answer.body, nullptr, false).is_discarded());
                    if (fails && !failure) {
                        failure = answer;
                        if (found->second.size() > 1) found->second.erase(found->second.begin());
                    }
                    if (answer.status == 200) bodies.push_back(answer.body);
                } else {
                    bodies.push_back("?" + doi);  // made up below, outside the lock
                }
            }
        }
        if (delayMs + (failure ? failure->delayMs : 0) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs + (failure ? failure->delayMs : 0)));
        for (const auto& [name, value] : common) response.set_header(name, value);
        if (breach) {
            response.status = 429;
            response.set_header("Retry-After", "1");
            return;
        }
        if (failure && (failure->status != 200 || nlohmann::json::parse(failure->body, nullptr, false).is_discarded())) {
            response.status = failure->status;
            for (const auto& [name, value] : failure->headers) response.set_header(name, value);
            if (!failure->body.empty()) response.set_content(failure->body, "application/json");
            return;
        }
        if (listStatus != 0) {
            response.status = listStatus;
            return;
        }
        nlohmann::json works = nlohmann::json::array();
        for (std::string& body : bodies) {
            if (body.rfind("?", 0) == 0) {
                std::optional<Answer> made = fallback ? fallback(registry, body.substr(1)) : std::nullopt;
                if (!made || made->status != 200) continue;
                body = made->body;
            }
            nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
            if (registry == Registry::crossref) {
                if (!answer.is_object() || !answer.contains("message")) continue;
                nlohmann::json work = answer["message"];
                if (!select.empty()) {
                    nlohmann::json cut = nlohmann::json::object();
                    for (const std::string& field : select)
                        if (work.is_object() && work.contains(field)) cut[field] = work[field];
                    work = cut;
                }
                works.push_back(work);
            } else {
                if (!answer.is_object() || !answer.contains("data")) continue;
                works.push_back(answer["data"]);
            }
        }
        nlohmann::json list;
        if (registry == Registry::crossref)
            list = {{"status", "ok"}, {"message-type", "work-list"}, {"message-version", "1.0.0"},
                    {"message", {{"facets", nlohmann::json::object()}, {"total-results", works.size()}, {"items", works},
                                 {"items-per-page", dois.size()}}}};
        else
            list = {{"data", works}, {"meta", {{"total", works.size()}}}, {"links", nlohmann::json::object()}};
        response.status = 200;
        response.set_content(list.dump(), registry == Registry::crossref ? "application/json" : "application/vnd.api+json");
    }

    mutable std::mutex mutex_;
    std::set<std::pair<Registry, std::string>> dropped_;
    int listStatus_ = 0;
    std::map<std::pair<Registry, std::string>, std::vector<Answer>> answers_;
    std::vector<std::pair<std::string, std::string>> common_;
    std::vector<Request> requests_;
    std::function<std::optional<Answer>(Registry, const std::string&)> fallback_;
    int delayMs_ = 0;
    int rateLimit_ = 0;
    std::size_t breaches_ = 0;
    std::map<Registry, std::deque<std::chrono::steady_clock::time_point>> arrivals_;
};
