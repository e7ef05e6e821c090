// CefDictionaryValue: string keys to values of mixed types, kept sorted.
#include <map>
#include <mutex>
#include <variant>

#include "include/cef_values.h"

namespace {

// An alternative of its own, so that a key set to null differs from a key that is missing.
struct Null {};
using Value = std::variant<Null, bool, int, double, CefString, CefRefPtr<CefBinaryValue>,
                           CefRefPtr<CefDictionaryValue>, CefRefPtr<CefListValue>>;

// The table must list the types in the order of the variant's alternatives: an int has index 2 and
// gives VTYPE_INT. A new alternative needs an entry at the same place.
cef_value_type_t TypeOf(const Value& value) {
  constexpr cef_value_type_t kTypes[] = {VTYPE_NULL,   VTYPE_BOOL,   VTYPE_INT,        VTYPE_DOUBLE,
                                         VTYPE_STRING, VTYPE_BINARY, VTYPE_DICTIONARY, VTYPE_LIST};
  return kTypes[value.index()];
}

// Each access to the map takes the mutex. Nested dictionaries, lists and binaries are held by
// reference, so a change made through GetDictionary() shows up here as well.
class DictionaryValue : public CefDictionaryValue {
 public:
  bool IsValid() override { return true; }
  // Stays false even when this dictionary has been put into another one.
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return false; }

  // Makes a deep copy: nested containers and binaries are copied in turn, while plain values are
  // taken as they are.
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override {
    CefRefPtr<DictionaryValue> copy = new DictionaryValue();
    // Held while the children are copied, and each child dictionary locks its own mutex. A
    // dictionary must therefore not be reachable from itself. The new copy needs no lock, as
    // nobody else knows it yet.
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : values_) {
      if (auto* dictionary = std::get_if<CefRefPtr<CefDictionaryValue>>(&value)) {
        // Emptiness is judged on the source, before the child is copied. With {a: {b: {}}} the key
        // a stays, because its dictionary has one entry, but its copy ends up empty because b is
        // left out.
        if (!*dictionary || (exclude_empty_children && (*dictionary)->GetSize() == 0)) continue;
        copy->values_.emplace(key, (*dictionary)->Copy(exclude_empty_children));
      } else if (auto* list = std::get_if<CefRefPtr<CefListValue>>(&value)) {
        if (!*list || (exclude_empty_children && (*list)->GetSize() == 0)) continue;
        // CefListValue::Copy() takes no flag, so the wish to leave out empty children is not
        // passed on into lists.
        copy->values_.emplace(key, (*list)->Copy());
      } else if (auto* binary = std::get_if<CefRefPtr<CefBinaryValue>>(&value)) {
        if (*binary) copy->values_.emplace(key, (*binary)->Copy());
      } else {
        copy->values_.emplace(key, value);
      }
    }
    return copy;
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
  bool HasKey(const CefString& key) override {
    std::lock_guard lock(mutex_);
    // True for a key set to null as well.
    return values_.count(key) != 0;
  }
  bool GetKeys(KeyList& keys) override {
    std::lock_guard lock(mutex_);
    // Drops what the caller's list held; the keys then follow in the map's sorted order.
    keys.clear();
    for (const auto& entry : values_) keys.push_back(entry.first);
    return true;
  }
  bool Remove(const CefString& key) override {
    std::lock_guard lock(mutex_);
    // False when there was no such key.
    return values_.erase(key) != 0;
  }
  cef_value_type_t GetType(const CefString& key) override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // A missing key gives VTYPE_INVALID, a key set to null VTYPE_NULL.
    return it == values_.end() ? VTYPE_INVALID : TypeOf(it->second);
  }

  bool GetBool(const CefString& key) override { return Get<bool>(key); }
  int GetInt(const CefString& key) override { return Get<int>(key); }
  double GetDouble(const CefString& key) override { return Get<double>(key); }
  CefString GetString(const CefString& key) override { return Get<CefString>(key); }
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) override { return Get<CefRefPtr<CefBinaryValue>>(key); }
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override {
    return Get<CefRefPtr<CefDictionaryValue>>(key);
  }
  CefRefPtr<CefListValue> GetList(const CefString& key) override { return Get<CefRefPtr<CefListValue>>(key); }

  bool SetNull(const CefString& key) override { return Set(key, Null{}); }
  bool SetBool(const CefString& key, bool value) override { return Set(key, value); }
  bool SetInt(const CefString& key, int value) override { return Set(key, value); }
  bool SetDouble(const CefString& key, double value) override { return Set(key, value); }
  bool SetString(const CefString& key, const CefString& value) override { return Set(key, value); }
  bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) override {
    // A null value is refused and leaves an existing entry as it was; the dictionary and list
    // setters do likewise.
    return value && Set(key, value);
  }
  bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) override {
    // A dictionary inside itself would hold a reference to itself and never be freed, and Copy()
    // would lock the same mutex twice.
    return value && value.get() != this && Set(key, value);
  }
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) override { return value && Set(key, value); }

 private:
  // Reads without converting: GetDouble() on a key that holds the int 3 gives 0.0. A missing key
  // and a value of another type both give T{}, so a caller who must tell them from a stored zero
  // has to ask GetType().
  template <class T>
  T Get(const CefString& key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return T{};
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : T{};
  }

  bool Set(const CefString& key, Value value) {
    std::lock_guard lock(mutex_);
    // Overwrites an existing entry even when the old value had another type.
    values_.insert_or_assign(key, std::move(value));
    return true;
  }

  std::mutex mutex_;
  // Ordered by key, which is what gives GetKeys() its sorted result.
  std::map<CefString, Value> values_;

  IMPLEMENT_REFCOUNTING(DictionaryValue);
};

}  // namespace

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() { return new DictionaryValue(); }
