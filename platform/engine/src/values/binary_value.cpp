/*
 * Keeps a private copy of a block of bytes that does not change after construction, which is why
 * reading takes no lock. Callers get bytes out only by copying them into their own buffer.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "include/cef_values.h"

namespace {

class BinaryValue : public CefBinaryValue {
 public:
  explicit BinaryValue(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  // CefBinaryValue:
  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsSame(CefRefPtr<CefBinaryValue> that) override { return that.get() == this; }
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override {
    if (!that) return false;
    if (that.get() == this) return true;
    // Reads the other value through its interface, so it need not be of this class.
    std::vector<unsigned char> other(that->GetSize());
    if (!other.empty()) that->GetData(other.data(), other.size(), 0);
    return other == bytes_;
  }
  CefRefPtr<CefBinaryValue> Copy() override { return new BinaryValue(bytes_); }
  size_t GetSize() override { return bytes_.size(); }
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override {
    // An offset at or past the end yields 0, which also keeps the subtraction below from wrapping.
    if (!buffer || data_offset >= bytes_.size()) return 0;
    // With 10 bytes, offset 8 and a buffer of 4, only the remaining 2 are copied.
    const size_t count = std::min(buffer_size, bytes_.size() - data_offset);
    std::memcpy(buffer, bytes_.data() + data_offset, count);
    return count;
  }

 private:
  const std::vector<unsigned char> bytes_;
  IMPLEMENT_REFCOUNTING(BinaryValue);
};

}  // namespace

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t data_size) {
  // Null data is accepted only with size zero, which gives an empty value and not a null
  // reference.
  if (!data && data_size != 0) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(data);
  return new BinaryValue(data_size == 0 ? std::vector<unsigned char>() : std::vector<unsigned char>(bytes, bytes + data_size));
}
