// The platform layer: every operation that the driver and the conversion
// rules take from outside the language's standard library. Text is UTF-8
// in std::string; failures are PlatformError exceptions unless an operation
// says it reports them otherwise. Relies on libxml2, libcurl, uriparser,
// gumbo and utf8proc, none of which is visible through this header.
#pragma once

#include "platform/error.hpp"
#include "platform/html_text.hpp"
#include "platform/output.hpp"
#include "platform/text.hpp"
#include "platform/url.hpp"
#include "platform/xml_document.hpp"
