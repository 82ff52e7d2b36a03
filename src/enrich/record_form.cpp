/*
 * Turns a WorkRecord into a compact string of bytes and back, and names the program build that
 * does so. One list of fields, eachField, drives both FormWriter and FormReader, whose overloads
 * pick the encoding by the field's type. The bytes carry no field names, type marks or version, so
 * the order of the visits and the encodings are the format itself, and a change to either makes
 * earlier bytes fail or read wrongly. formWriter gives the running program's build ID, by which
 * bytes of another build can be told apart.
 */
#include "enrich/record_form.hpp"

#include <link.h>

#include <cstdint>
#include <cstring>
#include <elf.h>

namespace feedbib::enrich {

namespace {

// Every field of a record, for the writer and the reader alike. The
// bindings name each member: a member added to WorkRecord or Person no
// longer compiles here until it has its place in the form.
template <typename Record, typename Visit>
void eachField(Record& record, Visit&& visit) {
    // The bindings go by position, not by name: swapping volume and number in WorkRecord still
    // compiles, but bytes written before would then be read into the wrong fields.
    auto& [authors, kind, container, year, month, day, volume, number, firstPage, lastPage, issn, doi, url, publisher,
           keywords, title, abstract, editors, series, institution, address, isbn, edition, pmid, pmcid, citable] =
        record;
    visit(authors), visit(kind), visit(container), visit(year), visit(month), visit(day), visit(volume);
    visit(number), visit(firstPage), visit(lastPage), visit(issn), visit(doi), visit(url), visit(publisher);
    visit(keywords), visit(title), visit(abstract), visit(editors), visit(series), visit(institution);
    visit(address), visit(isbn), visit(edition), visit(pmid), visit(pmcid), visit(citable);
}

// The type is deduced, so the writer visits a const Person and the reader one it can fill.
template <typename Person, typename Visit>
void eachPart(Person& person, Visit&& visit) {
    auto& [family, given, suffix, isGroup] = person;
    visit(family), visit(given), visit(suffix), visit(isGroup);
}

// The greatest kind the reader accepts. A kind with a value above `other` would be written but
// refused on reading, so this must move with the enumeration.
constexpr auto lastKind = static_cast<unsigned char>(record::WorkKind::other);

class FormWriter {
public:
    std::string bytes;

    void operator()(const std::string& text) {
        count(text.size());
        bytes += text;
    }
    // Four bytes, lowest first, whatever the machine's own order: 2021 is 0x7E5 and is written E5
    // 07 00 00.
    void operator()(int number) {
        auto bits = static_cast<std::uint32_t>(number);
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xff);
    }
    void operator()(bool flag) { bytes += flag ? '\1' : '\0'; }
    void operator()(record::WorkKind kind) { bytes += static_cast<char>(static_cast<unsigned char>(kind)); }
    void operator()(const record::Person& person) { eachPart(person, *this); }
    template <typename Element>
    void operator()(const std::vector<Element>& elements) {
        // The count goes before the elements, so an empty list is a single zero byte.
        count(elements.size());
        for (const Element& element : elements) (*this)(element);
    }

private:
    // A length or a count, seven bits a byte, the last byte's high bit
    // clear.
    void count(std::size_t n) {
        // 300 takes two bytes: its low seven bits, 0x2C, with the high bit set give AC, and the
        // remaining 2 gives 02.
        while (n >= 0x80) {
            bytes += static_cast<char>((n & 0x7f) | 0x80);
            n >>= 7;
        }
        bytes += static_cast<char>(n);
    }
};

// Takes the bytes from the front in the order FormWriter laid them down. The first failure empties
// the rest and clears good_ for good, so the fields still to come read from nothing and the caller
// tests once at the end. The bytes are viewed, not copied, and must outlive the reader.
class FormReader {
public:
    explicit FormReader(std::string_view bytes) : rest_(bytes) {}
    bool good() const { return good_; }
    bool atEnd() const { return rest_.empty(); }

    void operator()(std::string& text) {
        std::size_t n = count();
        // A length beyond the bytes left is refused before anything is allocated for it.
        if (n > rest_.size()) return fail();
        text.assign(rest_.data(), n);
        rest_.remove_prefix(n);
    }
    void operator()(int& number) {
        if (rest_.size() < 4) return fail();
        std::uint32_t bits = 0;
        // Through unsigned char, as a negative char would spread its sign over the higher bytes.
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
        rest_.remove_prefix(4);
        number = static_cast<int>(bits);
    }
    void operator()(bool& flag) {
        unsigned char byte = next();
        if (byte > 1) return fail();
        flag = byte == 1;
    }
    void operator()(record::WorkKind& kind) {
        unsigned char byte = next();
        if (byte > lastKind) return fail();
        kind = static_cast<record::WorkKind>(byte);
    }
    void operator()(record::Person& person) { eachPart(person, *this); }
    template <typename Element>
    void operator()(std::vector<Element>& elements) {
        std::size_t n = count();
        // Every element takes a byte at least.
        if (n > rest_.size()) return fail();
        // The test above bounds this allocation by the size of the input, whatever count the bytes
        // claim.
        elements.resize(n);
        for (Element& element : elements) {
            if (!good_) return;
            (*this)(element);
        }
    }

private:
    void fail() {
        good_ = false;
        rest_ = {};
    }
    unsigned char next() {
        if (rest_.empty()) {
            fail();
            // The 0 has its high bit clear, so a count cut short ends its loop here too.
            return 0;
        }
        auto byte = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }
    std::size_t count() {
        std::size_t n = 0;
        for (int shift = 0; good_; shift += 7) {
            // Nine bytes, with shifts 0 to 56, carry 63 bits. A tenth is refused, since going on
            // would soon shift past the width of the number.
            if (shift > 56) {
                fail();
                break;
            }
            unsigned char byte = next();
            n |= static_cast<std::size_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) break;
        }
        return good_ ? n : 0;
    }

    std::string_view rest_;
    bool good_ = true;
};

// The GNU build ID note of the program itself (the first object that the
// dynamic linker lists), in hex.
int findBuildId(dl_phdr_info* info, std::size_t, void* data) {
    auto& id = *static_cast<std::string*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        // A segment's address is relative to where the program was loaded, so the load address is
        // added.
        const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = note + header.p_memsz;
        // A note's name and its content are padded to multiples of four: 5 bytes take up 8.
        auto aligned = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) head;
            std::memcpy(&head, note, sizeof head);
            const char* name = note + sizeof head;
            const char* desc = name + aligned(head.n_namesz);
            const char* next = desc + aligned(head.n_descsz);
            // `next` lies behind the name and the content, so this one test keeps both reads below
            // within the segment.
            if (next > end) break;
            // The name's size of 4 counts the zero that ends "GNU", and memcmp compares it as
            // well.
            if (head.n_type == NT_GNU_BUILD_ID && head.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                head.n_descsz > 0) {
                static const char digits[] = "0123456789abcdef";
                for (std::size_t j = 0; j < head.n_descsz; ++j) {
                    auto byte = static_cast<unsigned char>(desc[j]);
                    id += digits[byte >> 4];
                    id += digits[byte & 15];
                }
                // A value other than zero ends dl_iterate_phdr's walk.
                return 1;
            }
            note = next;
        }
    }
    // Only the program itself: its libraries' IDs say nothing of the
    // readers.
    return 1;
}

}  // namespace

std::string recordForm(const WorkRecord& record) {
    FormWriter writer;
    writer.bytes.reserve(512);
    eachField(record, writer);
    // The move is spelled out because a member of a local object is not moved on return by itself.
    return std::move(writer.bytes);
}

Result<WorkRecord> recordFromForm(std::string_view form) {
    WorkRecord record;
    FormReader reader(form);
    eachField(record, reader);
    // Both tests are needed: good() refuses bytes cut short or out of range, atEnd() a form with
    // bytes left over.
    if (!reader.good() || !reader.atEnd()) return Failure{"not a record form"};
    return record;
}

const std::string& formWriter() {
    // Looked up on the first call and kept for the life of the program. The text is empty when the
    // program was linked without a build ID.
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(findBuildId, &found);
        return found;
    }();
    return id;
}

}  // namespace feedbib::enrich
