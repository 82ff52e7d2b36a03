// Telling a description that only cites its article from an abstract:
// Wiley's "Helvetica Chimica Acta, EarlyView." and "Journal Name, Volume
// 12, Issue 3, Page 45-67, March 2021." say where the article is, not what
// it says. Relies on the date reader of citation mode for month names.
#pragma once

#include <string_view>

namespace feedbib::profiles {

// True when the text (markup already read: the words a description shows)
// is only the journal's name, or a citation line: a name (the journal's,
// or any name when `journal` is empty or differs) followed by
// comma-separated parts that each cite ("EarlyView", "Accepted Article",
// "Volume 12", "Issue 3", "Page 45-67", "Pages n/a-n/a", "Article 154321",
// "March 2021", "March 15", "2021"), a final period allowed. A line of
// parts alone ("Volume 12, Issue 3.") is one too. False for an empty text
// and for one longer than 400 bytes.
bool isCitationLine(std::string_view text, std::string_view journal);

}  // namespace feedbib::profiles
