// Page titles as the tabs and the window caption show them. A page chooses
// its own title, so it must not be able to choose how the text around it
// reads: control characters are dropped, and so are the marks that override
// or embed a direction (which would let "abc\u202Eexe.txt" read as if it
// ended in ".txt").
#pragma once

#include <string>

// The title without C0 controls, DEL, C1 controls, direction marks,
// overrides, embeddings and isolates; every other character as it came.
std::wstring DisplayTitle(const std::wstring& title);
