// The machine home, drive C:, as the first start of `orlo` fills it: C:\COMMAND.COM, and in
// C:\ORLO\ the launcher and the main program (links to the installed programs) and copies of
// the data files where they are missing.
#pragma once

#include <string>
#include <vector>

namespace host {

// The directory of the installed DOS programs and data files: where `orlo` itself lies.
std::string ProgramDirectory();

// Fills `home` from `programs`. A file the home already has (in any case of letters) that
// leads somewhere stays, so a user's own COMMAND.COM and an ORLO.OVL holding the user's
// settings are never replaced; a link whose target is gone is made again, and a link to
// another build's copy of one of the programs is pointed at this build's. Returns one line
// for each file that could not be put in place.
std::vector<std::string> FillHome(const std::string& home, const std::string& programs);

}  // namespace host
