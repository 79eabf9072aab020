// One machine per home: two machines writing the same drive C: would spoil each other's files.
#pragma once

#include <string>

namespace host {

// Locks the machine home for as long as this process lives: a lock the kernel holds on
// `home`/.lock, so it goes with the process however it ends, and the programs the machine
// starts do not inherit it. False with a message when the home is in use or not writable.
bool LockHome(const std::string& home, std::string& error);

}  // namespace host
