/*
 * Joins a byte stream to libxml2's reader through a read callback and gathers the errors of both
 * in one collector, which the reader uses by address.
 */
#include "xml_reader.hpp"

#include "base/platform_error.hpp"
#include "subset_filter.hpp"

namespace feedbib::xml {

int StreamInput::read(void* self, char* buffer, int size) {
    auto* input = static_cast<StreamInput*>(self);
    Result<std::size_t> n = input->stream->read(buffer, static_cast<std::size_t>(size));
    if (n) return static_cast<int>(*n);
    // libxml2 sees just the -1, so the stream's own message has to be kept here.
    input->errors->streamFailure = n.message();
    return -1;
}

Reader::Reader(std::unique_ptr<io::ByteStream> stream, const std::string& name, int options)
    : stream_(std::make_unique<SubsetFilter>(std::move(stream))), input_{stream_.get(), &errors_} {
    initialiseParser();
    {
        ErrorScope scope(errors_);
        reader_ = xmlReaderForIO(&StreamInput::read, &StreamInput::close, &input_, name.c_str(), nullptr, options);
    }
    if (reader_ == nullptr) throw base::PlatformError("cannot create an XML reader: " + errors_.describe());
    xmlTextReaderSetStructuredErrorHandler(reader_, &ErrorCollector::collect, &errors_);
}

Reader::~Reader() {
    // This body runs before the members are destroyed, so the stream and the collector still exist
    // while libxml2 frees the reader that points to them.
    if (reader_ != nullptr) xmlFreeTextReader(reader_);
}

}  // namespace feedbib::xml
