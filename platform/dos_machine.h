// DOS as the host sets it up on a machine, and what the host asks of it.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Sets up DOS on a machine whose drives are mapped: the environment (COMSPEC, PATH, PROMPT,
// and ORLO when the host's environment has it), the current drive (C: unless another mapped
// drive is current already) and the clock offset kept in `clock_file` ("": none is kept).
void BootDos(Machine& machine, const std::string& clock_file);

// True when the host file is a DOS program of this machine (one linked with the platform),
// false for any other host program.
bool IsDosProgram(const std::string& host_path);

// Runs a host program (argv[0] its path) in `directory` ("": here) as the machine's
// foreground program and waits for it: Ctrl+C and Ctrl+\ on the console end the child, not
// the waiting caller, and the terminal is taken back afterwards. `environment` nullptr passes
// the caller's own. The variable naming a program's DOS path reaches only a DOS program, and
// only from `environment`. Returns 0 with the child's wait status in `status`, or the error
// of starting it.
int RunForeground(const std::vector<std::string>& argv, const std::vector<std::string>* environment,
                  const std::string& directory, int& status);

}  // namespace platform
