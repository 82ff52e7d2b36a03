#include "driver/error_record.hpp"

#include <string>

namespace feedbib {

void writeError(std::string_view message, platform::Output& out) {
    std::string record = "@article{error,\ntitle = {*** ERROR *** ";
    record += message;
    record += "}}";
    out.write(record);
}

}  // namespace feedbib
