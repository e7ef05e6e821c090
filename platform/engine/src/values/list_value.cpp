/*
 * Stores a list of mixed values as variants behind a mutex. The typed getters and setters go
 * through the Get and Set templates or helpers at the end of the class, which take the lock
 * themselves and so must not be called with it held. Writing past the end grows the list, while
 * reading past it gives a default value.
 */
#include <mutex>
#include <variant>
#include <vector>

#include "include/cef_values.h"

namespace {

// As the first alternative of the variant it is the default, so slots added by growth are null.
struct Null {};
using Value = std::variant<Null, bool, int, double, CefString, CefRefPtr<CefBinaryValue>>;

class ListValue : public CefListValue {
 public:
  explicit ListValue(std::vector<Value> values = {}) : values_(std::move(values)) {}

  // CefListValue:
  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefListValue> Copy() override {
    std::lock_guard lock(mutex_);
    std::vector<Value> copy = values_;
    // Binary values are immutable, but a copy must not share them either.
    for (Value& value : copy) {
      if (auto* binary = std::get_if<CefRefPtr<CefBinaryValue>>(&value); binary && *binary) {
        *binary = (*binary)->Copy();
      }
    }
    return new ListValue(std::move(copy));
  }
  bool SetSize(size_t size) override {
    std::lock_guard lock(mutex_);
    // Shrinking drops the entries at the end; growing adds null ones.
    values_.resize(size);
    return true;
  }
  size_t GetSize() override {
    std::lock_guard lock(mutex_);
    return values_.size();
  }
  bool Clear() override {
    std::lock_guard lock(mutex_);
    values_.clear();
    return true;
  }
  bool Remove(size_t index) override {
    std::lock_guard lock(mutex_);
    if (index >= values_.size()) return false;
    // Later entries move down one place, so removing index 1 of three puts the third at index 1.
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }
  cef_value_type_t GetType(size_t index) override {
    // Indexed by the variant's alternative number, so it must keep the order of Value: an int is
    // alternative 2 and gives VTYPE_INT.
    static constexpr cef_value_type_t kTypes[] = {VTYPE_NULL,   VTYPE_BOOL,   VTYPE_INT,
                                                  VTYPE_DOUBLE, VTYPE_STRING, VTYPE_BINARY};
    std::lock_guard lock(mutex_);
    return index < values_.size() ? kTypes[values_[index].index()] : VTYPE_INVALID;
  }
  bool GetBool(size_t index) override { return Get<bool>(index); }
  int GetInt(size_t index) override { return Get<int>(index); }
  double GetDouble(size_t index) override { return Get<double>(index); }
  CefString GetString(size_t index) override { return Get<CefString>(index); }
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) override { return Get<CefRefPtr<CefBinaryValue>>(index); }
  bool SetNull(size_t index) override { return Set(index, Null{}); }
  bool SetBool(size_t index, bool value) override { return Set(index, value); }
  bool SetInt(size_t index, int value) override { return Set(index, value); }
  bool SetDouble(size_t index, double value) override { return Set(index, value); }
  bool SetString(size_t index, const CefString& value) override { return Set(index, value); }
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) override {
    // A null reference is refused and leaves the entry as it was; SetNull is the way to store
    // null.
    if (!value) return false;
    return Set(index, std::move(value));
  }

 private:
  // The stored type must match exactly, as nothing is converted: an int 3 read as a double gives
  // 0.0. A wrong type and a bad index both answer T(), so only GetType tells them from a stored
  // zero.
  template <class T>
  T Get(size_t index) {
    std::lock_guard lock(mutex_);
    if (index >= values_.size()) return T();
    const T* value = std::get_if<T>(&values_[index]);
    return value ? *value : T();
  }

  bool Set(size_t index, Value value) {
    std::lock_guard lock(mutex_);
    // Setting index 3 in a list of one grows it to four, with entries 1 and 2 null.
    if (index >= values_.size()) values_.resize(index + 1);
    values_[index] = std::move(value);
    return true;
  }

  std::mutex mutex_;
  std::vector<Value> values_;
  IMPLEMENT_REFCOUNTING(ListValue);
};

}  // namespace

CefRefPtr<CefListValue> CefListValue::Create() { return new ListValue(); }
