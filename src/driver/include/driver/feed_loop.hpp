// The run: the command-line words in order, the PubMed switch, and for
// every feed its loading, its item selection and its entry records. The
// first failure is written as an error record and ends the run.
#pragma once

#include "io/output.hpp"
#include "xml/xml_document.hpp"

#include <span>
#include <string>

namespace feedbib {

// The words after the program's name. Returns the exit status: 0 when
// every feed was converted, 1 when a failure ended the run. Raises only
// when the error record of a failure cannot be written either.
int runFeeds(std::span<const std::string> arguments, platform::Output& out);

// Writes the entry records of one opened document, or the error records
// when it could not be opened (`document` is null and `loadError` says
// why); `shownName` stands for the feed in messages. False when a failure
// was reported. The same code serves the binary and tests that hold a
// document in memory.
bool convertDocument(platform::XmlDocument* document, const std::string& loadError, const std::string& shownName,
                     bool isPubMed, platform::Output& out);

}  // namespace feedbib
