// The writers alone, on the citations of a benchmark feed: each format's
// entries for every citation, against the BibTeX writer's. The feed is
// read once, before any timing, into citation records with their keys.
// Usage: feedbib_bench_writers FEED [benchmark options]
//        feedbib_bench_writers FEED --once FORMAT
// With --once, every citation is written once in the format and nothing is
// timed: for an instruction count of writeOnce alone, as
//   valgrind --tool=callgrind --toggle-collect=writeOnce feedbib_bench_writers FEED --once ris
#include "reading/feed_reader.hpp"
#include "record/citation_keys.hpp"
#include "formats/format_table.hpp"
#include "xml/xml_document.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace feedbib;

std::vector<std::pair<record::Citation, std::string>> citations;

void writeAll(benchmark::State& state, const formats::Format* format) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto writer = format->makeWriter({});
        std::string out = writer->opening();
        bytes = out.size();
        for (const auto& [citation, key] : citations) {
            std::string entry = writer->entry(citation, key);
            bytes += entry.size();
            benchmark::DoNotOptimize(entry.data());
        }
        bytes += writer->closing().size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * citations.size()));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Every citation written once; the bytes written.
[[gnu::noinline]] std::size_t writeOnce(const formats::Format& format) {
    auto writer = format.makeWriter({});
    std::size_t bytes = writer->opening().size();
    for (const auto& [citation, key] : citations) bytes += writer->entry(citation, key).size();
    return bytes + writer->closing().size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FEED [benchmark options]\n", argv[0]);
        return 2;
    }
    Result<io::ByteSource> source = io::ByteSource::fromFile(argv[1]);
    if (!source) {
        std::fprintf(stderr, "%s\n", source.message().c_str());
        return 1;
    }
    Result<std::unique_ptr<xml::XmlDocument>> document = xml::XmlDocument::open(std::move(*source), argv[1]);
    if (!document) {
        std::fprintf(stderr, "%s\n", document.message().c_str());
        return 1;
    }
    record::CitationKeys keys;
    Status read = reading::readCitations(**document, [&keys](record::Citation citation) {
        std::string key = keys.assign(citation);
        citations.emplace_back(std::move(citation), std::move(key));
    });
    if (!read) {
        std::fprintf(stderr, "%s\n", read.message().c_str());
        return 1;
    }
    if (argc == 4 && std::string(argv[2]) == "--once") {
        const formats::Format* format = formats::formatNamed(argv[3]);
        if (!format) {
            std::fprintf(stderr, "unknown format %s\n", argv[3]);
            return 2;
        }
        std::printf("%zu citations, %zu bytes\n", citations.size(), writeOnce(*format));
        return 0;
    }
    for (const formats::Format* format : formats::formatTable())
        benchmark::RegisterBenchmark(std::string(format->name).c_str(), writeAll, format)->Unit(benchmark::kMillisecond);
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
