#include "driver/error_record.hpp"

#include "text/text.hpp"

#include <string>

namespace feedbib {

void writeError(std::string_view message, platform::Output& out) {
    std::string record = "@article{error,\ntitle = {*** ERROR *** ";
    // Messages quote paths and parser excerpts, which need not be UTF-8;
    // the output always is.
    record += platform::toValidUtf8(message);
    record += "}}";
    out.write(record);
}

}  // namespace feedbib
