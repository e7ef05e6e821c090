// Value containers the engine passes between its parts.
#pragma once

#include <cstddef>
#include <vector>

#include "include/cef_base.h"

// An immutable block of bytes.
class CefBinaryValue : public virtual CefBaseRefCounted {
 public:
  // A copy of `data_size` bytes at `data`; null when `data` is null and the
  // size is not zero.
  static CefRefPtr<CefBinaryValue> Create(const void* data, size_t data_size);

  // Called to learn whether the value can be used.
  virtual bool IsValid() = 0;
  // Called to learn whether another object owns this value's storage.
  virtual bool IsOwned() = 0;
  // Called to learn whether this and `that` are the same object.
  virtual bool IsSame(CefRefPtr<CefBinaryValue> that) = 0;
  // Called to learn whether `that` holds the same bytes.
  virtual bool IsEqual(CefRefPtr<CefBinaryValue> that) = 0;
  // Called to get an independent copy.
  virtual CefRefPtr<CefBinaryValue> Copy() = 0;
  // Called to learn the number of bytes.
  virtual size_t GetSize() = 0;
  // Called to copy up to `buffer_size` bytes from `data_offset` on into
  // `buffer`; answers how many were copied (0 for a bad offset or buffer).
  virtual size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) = 0;
};

class CefListValue;

// Values of mixed types under string keys.
class CefDictionaryValue : public virtual CefBaseRefCounted {
 public:
  using KeyList = std::vector<CefString>;

  // A new, empty, writable dictionary.
  static CefRefPtr<CefDictionaryValue> Create();

  // Called to learn whether the dictionary can be used.
  virtual bool IsValid() = 0;
  // Called to learn whether another object owns this dictionary.
  virtual bool IsOwned() = 0;
  // Called to learn whether changes are refused.
  virtual bool IsReadOnly() = 0;
  // Called to get an independent, writable copy, without empty child
  // dictionaries and lists when `exclude_empty_children` is true.
  virtual CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) = 0;
  // Called to learn the number of keys.
  virtual size_t GetSize() = 0;
  // Called to remove every key.
  virtual bool Clear() = 0;
  // Called to learn whether `key` is present.
  virtual bool HasKey(const CefString& key) = 0;
  // Called to list the keys.
  virtual bool GetKeys(KeyList& keys) = 0;
  // Called to remove `key`.
  virtual bool Remove(const CefString& key) = 0;
  // Called to learn the type under `key` (VTYPE_INVALID when absent).
  virtual cef_value_type_t GetType(const CefString& key) = 0;
  // Readers answer a default (false, 0, empty, null) when the key is absent
  // or holds another type.
  // Called to read a boolean under `key`.
  virtual bool GetBool(const CefString& key) = 0;
  // Called to read an integer under `key`.
  virtual int GetInt(const CefString& key) = 0;
  // Called to read a double under `key`.
  virtual double GetDouble(const CefString& key) = 0;
  // Called to read a string under `key`.
  virtual CefString GetString(const CefString& key) = 0;
  // Called to read a binary value under `key`.
  virtual CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) = 0;
  // Called to read a child dictionary under `key`.
  virtual CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) = 0;
  // Called to read a child list under `key`.
  virtual CefRefPtr<CefListValue> GetList(const CefString& key) = 0;
  // Writers answer false when the dictionary is read-only or the value is
  // null.
  // Called to store a null under `key`.
  virtual bool SetNull(const CefString& key) = 0;
  // Called to store a boolean under `key`.
  virtual bool SetBool(const CefString& key, bool value) = 0;
  // Called to store an integer under `key`.
  virtual bool SetInt(const CefString& key, int value) = 0;
  // Called to store a double under `key`.
  virtual bool SetDouble(const CefString& key, double value) = 0;
  // Called to store a string under `key`.
  virtual bool SetString(const CefString& key, const CefString& value) = 0;
  // Called to store a binary value under `key`.
  virtual bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) = 0;
  // Called to store a child dictionary under `key`.
  virtual bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) = 0;
  // Called to store a child list under `key`.
  virtual bool SetList(const CefString& key, CefRefPtr<CefListValue> value) = 0;
};

// An ordered list of values of mixed types.
class CefListValue : public virtual CefBaseRefCounted {
 public:
  // A new, empty, writable list.
  static CefRefPtr<CefListValue> Create();

  // Called to learn whether the list can be used.
  virtual bool IsValid() = 0;
  // Called to learn whether another object owns this list.
  virtual bool IsOwned() = 0;
  // Called to learn whether changes are refused.
  virtual bool IsReadOnly() = 0;
  // Called to get an independent, writable copy.
  virtual CefRefPtr<CefListValue> Copy() = 0;
  // Called to grow (with null values) or shrink the list.
  virtual bool SetSize(size_t size) = 0;
  // Called to learn the number of values.
  virtual size_t GetSize() = 0;
  // Called to remove every value.
  virtual bool Clear() = 0;
  // Called to remove the value at `index`.
  virtual bool Remove(size_t index) = 0;
  // Called to learn the type at `index` (VTYPE_INVALID past the end).
  virtual cef_value_type_t GetType(size_t index) = 0;
  // Readers answer a default (false, 0, empty, null) past the end or for a
  // value of another type.
  // Called to read a boolean at `index`.
  virtual bool GetBool(size_t index) = 0;
  // Called to read an integer at `index`.
  virtual int GetInt(size_t index) = 0;
  // Called to read a double at `index`.
  virtual double GetDouble(size_t index) = 0;
  // Called to read a string at `index`.
  virtual CefString GetString(size_t index) = 0;
  // Called to read a binary value at `index`.
  virtual CefRefPtr<CefBinaryValue> GetBinary(size_t index) = 0;
  // Writers grow the list as needed and answer false when the list is
  // read-only or the value is null.
  // Called to store a null at `index`.
  virtual bool SetNull(size_t index) = 0;
  // Called to store a boolean at `index`.
  virtual bool SetBool(size_t index, bool value) = 0;
  // Called to store an integer at `index`.
  virtual bool SetInt(size_t index, int value) = 0;
  // Called to store a double at `index`.
  virtual bool SetDouble(size_t index, double value) = 0;
  // Called to store a string at `index`.
  virtual bool SetString(size_t index, const CefString& value) = 0;
  // Called to store a binary value at `index`.
  virtual bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) = 0;
};
