// A work's record as bytes to keep beside the registry's answer it was
// read from, so that a later run takes the record as it is instead of
// reading the answer's JSON again. A form is only as good as the readers
// that made it: each is marked with the build that wrote it, and a run of
// any other build reads the answer again. Relies on the record types and
// on the dynamic linker's list of loaded objects (dl_iterate_phdr).
#pragma once

#include "base/result.hpp"
#include "enrich/work_record.hpp"

#include <string>
#include <string_view>

namespace feedbib::enrich {

// The record as bytes: every field in turn, texts with their length.
std::string recordForm(const WorkRecord& record);

// On success, the record that recordForm gave these bytes for. On failure,
// "not a record form": bytes cut short, with bytes left over, or holding
// a value no record has (a kind past the last, a length past the end).
Result<WorkRecord> recordFromForm(std::string_view form);

// The build whose readers made a form: this program's GNU build ID in hex
// (the linker's hash of the program, which changes with any change of its
// code). Empty when the program carries none: no form is then written or
// taken, and every record is read from its answer.
const std::string& formWriter();

}  // namespace feedbib::enrich
