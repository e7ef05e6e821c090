// LocalAlloc and SecureZeroMemory. Blocks come from the C heap, where the
// layer's LocalFree returns them.
#include <sodium.h>

#include <cstdlib>
#include <cstring>

#include "wincrypt.h"

HLOCAL LocalAlloc(UINT uFlags, std::size_t uBytes) {
  if ((uFlags & ~static_cast<UINT>(LMEM_ZEROINIT)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero-byte request still gets a distinct block the caller can free.
  void* block = std::malloc(uBytes != 0 ? uBytes : 1);
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((uFlags & LMEM_ZEROINIT) != 0) std::memset(block, 0, uBytes);
  return block;
}

PVOID SecureZeroMemory(PVOID ptr, std::size_t cnt) {
  if (ptr != nullptr && cnt != 0) ::sodium_memzero(ptr, cnt);
  return ptr;
}
