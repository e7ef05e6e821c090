/*
 * Checks the value containers and the process message through their public interface, without a
 * browser or a message loop. The tests build a value with Create, often change the source or the
 * original afterwards, and read back to tell a copy from shared data. The list test also pins down
 * the answers for wrong types and bad indexes.
 */
#include <gtest/gtest.h>

#include <string>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

namespace {

struct GetDataCase {
  size_t buffer_size;
  size_t offset;
  std::string expected;
};

TEST(BinaryValueTest, GetDataCopiesFromTheOffsetUpToTheBufferSize) {
  const std::string bytes = "abcdef";
  CefRefPtr<CefBinaryValue> value = CefBinaryValue::Create(bytes.data(), bytes.size());
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetSize(), 6u);
  const GetDataCase cases[] = {
      {6, 0, "abcdef"}, {10, 0, "abcdef"}, {3, 0, "abc"}, {10, 4, "ef"}, {10, 6, ""}, {10, 99, ""}, {0, 0, ""},
  };
  for (const GetDataCase& c : cases) {
    std::string buffer(c.buffer_size, '\0');
    // The count is the smaller of the buffer size and the bytes left after the offset: {10, 4}
    // gives min(10, 6 - 4) = 2, so "ef". An offset of 6 or 99 leaves nothing and gives 0.
    const size_t copied = value->GetData(buffer.data(), buffer.size(), c.offset);
    EXPECT_EQ(buffer.substr(0, copied), c.expected) << c.buffer_size << "@" << c.offset;
  }
  EXPECT_EQ(value->GetData(nullptr, 6, 0), 0u);
}

TEST(BinaryValueTest, CreateCopiesAndRefusesANullBlock) {
  std::string bytes = "xyz";
  CefRefPtr<CefBinaryValue> value = CefBinaryValue::Create(bytes.data(), bytes.size());
  // Changing the source after Create shows that the value holds its own bytes; a shared block
  // would read back '!'.
  bytes[0] = '!';
  char first = 0;
  value->GetData(&first, 1, 0);
  EXPECT_EQ(first, 'x');
  EXPECT_FALSE(CefBinaryValue::Create(nullptr, 3));
  // A null block is refused with size 3 but accepted with size 0, which makes an empty value.
  CefRefPtr<CefBinaryValue> empty = CefBinaryValue::Create(nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(BinaryValueTest, CopyIsEqualButNotTheSame) {
  CefRefPtr<CefBinaryValue> value = CefBinaryValue::Create("ab", 2);
  CefRefPtr<CefBinaryValue> copy = value->Copy();
  EXPECT_TRUE(value->IsEqual(copy));
  EXPECT_FALSE(value->IsSame(copy));
  EXPECT_FALSE(value->IsEqual(CefBinaryValue::Create("ac", 2)));
  EXPECT_FALSE(value->IsEqual(nullptr));
}

TEST(ListValueTest, StoresTypedValuesAndAnswersDefaultsForOthers) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Writing index 2 of an empty list grows it to 3 entries and leaves 0 and 1 as VTYPE_NULL.
  EXPECT_TRUE(list->SetString(2, "third"));
  EXPECT_EQ(list->GetSize(), 3u);
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
  EXPECT_TRUE(list->SetInt(0, 42));
  EXPECT_TRUE(list->SetBool(1, true));
  EXPECT_EQ(list->GetType(0), VTYPE_INT);
  EXPECT_EQ(list->GetType(1), VTYPE_BOOL);
  EXPECT_EQ(list->GetType(2), VTYPE_STRING);
  EXPECT_EQ(list->GetType(3), VTYPE_INVALID);
  EXPECT_EQ(list->GetInt(0), 42);
  EXPECT_EQ(list->GetString(2), "third");
  EXPECT_EQ(list->GetInt(2), 0);
  EXPECT_TRUE(list->GetString(0).empty());
  EXPECT_FALSE(list->GetBinary(1));
  EXPECT_FALSE(list->SetBinary(4, nullptr));

  // Removal shifts the later entries down, so the bool from index 1 is now at 0.
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(list->GetType(0), VTYPE_BOOL);
  EXPECT_FALSE(list->Remove(5));
}

TEST(ListValueTest, CopyIsIndependent) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetDouble(0, 1.5);
  list->SetBinary(1, CefBinaryValue::Create("q", 1));
  CefRefPtr<CefListValue> copy = list->Copy();
  list->Clear();
  EXPECT_EQ(copy->GetSize(), 2u);
  EXPECT_DOUBLE_EQ(copy->GetDouble(0), 1.5);
  ASSERT_TRUE(copy->GetBinary(1));
  EXPECT_EQ(copy->GetBinary(1)->GetSize(), 1u);
}

TEST(ProcessMessageTest, CarriesItsNameAndArguments) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("ping");
  message->GetArgumentList()->SetInt(0, 7);
  CefRefPtr<CefProcessMessage> copy = message->Copy();
  // Changed after the copy was made, so reading 7 from the copy proves its argument list is
  // separate.
  message->GetArgumentList()->SetInt(0, 8);
  EXPECT_EQ(copy->GetName(), "ping");
  EXPECT_EQ(copy->GetArgumentList()->GetInt(0), 7);
}

}  // namespace
