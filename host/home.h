// The machine home, drive C:, as the first start of `orlo` fills it.
#pragma once

#include <string>

namespace host {

// The command interpreter's executable: beside `orlo`, else where the build put it; empty
// when there is none.
std::string CommandComBinary();

// Makes C:\COMMAND.COM in `home` a symbolic link to `binary`, unless the home already has a
// COMMAND.COM (in any case of letters) that leads somewhere: a link whose target is gone is
// replaced. False with a reason when the link cannot be made.
bool InstallCommandCom(const std::string& home, const std::string& binary, std::string& error);

}  // namespace host
