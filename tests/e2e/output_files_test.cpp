// Citation mode's files, end to end: -o FILE written whole in place of the
// old file, --update FILE grown in its own format and left untouched when
// nothing is new, the format of a new file taken from its name, --known files of every format, and a file that stays as
// it was whatever stops the run: a full disk, a file size limit, a signal.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class OutputFiles : public FeedTest {
protected:
    // The files of the test's folder whose names start with a dot: the
    // temporary files of a replacement, but not the lock files that
    // --update leaves beside its file (".refs.bib.feedbib-lock").
    std::vector<std::string> hiddenFiles(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.' && !name.ends_with(".feedbib-lock")) names.push_back(entry.path().string());
        }
        return names;
    }
};

// An RSS 2.0 item of Jane Doe's, with a DOI in its guid.
std::string item(const std::string& title, const std::string& doi, int day = 5) {
    return "<item><title>" + title + "</title><link>https://journal.example.org/" + doi + "</link><guid>https://doi.org/" +
           doi + "</guid><author>jdoe@example.org (Jane Doe)</author><pubDate>Tue, 0" + std::to_string(day) +
           " Mar 2024 06:00:00 GMT</pubDate></item>";
}

const std::string sleep = item("Sleep and memory", "10.5555/ex.1");
const std::string dreams = item("Dreams of the night", "10.5555/ex.2", 6);
const std::string winter = item("Sleep in winter", "10.5555/ex.3", 7);

std::string mode(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%o", status.st_mode & 07777);
    return text;
}

// The file's modification time, pushed a day back first, so that a run
// that touches it shows.
std::int64_t agedModificationTime(const std::string& path) {
    auto then = fs::last_write_time(path) - std::chrono::hours(24);
    fs::last_write_time(path, then);
    return then.time_since_epoch().count();
}

std::int64_t modificationTime(const std::string& path) { return fs::last_write_time(path).time_since_epoch().count(); }

TEST_F(OutputFiles, OutputGoesToTheFileWholeInPlaceOfTheOldOne) {
    const std::string feed = put("feed.xml", rss(sleep + dreams));
    const std::string expected = runFeedbib({"--cite", feed}).out;
    ASSERT_NE(expected, "");
    const std::string refs = put("refs.bib", "an old file\n");
    ::chmod(refs.c_str(), 0604);
    RunResult r = runFeedbib({"--cite", "-o", refs, feed});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(refs), expected);
    EXPECT_EQ(mode(refs), "604");
    EXPECT_TRUE(hiddenFiles(dir).empty());

    // Through a symbolic link, which stays one; a new file takes the
    // umask's bits, as a shell's redirection gives them.
    fs::create_directory(dir + "/kept");
    const std::string real = put("kept/real.json", "[]\n");
    fs::create_symlink("kept/real.json", dir + "/link.json");
    RunResult linked = runFeedbib({"--cite", "--format", "csl-json", "--output=" + dir + "/link.json", feed});
    EXPECT_EQ(linked.status, 0);
    EXPECT_TRUE(fs::is_symlink(dir + "/link.json"));
    EXPECT_EQ(nlohmann::json::parse(readFile(real)).size(), 2u);
    RunResult fresh = runFeedbib({"--cite", "--format", "ris", "-o", dir + "/new.ris", feed});
    EXPECT_EQ(fresh.status, 0);
    mode_t mask = ::umask(0);
    ::umask(mask);
    char expectedMode[8];
    std::snprintf(expectedMode, sizeof expectedMode, "%o", 0666 & ~mask);
    EXPECT_EQ(mode(dir + "/new.ris"), expectedMode);

    // A feed that fails does not keep the file from being written (in the
    // format of its name); a usage error leaves it as it was.
    const std::string json = put("refs.json", "an old file\n");
    RunResult failed = runFeedbib({"--cite", "-o", json, dir + "/missing.xml"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(readFile(json), "[\n]\n");
    RunResult usage = runFeedbib({"--cite", "-o", json, "--bogus", feed});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(readFile(json), "[\n]\n");
}

TEST_F(OutputFiles, UpdateGrowsTheFileInItsOwnFormatAndOnlyWithWhatIsNew) {
    const std::string first = put("first.xml", rss(sleep));
    const std::string more = put("more.xml", rss(sleep + dreams + winter));
    for (const std::string format : {"bibtex", "biblatex", "csl-json", "ris"}) {
        const std::string refs = dir + "/refs." + format;
        // A file that does not exist is made in the format asked for.
        RunResult made = runFeedbib({"--cite", "--format", format, "--update", refs, first});
        ASSERT_EQ(made.status, 0) << format << made.err;
        EXPECT_EQ(made.out, "") << format;
        const std::string old = readFile(refs);
        EXPECT_EQ(old, runFeedbib({"--cite", "--format", format, first}).out) << format;

        // The next run, without --format, grows it in its own format: the
        // old bytes stay, the new entries follow, and the keys of the file
        // are taken (a second "Sleep" title takes the next key).
        RunResult grown = runFeedbib({"--cite", "--update", refs, more});
        ASSERT_EQ(grown.status, 0) << format << grown.err;
        const std::string now = readFile(refs);
        if (format == "csl-json") {
            // The array grows before its closing bracket.
            const std::string kept = old.substr(0, old.rfind('}') + 1);
            EXPECT_EQ(now.substr(0, kept.size()), kept);
            EXPECT_EQ(now.substr(now.size() - 3), "\n]\n");
            nlohmann::json items = nlohmann::json::parse(now);
            ASSERT_EQ(items.size(), 3u);
            EXPECT_EQ(items[1]["id"], "doe2024dreams");
            EXPECT_EQ(items[2]["id"], "doe2024sleepa");
        } else {
            EXPECT_EQ(now.substr(0, old.size()), old) << format;
            const std::string added = now.substr(old.size());
            EXPECT_NE(added.find("doe2024dreams"), std::string::npos) << format << added;
            EXPECT_NE(added.find("doe2024sleepa"), std::string::npos) << format << added;
            EXPECT_EQ(added.find("10.5555/ex.1"), std::string::npos) << format << added;
            if (format == "ris") EXPECT_EQ(added.rfind("TY  - GEN\r\n", 0), 0u) << added;
            if (format == "biblatex") EXPECT_NE(added.find("  date = {2024-03-06},\n"), std::string::npos) << added;
            if (format == "bibtex") EXPECT_NE(added.find("  month = mar,\n"), std::string::npos) << added;
        }

        // A run that adds nothing leaves the file untouched, to its time.
        const std::int64_t before = agedModificationTime(refs);
        RunResult again = runFeedbib({"--cite", "--update", refs, more, first});
        EXPECT_EQ(again.status, 0) << format;
        EXPECT_EQ(again.out, "") << format;
        EXPECT_EQ(readFile(refs), now) << format;
        EXPECT_EQ(modificationTime(refs), before) << format;
        EXPECT_TRUE(hiddenFiles(dir).empty()) << format;
    }
}

TEST_F(OutputFiles, TheFormatFollowsTheFile) {
    const std::string feed = put("feed.xml", rss(sleep + dreams));
    const std::string bibtex = runFeedbib({"--cite", feed}).out;
    const std::string biblatex = runFeedbib({"--cite", "--format", "biblatex", feed}).out;
    const std::string cslJson = runFeedbib({"--cite", "--format", "csl-json", feed}).out;
    const std::string ris = runFeedbib({"--cite", "--format", "ris", feed}).out;
    struct Case {
        std::vector<std::string> options;  // the file is FILE
        std::string name;
        std::string old;  // what the file holds before; "-" when it does not exist
        const std::string& written;
    };
    const std::string bibEntry = "@misc{mine, title = {Mine}}\n";
    const Case cases[] = {
        // A new file takes the format of its extension.
        {{"--update"}, "new.json", "-", cslJson},
        {{"-o"}, "new.json", "-", cslJson},
        {{"-o"}, "new.ris", "-", ris},
        {{"--update"}, "new.RIS", "-", ris},
        {{"-o"}, "new.bib", "-", bibtex},
        {{"-o"}, "new.txt", "-", bibtex},
        {{"--update"}, "blank.json", " \n", cslJson},
        // biblatex's files are .bib files too: asked for by --format.
        {{"--format", "biblatex", "-o"}, "new.bib", "-", biblatex},
        {{"--format", "ris", "-o"}, "new.txt", "-", ris},
        // An -o file is written anew, in the format of its name.
        {{"-o"}, "old.json", bibEntry, cslJson},
        // An existing --update file keeps its own format, whatever its name.
        {{"--update"}, "odd.json", bibEntry, bibtex},
        {{"--update"}, "odd.bib", "[]\n", cslJson},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        fs::remove(path);
        if (c.old != "-") writeFile(path, c.old);
        std::vector<std::string> words = {"--cite"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.push_back(path);
        words.push_back(feed);
        RunResult r = runFeedbib(words);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        std::string expected = c.written;
        if (c.options.front() == "--update" && c.old != "-" && c.old != " \n") {
            if (c.old == "[]\n")
                expected = "[\n" + cslJson.substr(2);
            else
                expected = c.old + "\n" + c.written;
        } else if (c.old == " \n") {
            expected = c.old + c.written;
        }
        EXPECT_EQ(readFile(path), expected) << c.name;
        if (c.written == cslJson) EXPECT_EQ(nlohmann::json::parse(readFile(path)).size(), 2u) << c.name;
    }
}

TEST_F(OutputFiles, AFormatThatContradictsTheFileIsAUsageErrorNamingBoth) {
    const std::string feed = put("feed.xml", rss(sleep));
    const std::string json = put("refs.json", "[\n  {\"id\": \"mine\"}\n]\n");
    const std::string bib = put("refs.txt", "@misc{mine, title = {Mine}}\n");
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const Case cases[] = {
        {{"--format", "ris", "--update", json}, json + ": holds CSL JSON; --format ris asks for RIS"},
        {{"--format", "csl-json", "--update", bib}, bib + ": holds BibTeX; --format csl-json asks for CSL JSON"},
        {{"--format", "ris", "-o", json}, json + ": .json names CSL JSON; --format ris asks for RIS"},
        {{"--format", "ris", "-o", dir + "/new.json"}, dir + "/new.json: .json names CSL JSON; --format ris asks for RIS"},
        {{"--format", "bibtex", "--update", dir + "/new.ris"},
         dir + "/new.ris: .ris names RIS; --format bibtex asks for BibTeX"},
        {{"--format", "csl-json", "-o", dir + "/new.bib"},
         dir + "/new.bib: .bib names BibTeX; --format csl-json asks for CSL JSON"},
    };
    const std::string oldJson = readFile(json), oldBib = readFile(bib);
    for (const Case& c : cases) {
        std::vector<std::string> words = {"--cite"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.push_back(feed);
        RunResult r = runFeedbib(words);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "feedbib: " + c.message + "\n");
    }
    // Nothing was written: the old files are as they were, no new one is made.
    EXPECT_EQ(readFile(json), oldJson);
    EXPECT_EQ(readFile(bib), oldBib);
    for (const char* name : {"new.json", "new.ris", "new.bib"}) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    EXPECT_TRUE(hiddenFiles(dir).empty());
}

TEST_F(OutputFiles, UpdateKeepsAFilesOwnLineEnds) {
    const std::string refs = put("refs.ris", "TY  - JOUR\nID  - mine\nDO  - 10.9999/other\nER  - \n");
    RunResult r = runFeedbib({"--cite", "--update", refs, put("feed.xml", rss(sleep))});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string now = readFile(refs);
    EXPECT_EQ(now.rfind("TY  - JOUR\nID  - mine\nDO  - 10.9999/other\nER  - \n\nTY  - GEN\nAU  - Doe, Jane\n", 0), 0u) << now;
    EXPECT_EQ(now.find('\r'), std::string::npos);
}

TEST_F(OutputFiles, KnownFilesOfEveryFormatAreRead) {
    // Each holds the first item, by its DOI written as the format's
    // writers do, and takes its key.
    const std::pair<std::string, std::string> files[] = {
        {"refs.bib", "@article{doe2024sleep,\n  title = {Sleep and memory},\n  doi = {https://doi.org/10.5555/EX.1}\n}\n"},
        {"refs.biblatex.bib", "@online{doe2024sleep,\n  title = {Sleep},\n  date = {2024-03-05},\n  doi = {10.5555/ex.1},\n"
                              "  eprinttype = {arxiv}\n}\n"},
        {"refs.json", "[\n  {\"id\": \"doe2024sleep\", \"type\": \"article-journal\", \"DOI\": \"10.5555/ex.1\"}\n]\n"},
        {"refs.ris", "TY  - JOUR\r\nAU  - Doe, Jane\r\nDO  - 10.5555/ex.1\r\nID  - doe2024sleep\r\nER  - \r\n"},
    };
    const std::string feed = put("feed.xml", rss(sleep + winter));
    for (const auto& [name, text] : files) {
        RunResult r = runFeedbib({"--cite", "--known", put(name, text), feed});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(r.out.find("10.5555/ex.1"), std::string::npos) << name;
        EXPECT_EQ(r.out.rfind("@misc{doe2024sleepa,\n", 0), 0u) << name << r.out;
    }
    // A file that is none of them whole is named with its line.
    const std::pair<std::string, std::string> broken[] = {
        {"cut.ris", "TY  - JOUR\r\nAU  - Doe, Jane\r\nTI  - Sleep and mem"},
        {"cut.json", "[\n  {\"id\": \"doe2024sleep\",\n"},
        // A tail of NULs, which a JSON parser may take for the text's end.
        {"nul.json", std::string("[\n]\n\0\0\0\0", 8)},
    };
    for (const auto& [name, text] : broken) {
        const std::string path = put(name, text);
        RunResult r = runFeedbib({"--cite", "--known", path, feed});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err.rfind("feedbib: " + path + ":", 0), 0u) << r.err;
        // As an --update file it is not touched.
        RunResult update = runFeedbib({"--cite", "--update", path, feed});
        EXPECT_EQ(update.status, 2) << name;
        EXPECT_EQ(update.err, r.err);
        EXPECT_EQ(readFile(path), text);
    }
}

// What a failed writing must leave: the file as it was, no temporary file,
// exit status 1 and a message that says why.
void expectUntouched(const RunResult& r, const std::string& path, const std::string& old, const std::string& why) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "feedbib: " + path + ": cannot write: " + why + "\n");
    EXPECT_TRUE(readFile(path) == old) << "the file changed";
}

TEST_F(OutputFiles, AFileThatCannotBeWrittenWholeStaysAsItWas) {
    // Enough entries that the file outgrows the limit.
    std::string items;
    for (int i = 0; i < 40; ++i) items += item("Entry number " + std::to_string(i), "10.5555/many." + std::to_string(i));
    const std::string feed = put("many.xml", rss(items));
    const std::string old = runFeedbib({"--cite", put("one.xml", rss(sleep))}).out;
    for (const char* option : {"--update", "-o"}) {
        const std::string refs = put("refs.bib", old);
        RunOptions limited;
        limited.fileSizeLimit = static_cast<long>(old.size()) + 2000;
        expectUntouched(runFeedbib({"--cite", option, refs, feed}, limited), refs, old, "File too large");
        EXPECT_TRUE(hiddenFiles(dir).empty()) << option;
    }
    // A folder that is not there: nothing is read.
    RunResult nowhere = runFeedbib({"--cite", "-o", dir + "/none/refs.bib", feed});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "feedbib: " + dir + "/none/refs.bib: cannot write: No such file or directory\n");
}

TEST_F(OutputFiles, AFullDiskLeavesTheFileAsItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string disk = dir + "/disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    std::string items;
    for (int i = 0; i < 60; ++i) items += item("Entry number " + std::to_string(i), "10.5555/full." + std::to_string(i));
    const std::string feed = put("many.xml", rss(items));
    const std::string old = runFeedbib({"--cite", put("one.xml", rss(sleep))}).out;
    // The file, and a filler that leaves little room beside it; its name
    // has no extension, so that any format may be written to it.
    const std::string refs = disk + "/refs";
    writeFile(refs, old);
    writeFile(disk + "/filler", std::string(56 * 1024, 'x'));
    for (const std::string format : {"bibtex", "csl-json"}) {
        RunResult update = runFeedbib({"--cite", "--update", refs, feed});
        expectUntouched(update, refs, old, "No space left on device");
        RunResult output = runFeedbib({"--cite", "--format", format, "-o", refs, feed});
        expectUntouched(output, refs, old, "No space left on device");
        EXPECT_TRUE(hiddenFiles(disk).empty()) << format;
    }
    // The same entries to standard output on a full disk: told, status 1.
    RunOptions full;
    full.stdoutPath = "/dev/full";
    RunResult standard = runFeedbib({"--cite", "--format", "csl-json", feed}, full);
    EXPECT_EQ(standard.status, 1);
    EXPECT_EQ(standard.err, "feedbib: cannot write to standard output: No space left on device\n");
}

TEST_F(OutputFiles, ARunStoppedHalfwayLeavesTheFileAsItWas) {
    const std::string first = put("first.xml", rss(sleep));
    // No core files of the signals that leave one.
    rlimit noCore{0, 0};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    // SIGKILL, and signals whose default action ends the process, some of
    // them with a core file.
    for (int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGVTALRM, SIGRTMIN + 3}) {
        for (const char* option : {"--update", "-o"}) {
            const std::string refs = put("refs.bib", runFeedbib({"--cite", first}).out);
            const std::string old = readFile(refs);
            // The first feed gives new entries at once; the second is held
            // until they stand in the temporary file, then the run is
            // stopped.
            std::atomic<int> pid{0};
            TestServer server;
            server.server.Get("/fast.xml", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(rss(dreams + winter), "application/rss+xml");
            });
            server.server.Get("/slow.xml", [&](const httplib::Request&, httplib::Response& res) {
                for (int waited = 0; waited < 1000; ++waited) {
                    bool written = false;
                    for (const std::string& hidden : hiddenFiles(dir)) written = written || fs::file_size(hidden) > old.size();
                    if (written && pid.load() > 0) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                ::kill(pid.load(), signal);
                res.status = 404;
            });
            server.start();
            RunOptions options;
            options.started = [&pid](int started) { pid.store(started); };
            RunResult r = runFeedbib({"--cite", option, refs, server.url("/fast.xml"), server.url("/slow.xml")}, options);
            EXPECT_EQ(r.status, -signal) << option << " " << signal << ": " << r.err;
            // The run says why it stopped, but for SIGKILL, which it
            // cannot see, and a real-time signal, which it cleans up on
            // without a word.
            const std::string said = signal == SIGKILL || signal >= SIGRTMIN
                                         ? ""
                                         : std::string("feedbib: stopped by SIG") + ::sigabbrev_np(signal) + " (" +
                                               ::sigdescr_np(signal) + ")\n";
            EXPECT_EQ(r.err, said) << option << " " << signal;
            EXPECT_EQ(readFile(refs), old) << option << " " << signal;
            // Only SIGKILL, which no program can see, leaves the temporary
            // file behind.
            std::vector<std::string> left = hiddenFiles(dir);
            EXPECT_EQ(left.size(), signal == SIGKILL ? 1u : 0u) << option << " " << signal;
            for (const std::string& hidden : left) fs::remove(hidden);
        }
    }
}

TEST_F(OutputFiles, AFileChangedDuringTheRunIsNotReplaced) {
    const std::string refs = put("refs.bib", runFeedbib({"--cite", put("first.xml", rss(sleep))}).out);
    const std::string edited = readFile(refs) + "@misc{mine,\n  title = {Added by hand}\n}\n";
    // While the run waits for its second feed, the file is saved again,
    // as an editor saves it.
    TestServer server;
    server.server.Get("/fast.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(rss(dreams), "application/rss+xml");
    });
    server.server.Get("/edited.xml", [&](const httplib::Request&, httplib::Response& res) {
        writeFile(refs + ".saved", edited);
        fs::rename(refs + ".saved", refs);
        res.set_content(rss(winter), "application/rss+xml");
    });
    server.start();
    RunResult r = runFeedbib({"--cite", "-j", "1", "--update", refs, server.url("/fast.xml"), server.url("/edited.xml")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "feedbib: " + refs + ": changed while feedbib ran; it is left as it is (run again to add the new entries)\n");
    EXPECT_TRUE(readFile(refs) == edited);
    EXPECT_TRUE(hiddenFiles(dir).empty());
    // The next run adds the new entries to the edited file.
    RunResult again = runFeedbib({"--cite", "--update", refs, server.url("/fast.xml")});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(refs).rfind(edited, 0), 0u);
    EXPECT_NE(readFile(refs).find("doe2024dreams"), std::string::npos);
}

}  // namespace
