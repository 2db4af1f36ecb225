// Whose identity the process runs with.
#pragma once

namespace vantor::platform {

// Whether RunAsOwnerOf made this process another account's: a root run
// acting as the owner of the board's files.
bool IdentityChanged();

}  // namespace vantor::platform
