// A feed of the run opened as an XML document in its turn: its bytes taken
// from the loader and checked, under the name messages give it. Shared by
// both modes. Relies on the io and xml folders.
#pragma once

#include "feed_locations.hpp"
#include "io/feed_loader.hpp"
#include "xml/xml_document.hpp"

#include <memory>

namespace feedbib {

// Waits for the located feed's bytes and opens them; with
// `skipLeadingWhiteSpace`, the blanks and line breaks some feeds put
// before their XML declaration are passed over. The feed must have a URL.
// On success, the document, ready to be read. On failure, why the feed
// could not be loaded or is not well-formed, in the loader's or the
// parser's words.
Result<std::unique_ptr<xml::XmlDocument>> openFeedDocument(const FeedLocation& location,
                                                                io::FeedLoader& loader,
                                                                bool skipLeadingWhiteSpace);

}  // namespace feedbib
