// Data protection: CryptProtectData / CryptUnprotectData, with the memory
// functions their results are released and wiped with.
//
// Blobs are sealed with a random 32-byte key kept for the user in
// $KORVEL_KEY_DIR, else $XDG_CONFIG_HOME/korvel, else ~/.config/korvel (file
// "user.key", mode 0600, in a directory of mode 0700). Protecting creates the
// key on first use; unprotecting never does, so a lost key fails cleanly
// instead of silently replacing the key that sealed older blobs. The optional
// entropy and the description are authenticated with the data.
#pragma once

#include "win32/kernel.h"
#include "win32/types.h"

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
// The user's protection key is missing, or is not the one that sealed the blob.
#ifndef NTE_BAD_KEY_STATE
#define NTE_BAD_KEY_STATE ((HRESULT)0x8009000BL)
#endif
// The key file is there but is damaged (wrong size, not a regular file).
#ifndef NTE_BAD_KEY
#define NTE_BAD_KEY ((HRESULT)0x80090003L)
#endif
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif
#ifndef ERROR_INVALID_OWNER
#define ERROR_INVALID_OWNER 1307L
#endif

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4
#define CRYPTPROTECT_CRED_SYNC 0x8
#define CRYPTPROTECT_AUDIT 0x10
#define CRYPTPROTECT_NO_RECOVERY 0x20
#define CRYPTPROTECT_VERIFY_PROTECTION 0x40
#define CRYPTPROTECT_CRED_REGENERATE 0x80

#define CRYPTPROTECT_PROMPT_ON_UNPROTECT 0x1
#define CRYPTPROTECT_PROMPT_ON_PROTECT 0x2

struct CRYPT_INTEGER_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
using DATA_BLOB = CRYPT_INTEGER_BLOB;
using PDATA_BLOB = CRYPT_INTEGER_BLOB*;

struct CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  HWND hwndApp;
  LPCWSTR szPrompt;
};
using PCRYPTPROTECT_PROMPTSTRUCT = CRYPTPROTECT_PROMPTSTRUCT*;

// There is no prompt to show: a prompt struct asking for one fails with
// ERROR_NOT_SUPPORTED, as does CRYPTPROTECT_LOCAL_MACHINE (no machine key).
// pDataOut->pbData is released with LocalFree.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
// A damaged, cut or foreign blob or the wrong entropy fails with
// ERROR_INVALID_DATA; a blob sealed with another key, or a missing key file,
// with NTE_BAD_KEY_STATE. A key file or folder that cannot be used fails the
// same way for both functions, each cause with its own code, and is described
// on the debug output: a damaged key file (wrong size, not a regular file)
// NTE_BAD_KEY; a symbolic link ERROR_STOPPED_ON_SYMLINK; a key file or folder
// of another user (or, when creating, a missing folder whose parent belongs
// to another user) ERROR_INVALID_OWNER; group or other permission bits on the
// key file, or a folder others can write, ERROR_ACCESS_DENIED.
// *ppszDataDescr and pDataOut->pbData are released with LocalFree.
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                        CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);

#ifndef LMEM_FIXED
#define LMEM_FIXED 0x0000
#endif
#ifndef LMEM_ZEROINIT
#define LMEM_ZEROINIT 0x0040
#endif
#ifndef LPTR
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#endif
// Only fixed memory exists: LMEM_MOVEABLE and the other flags fail with
// ERROR_INVALID_PARAMETER. Blocks are released with LocalFree.
HLOCAL LocalAlloc(UINT uFlags, std::size_t uBytes);
// Zeroes memory in a way the compiler may not drop as a dead store; for
// wiping secrets the caller is done with.
PVOID SecureZeroMemory(PVOID ptr, std::size_t cnt);
