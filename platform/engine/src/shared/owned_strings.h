// Copying and freeing the string fields of the engine's plain structures.
#pragma once

#include <initializer_list>

#include "include/internal/cef_string.h"

namespace engine {

template <class Struct>
using StringField = cef_string_t Struct::*;

// Gives `target` its own copies of the strings `source` points at; call after
// a plain structure copy, which left `target` sharing them.
template <class Struct>
void DeepCopyStrings(Struct& target, const Struct& source, std::initializer_list<StringField<Struct>> fields) {
  for (StringField<Struct> field : fields) {
    target.*field = {nullptr, 0, nullptr};
    cef_string_utf16_set((source.*field).str, (source.*field).length, &(target.*field), 1);
  }
}

template <class Struct>
void FreeStrings(Struct& target, std::initializer_list<StringField<Struct>> fields) {
  for (StringField<Struct> field : fields) cef_string_utf16_clear(&(target.*field));
}

}  // namespace engine
