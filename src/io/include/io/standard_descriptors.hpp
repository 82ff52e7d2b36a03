// The standard descriptors 0, 1 and 2 kept taken for the whole run. A
// process started with one of them closed would give its number to the
// next file it opens (a temporary file of -o, say), and the messages meant
// for standard error would go into that file. Relies on POSIX.
#pragma once

namespace feedbib::io {

// Opens /dev/null on each of the descriptors 0 to 2 that is closed, so that
// no other file can take its number. Standard error is opened for
// writing: its messages go nowhere, as the one who closed it asked, and
// the run goes on. Standard input and output are opened in the direction
// they are not used in (input for writing, output for reading), so that
// reading the one and writing the other fail as on a closed descriptor
// ("Bad file descriptor"): the entries a run was asked for are not thrown
// away without a word. Call it first, before any thread or file is made.
// Where /dev/null cannot be opened, the descriptor stays closed.
void holdStandardDescriptors();

}  // namespace feedbib::io
