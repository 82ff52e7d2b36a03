#include "record/page_urls.hpp"

#include "record/text_scan.hpp"
#include "record/verbatim_text.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace feedbib::record {

namespace {

// An http or https URL cut into the parts the rules compare.
struct UrlParts {
    std::string_view scheme;     // "http" or "https", as written
    std::string_view authority;  // the host and what goes with it
    // Starts with "/"; empty when the authority is followed by nothing, a query or a fragment.
    std::string_view path;
    std::vector<std::string_view> parameters;  // the query cut at "&", empty ones dropped
    std::string_view fragment;                 // with its "#"; empty for none
};

std::optional<UrlParts> urlParts(std::string_view url) {
    UrlParts parts;
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    parts.scheme = url.substr(0, colon);
    if (!text::equalsIgnoringAsciiCase(parts.scheme, "http") && !text::equalsIgnoringAsciiCase(parts.scheme, "https"))
        return std::nullopt;
    std::string_view rest = url.substr(colon + 3);
    // The fragment comes off before the query is looked for, because a "?" after the "#" belongs
    // to the fragment: "/x#s?b=1" has no parameters.
    std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    std::size_t question = rest.find('?');
    std::string_view query;
    if (question != std::string_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    std::size_t slash = rest.find('/');
    parts.authority = rest.substr(0, slash);
    if (parts.authority.empty()) return std::nullopt;
    if (slash != std::string_view::npos) parts.path = rest.substr(slash);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view parameter = query.substr(0, amp);
        if (!parameter.empty()) parts.parameters.push_back(parameter);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return parts;
}

// A parameter that says where a reader came from, or marks a feed's link,
// and only that: its name, and where it is one only with a value, on a
// host, or beside a partner, those too.
struct TrackingParameter {
    std::string_view name;
    std::string_view value = {};    // empty: any value
    std::string_view host = {};     // empty: any host; else the host or a host under it
    std::string_view partner = {};  // empty: alone; else a parameter that stands beside it
};

constexpr TrackingParameter trackingParameters[] = {
    {"dgcid"},
    {"fbclid"},
    {"gclid"},
    {"mc_cid"},
    {"mc_eid"},
    {"af", "R"},
    {"rss", "1"},
    {"rss", "yes"},
    // Atypon's feed links: "?ai=2b4&mi=ehikzz".
    {"ai", {}, {}, "mi"},
    {"mi", {}, {}, "ai"},
    // PubMed's feed links: "&fc=20240305000000&ff=20240305120000&v=2.18.0".
    {"fc", {}, "pubmed.ncbi.nlm.nih.gov"},
    {"ff", {}, "pubmed.ncbi.nlm.nih.gov"},
    {"v", {}, "pubmed.ncbi.nlm.nih.gov"},
};

std::string_view nameOf(std::string_view parameter) { return parameter.substr(0, parameter.find('=')); }

bool isOnHost(std::string_view authority, std::string_view host) {
    authority = authority.substr(0, authority.find(':'));
    if (text::equalsIgnoringAsciiCase(authority, host)) return true;
    return authority.size() > host.size() && authority[authority.size() - host.size() - 1] == '.' &&
           text::equalsIgnoringAsciiCase(authority.substr(authority.size() - host.size()), host);
}

bool isTracking(std::string_view parameter, const UrlParts& url) {
    std::string_view name = nameOf(parameter);
    if (startsWithIgnoringCase(name, "utm_")) return true;
    std::size_t equals = parameter.find('=');
    std::string_view value = equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
    for (const TrackingParameter& tracking : trackingParameters) {
        if (name != tracking.name) continue;
        if (!tracking.value.empty() && value != tracking.value) continue;
        if (!tracking.host.empty() && !isOnHost(url.authority, tracking.host)) continue;
        if (!tracking.partner.empty() &&
            std::none_of(url.parameters.begin(), url.parameters.end(),
                         [&](std::string_view other) { return nameOf(other) == tracking.partner; }))
            continue;
        return true;
    }
    return false;
}

std::string_view withoutWww(std::string_view authority) {
    if (startsWithIgnoringCase(authority, "www.")) authority.remove_prefix(4);
    return authority;
}

bool isPlainHttp(const UrlParts& parts) { return text::equalsIgnoringAsciiCase(parts.scheme, "http"); }

}  // namespace

std::string withoutTracking(std::string_view url) {
    std::optional<UrlParts> parts = urlParts(url);
    if (!parts) return std::string(url);
    std::vector<std::string_view> kept;
    for (std::string_view parameter : parts->parameters)
        if (!isTracking(parameter, *parts)) kept.push_back(parameter);
    if (kept.size() == parts->parameters.size()) return std::string(url);
    std::string out = std::string(parts->scheme) + "://" + std::string(parts->authority) + std::string(parts->path);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += i == 0 ? '?' : '&';
        out += kept[i];
    }
    out += parts->fragment;
    return out;
}

std::string_view pageUrl(std::string_view url, std::string& buffer) {
    std::string_view written = verbatimText(url, buffer);
    // Without a query there are no parameters to drop.
    if (written.find('?') == std::string_view::npos) return written;
    std::string untracked = withoutTracking(written);
    if (untracked.size() == written.size()) return written;
    buffer = std::move(untracked);
    return buffer;
}

std::string_view comparableUrl(std::string_view url, std::string& buffer) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon, 3) != "://") return url;
    std::string_view scheme = url.substr(0, colon);
    const bool secure = text::equalsIgnoringAsciiCase(scheme, "https");
    if (!secure && !text::equalsIgnoringAsciiCase(scheme, "http")) return url;
    // The host, up to the path, the query or the fragment.
    const std::size_t hostAt = colon + 3;
    std::size_t hostEnd = hostAt;
    bool lowerHost = true;
    for (; hostEnd < url.size(); ++hostEnd) {
        const char c = url[hostEnd];
        if (c == '/' || c == '?' || c == '#') break;
        if (c >= 'A' && c <= 'Z') lowerHost = false;
    }
    std::string_view host = url.substr(hostAt, hostEnd - hostAt);
    std::string_view after = url.substr(hostEnd);
    const bool www = startsWithIgnoringCase(host, "www.");
    if (www) host.remove_prefix(4);
    // A last "/" of the path, when no query or fragment follows it.
    if (!after.empty() && after.back() == '/') {
        bool plainPath = true;
        for (char c : after)
            if (c == '?' || c == '#') {
                plainPath = false;
                break;
            }
        if (plainPath) after.remove_suffix(1);
    }
    // The common case needs no copy: the form is the URL, or the URL
    // without its last "/".
    if (scheme == "https" && lowerHost && !www) return url.substr(0, hostEnd + after.size());
    buffer.reserve(8 + host.size() + after.size());
    buffer.assign("https://");
    for (char c : host) buffer += text::asciiLower(c);
    buffer.append(after);
    return buffer;
}

std::string pageUrl(std::string_view url) {
    std::string buffer;
    return std::string(pageUrl(url, buffer));
}

// Fragments take no part in the comparison.
bool isCleanerPermalink(std::string_view permalink, std::string_view link) {
    std::optional<UrlParts> clean = urlParts(permalink);
    std::optional<UrlParts> tracked = urlParts(link);
    if (!clean || !tracked) return false;
    if (!text::equalsIgnoringAsciiCase(withoutWww(clean->authority), withoutWww(tracked->authority))) return false;
    // An empty path and "/" name the same page.
    std::string_view cleanPath = clean->path.empty() ? "/" : clean->path;
    std::string_view trackedPath = tracked->path.empty() ? "/" : tracked->path;
    if (cleanPath != trackedPath) return false;
    if (isPlainHttp(*clean) && !isPlainHttp(*tracked)) return false;
    // Equal counts fail, so a permalink identical to the link is not cleaner.
    if (clean->parameters.size() >= tracked->parameters.size()) return false;
    // Name and value must both match, in any order: for a link with "?af=R&id=7", "?id=7" passes
    // and "?id=8" does not.
    for (std::string_view parameter : clean->parameters)
        if (std::find(tracked->parameters.begin(), tracked->parameters.end(), parameter) == tracked->parameters.end())
            return false;
    return true;
}

}  // namespace feedbib::record
