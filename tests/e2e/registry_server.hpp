// A stand-in for the two DOI registries on 127.0.0.1, speaking their REST
// APIs' shapes: Crossref's GET /works/DOI under crossrefApi() and
// DataCite's GET /dois/DOI under dataciteApi(). Tests give it the answer
// for each DOI (a record they write in the registries' documented shape,
// or a status, headers, a delay, a run of answers for retries); any other
// DOI is unknown (404, in each registry's own words), unless a fallback
// makes up its answer. It may also hold every answer for a delay and
// enforce a rate limit, as the registries do: an answer past the limit in
// the last second is a 429, counted as a breach. It counts and keeps what
// it was asked.
#pragma once

#include "http_server.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class RegistryServer {
public:
    enum class Registry { crossref, datacite };

    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int delayMs = 0;
    };

    struct Request {
        Registry registry;
        std::string doi;     // decoded from the path
        std::string target;  // the path and query as sent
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
        server.start();
    }

    std::string crossrefApi() const { return server.url("/crossref"); }
    std::string dataciteApi() const { return server.url("/datacite"); }
    // The command line's words that point feedbib here.
    std::vector<std::string> apiOptions() const {
        return {"--crossref-api", crossrefApi(), "--datacite-api", dataciteApi()};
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
        for (const Request& request : requests_) n += request.registry == registry && folded(request.doi) == folded(doi);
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
            const auto now = std::chrono::steady_clock::now();
            requests_.push_back({registry, doi, request.target, request.get_header_value("User-Agent"),
                                 request.get_header_value("Accept")});
            common = common_;
            delayMs = delayMs_;
            fallback = fallback_;
            if (rateLimit_ > 0) {
                std::deque<std::chrono::steady_clock::time_point>& arrivals = arrivals_[registry];
                while (!arrivals.empty() && now - arrivals.front() >= std::chrono::milliseconds(950)) arrivals.pop_front();
                arrivals.push_back(now);
                if (static_cast<int>(arrivals.size()) > rateLimit_) {
                    breach = true;
                    ++breaches_;
                }
            }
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

    mutable std::mutex mutex_;
    std::map<std::pair<Registry, std::string>, std::vector<Answer>> answers_;
    std::vector<std::pair<std::string, std::string>> common_;
    std::vector<Request> requests_;
    std::function<std::optional<Answer>(Registry, const std::string&)> fallback_;
    int delayMs_ = 0;
    int rateLimit_ = 0;
    std::size_t breaches_ = 0;
    std::map<Registry, std::deque<std::chrono::steady_clock::time_point>> arrivals_;
};
