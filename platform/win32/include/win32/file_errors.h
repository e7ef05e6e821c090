// Korvel extension: why a file operation failed, said once for every message
// that names a cause. Each errno value a file operation can end with maps to
// a Windows error code and a short cause ("the file system is read-only"),
// and causes that need telling apart get codes of their own, so a message
// built from the code (FormatMessageW) and one built from the errno say the
// same thing.
#pragma once

#include <string>

#include "win32/types.h"

namespace win32 {

// The Windows error for an errno value of a failed file operation.
DWORD ErrorFromErrno(int error);

// The cause an errno value stands for, as a clause that reads inside a
// sentence ("too many levels of symbolic links (a link loop)").
std::string ErrnoCause(int error);

// The cause a Windows error code stands for, in the same words; empty for a
// code that is not about files.
std::string ErrorCause(DWORD error);

}  // namespace win32
