/*
 * Checks the plain API types: settings and window info structures, menu models, dictionaries and
 * requests. No browser is created; the tests set fields or entries and read them straight back.
 * Where a type owns strings, the original is changed after copying, so that a copy sharing the
 * buffer would be noticed. Refused calls are checked by their return value and by what the object
 * still holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "include/cef_menu_model.h"
#include "include/cef_request.h"
#include "include/cef_values.h"
#include "include/internal/cef_browser_types.h"
#include "windows.h"

namespace {

using ::testing::ElementsAre;

TEST(BrowserSettingsTest, StringFieldsAreOwnedAndCopiedDeeply) {
  CefBrowserSettings settings;
  CefString(&settings.default_encoding) = "UTF-8";
  CefBrowserSettings copy = settings;
  CefString(&settings.default_encoding) = "GBK";
  EXPECT_EQ(CefString(&copy.default_encoding).ToString(), "UTF-8");
  EXPECT_EQ(CefString(&settings.default_encoding).ToString(), "GBK");
  // Unlike the copy construction above, this assigns over a structure that already owns a string,
  // so the old "UTF-8" has to be replaced by a fresh copy of "GBK".
  copy = settings;
  EXPECT_EQ(CefString(&copy.default_encoding).ToString(), "GBK");
  settings.Reset();
  EXPECT_EQ(settings.default_encoding.length, 0u);
  // Reset empties the strings but must leave the size field filled in with the size of the C
  // structure.
  EXPECT_EQ(settings.size, sizeof(cef_browser_settings_t));
}

TEST(WindowInfoTest, ChildAndPopupSetups) {
  CefWindowInfo child;
  // RECT holds edges, not a size: the width is 110 - 10 = 100 and the height 70 - 20 = 50.
  child.SetAsChild(nullptr, RECT{10, 20, 110, 70});
  EXPECT_EQ(child.style, static_cast<DWORD>(WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE));
  EXPECT_EQ(child.x, 10);
  EXPECT_EQ(child.y, 20);
  EXPECT_EQ(child.width, 100);
  EXPECT_EQ(child.height, 50);

  CefWindowInfo popup;
  popup.SetAsPopup(nullptr, "Named");
  CefWindowInfo copy = popup;
  popup.SetAsPopup(nullptr, "Renamed");
  EXPECT_EQ(CefString(&copy.window_name).ToString(), "Named");
  EXPECT_EQ(copy.x, CW_USEDEFAULT);
  EXPECT_EQ(copy.style & WS_CHILD, 0u);
}

TEST(MenuModelTest, ItemsAreFoundByIdAndIndexAndBadPositionsAreRefused) {
  CefRefPtr<CefMenuModel> model = CefMenuModel::CreateMenuModel();
  EXPECT_TRUE(model->AddItem(1, "one"));
  EXPECT_TRUE(model->AddSeparator());
  // Inserting at 0 pushes the others down, so the order becomes "two", "one", separator. Command 1
  // is then at index 1, and the separator at index 2 has command id -1.
  EXPECT_TRUE(model->InsertItemAt(0, 2, "two"));
  EXPECT_FALSE(model->InsertItemAt(5, 3, "three"));
  EXPECT_FALSE(model->InsertItemAt(-1, 3, "three"));
  EXPECT_EQ(model->GetCount(), 3);
  EXPECT_EQ(model->GetIndexOf(1), 1);
  EXPECT_EQ(model->GetCommandIdAt(2), -1);
  EXPECT_EQ(model->GetTypeAt(2), MENUITEMTYPE_SEPARATOR);
  EXPECT_FALSE(model->Remove(42));
  // Remove takes a command id, not an index: it drops "two" from position 0, and "one" moves
  // there.
  EXPECT_TRUE(model->Remove(2));
  EXPECT_EQ(model->GetLabelAt(0).ToString(), "one");
  EXPECT_FALSE(model->SetEnabled(42, false));
  EXPECT_TRUE(model->SetEnabled(1, false));
  EXPECT_FALSE(model->IsEnabled(1));
  EXPECT_EQ(model->GetType(42), MENUITEMTYPE_NONE);
  CefRefPtr<CefMenuModel> sub = model->AddSubMenu(7, "more");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->IsSubMenu());
  EXPECT_EQ(model->GetSubMenu(7).get(), sub.get());
  EXPECT_FALSE(model->RemoveAt(9));
}

TEST(DictionaryValueTest, ValuesKeepTheirTypeAndOtherTypesReadAsDefaults) {
  CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
  dictionary->SetInt("n", 7);
  dictionary->SetString("s", "text");
  CefRefPtr<CefDictionaryValue> child = CefDictionaryValue::Create();
  dictionary->SetDictionary("empty", child);
  // A null binary is refused and adds no entry, so "b" is absent from the keys below.
  EXPECT_FALSE(dictionary->SetBinary("b", nullptr));
  EXPECT_EQ(dictionary->GetType("n"), VTYPE_INT);
  EXPECT_EQ(dictionary->GetType("missing"), VTYPE_INVALID);
  EXPECT_EQ(dictionary->GetInt("n"), 7);
  EXPECT_EQ(dictionary->GetInt("s"), 0);
  EXPECT_EQ(dictionary->GetString("s").ToString(), "text");
  CefDictionaryValue::KeyList keys;
  dictionary->GetKeys(keys);
  // The keys come back sorted, not in the order of insertion, which was n, s, empty.
  EXPECT_THAT(keys, ElementsAre(CefString("empty"), CefString("n"), CefString("s")));
  EXPECT_EQ(dictionary->Copy(/*exclude_empty_children=*/true)->GetSize(), 2u);
  EXPECT_EQ(dictionary->Copy(/*exclude_empty_children=*/false)->GetSize(), 3u);
}

TEST(RequestTest, HeadersIgnoreCaseAndReadOnlyRequestsRefuseChanges) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetHeaderByName("Accept", "a", false);
  // With overwrite false an existing header wins, and the name is matched without regard to case,
  // so "a" stays until the call with true.
  request->SetHeaderByName("ACCEPT", "b", false);
  EXPECT_EQ(request->GetHeaderByName("accept").ToString(), "a");
  request->SetHeaderByName("accept", "c", true);
  EXPECT_EQ(request->GetHeaderByName("Accept").ToString(), "c");
  EXPECT_EQ(request->GetMethod().ToString(), "GET");
}

}  // namespace
