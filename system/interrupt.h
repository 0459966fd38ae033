// The user's interrupt, Ctrl-C (or Ctrl-Break) at a console or terminal: it
// ends the process at once, writing nothing more, with the status the
// operating system gives a process it ends that way.
#pragma once

namespace rtl {

// Installed by the process entry, before anything is written.
void install_interrupt_handler();

}  // namespace rtl
