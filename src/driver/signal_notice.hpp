// The last words of a run that a signal from outside ends: one line on
// standard error, "feedbib: stopped by SIGTERM (Terminated)", after which
// the signal is handed on to what was there before (the removal of
// temporary files, then the default action), so that the process still
// ends as that signal ends it: a shell sees status 128+N, and a loop or a
// supervisor knows that the run was stopped rather than failed. Relies on
// POSIX signals.
#pragma once

namespace feedbib {

// Installs the notice for every signal from outside whose default action
// ends the process (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR); an ignored one
// stays ignored. When standard error is a terminal, the line first
// clears the progress line: with an escape code, or on a `plain`
// (TERM=dumb) terminal `columns` wide with blanks. A child process forked
// later says nothing.
void sayWhenStoppedBySignal(bool terminal, bool plain, int columns);

}  // namespace feedbib
