/*
 * Checks how the kit turns attribute text into colours, numbers, rectangles, flags, name and value
 * pairs and image descriptions, first through the parse functions and then through controls. The
 * parser tests are mostly tables of good and bad input, and the output starts with a marker value
 * so that a failed parse can be shown to leave it alone. The control tests add what happens next:
 * a good value reaches its property, a bad one leaves the default and is reported, and an unknown
 * name is passed over silently.
 */
#include <gtest/gtest.h>

#include "UIlib.h"
#include "uikit_test_support.h"

using namespace DuiLib;

namespace {

// Eight digits carry alpha first; six digits get alpha FF, so "102030" gives 0xFF102030. A "#", a
// "0x" or no prefix will do and blanks around are dropped, but five or seven digits fail.
TEST(ValueParseTest, Colors) {
  struct Case {
    const wchar_t* text;
    bool ok;
    DWORD color;
  } const cases[] = {
      {L"#FF102030", true, 0xFF102030}, {L"FF102030", true, 0xFF102030}, {L"0x80102030", true, 0x80102030},
      {L"#102030", true, 0xFF102030},   {L"102030", true, 0xFF102030},   {L" #ffffffff ", true, 0xFFFFFFFF},
      {L"#12345", false, 0},            {L"#1234567", false, 0},         {L"#GG102030", false, 0},
      {L"", false, 0},                  {L"#", false, 0},                {nullptr, false, 0},
  };
  for (const Case& c : cases) {
    // No row of the table uses this colour, so finding it afterwards proves that a failed parse
    // wrote nothing.
    DWORD color = 0xDEADBEEF;
    EXPECT_EQ(c.ok, ParseColorValue(c.text, color)) << (c.text ? c.text : L"(null)");
    EXPECT_EQ(c.ok ? c.color : 0xDEADBEEF, color) << (c.text ? c.text : L"(null)");
  }
}

// The whole text has to be one number that fits an int: 2147483647 passes, one more fails instead
// of wrapping round, and "12px" is not cut to 12.
TEST(ValueParseTest, Numbers) {
  struct Case {
    const wchar_t* text;
    bool ok;
    int value;
  } const cases[] = {
      {L"42", true, 42},   {L" -7 ", true, -7},     {L"+3", true, 3},     {L"2147483647", true, 2147483647},
      {L"12px", false, 0}, {L"", false, 0},         {L"-", false, 0},     {L"2147483648", false, 0},
      {L"1 2", false, 0},  {L"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int value = -555;
    EXPECT_EQ(c.ok, ParseIntValue(c.text, value)) << c.text;
    EXPECT_EQ(c.ok ? c.value : -555, value) << c.text;
  }
}

TEST(ValueParseTest, RectsSizesAndBools) {
  RECT rc = {9, 9, 9, 9};
  EXPECT_TRUE(ParseRectValue(L"1, 2,3 ,4", rc));
  EXPECT_EQ(1, rc.left);
  EXPECT_EQ(4, rc.bottom);
  // Too few parts, too many, a part that is no number and an empty part. The left edge must stay 9
  // although the 1 in front is readable each time.
  for (const wchar_t* bad : {L"1,2,3", L"1,2,3,4,5", L"1,2,x,4", L"1,,3,4"}) {
    RECT untouched = {9, 9, 9, 9};
    EXPECT_FALSE(ParseRectValue(bad, untouched)) << bad;
    EXPECT_EQ(9, untouched.left) << bad;
  }
  SIZE sz = {};
  EXPECT_TRUE(ParseSizeValue(L"800,600", sz));
  EXPECT_EQ(800, sz.cx);
  EXPECT_FALSE(ParseSizeValue(L"800", sz));

  bool b = false;
  // The parse runs before the right side of && looks at b, so each line checks both the result and
  // the value just stored.
  EXPECT_TRUE(ParseBoolValue(L"TRUE", b) && b);
  // b is still true from the line above, so finding it false shows that "0" was really written.
  EXPECT_TRUE(ParseBoolValue(L"0", b) && !b);
  EXPECT_FALSE(ParseBoolValue(L"yes", b));
}

TEST(ValueParseTest, AttributeListQuoting) {
  struct Case {
    const wchar_t* list;
    bool ok;
    // For a list that fails, these are the pairs read before the error: in "a=\"1\" b=2" the
    // unquoted 2 stops the parse, and a is still delivered.
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
  } const cases[] = {
      {L"a=\"1\" b='2'", true, {{L"a", L"1"}, {L"b", L"2"}}},
      {L"normalimage=\"file='tab_add.png' source='0,0,25,34'\" tooltip=\"新建\"",
       true,
       {{L"normalimage", L"file='tab_add.png' source='0,0,25,34'"}, {L"tooltip", L"新建"}}},
      {L"  text = 'say \"hi\"'  ", true, {{L"text", L"say \"hi\""}}},
      {L"empty=\"\"", true, {{L"empty", L""}}},
      {L"", true, {}},
      {L"a=\"1\" b=2", false, {{L"a", L"1"}}},
      {L"a=\"1\" b='unterminated", false, {{L"a", L"1"}}},
      {L"=\"x\"", false, {}},
      {L"novalue", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<TAttributePair> pairs;
    EXPECT_EQ(c.ok, ParseAttributeList(c.list, pairs)) << c.list;
    // A fatal check, since the loop below uses one index for both lists.
    ASSERT_EQ(c.pairs.size(), pairs.size()) << c.list;
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(c.pairs[i].first, pairs[i].sName.str()) << c.list;
      EXPECT_EQ(c.pairs[i].second, pairs[i].sValue.str()) << c.list;
    }
  }
}

TEST(ValueParseTest, ImageDescriptions) {
  TDrawInfo info;
  ASSERT_TRUE(ParseImageDescription(L"file='tab_add.png' source='25,0,50,34' dest='0,0,25,30'", info));
  EXPECT_STREQ(L"tab_add.png", info.sFile.GetData());
  EXPECT_TRUE(info.bHasSource && info.bHasDest);
  EXPECT_EQ(25, info.rcSource.left);
  EXPECT_EQ(30, info.rcDest.bottom);

  // The same info is used again on purpose of the check below: it had a source a moment ago, and a
  // bare file name must clear that flag.
  ASSERT_TRUE(ParseImageDescription(L"btn_close.png", info));
  EXPECT_STREQ(L"btn_close.png", info.sFile.GetData());
  EXPECT_FALSE(info.bHasSource);

  // A description without a file fails even if the rest is well formed, and so does a source with
  // two numbers instead of four.
  EXPECT_FALSE(ParseImageDescription(L"source='0,0,1,1'", info));
  EXPECT_FALSE(ParseImageDescription(L"file='a.png' source='0,0'", info));
  EXPECT_FALSE(ParseImageDescription(L"", info));
}

// Attribute application through a control, with the fallback on bad values.
class ControlAttributeTest : public uikit_test::KitTest {};

TEST_F(ControlAttributeTest, KnownNamesReachTheirProperties) {
  CButtonUI button;
  button.ApplyAttributeList(
      L"name=\"ok\" text=\"确定\" tooltip='tip' width=\"80\" height=\"24\" minwidth=\"10\" maxheight=\"40\" "
      L"padding=\"1,2,3,4\" bkcolor=\"#FF112233\" bordercolor=\"0x80000000\" bordersize=\"2\" "
      L"bkimage=\"bk.png\" float=\"true\" pos=\"5,6,30,40\" visible=\"false\" enabled=\"false\" "
      L"mouse=\"false\" textcolor=\"#00FF00\" align=\"right\" hotimage=\"file='h.png'\" userdata=\"u\"");
  EXPECT_STREQ(L"ok", button.GetName().GetData());
  EXPECT_STREQ(L"确定", button.GetText().GetData());
  EXPECT_STREQ(L"tip", button.GetToolTip().GetData());
  // The list sets width 80 and height 24 first, then pos "5,6,30,40" replaces them with 30 - 5 =
  // 25 and 40 - 6 = 34. Attributes apply in list order, so swapping them would change the result.
  EXPECT_EQ(25, button.GetFixedWidth());  // pos came after width
  EXPECT_EQ(34, button.GetFixedHeight());
  EXPECT_EQ(5, button.GetFixedXY().cx);
  EXPECT_EQ(10, button.GetMinWidth());
  EXPECT_EQ(40, button.GetMaxHeight());
  // The four numbers run left, top, right, bottom, so the third one is the right side.
  EXPECT_EQ(3, button.GetPadding().right);
  EXPECT_EQ(0xFF112233u, button.GetBkColor());
  EXPECT_EQ(0x80000000u, button.GetBorderColor());
  EXPECT_EQ(2, button.GetBorderSize());
  EXPECT_STREQ(L"bk.png", button.GetBkImage());
  EXPECT_TRUE(button.IsFloat());
  EXPECT_FALSE(button.IsVisible());
  EXPECT_FALSE(button.IsEnabled());
  EXPECT_FALSE(button.IsMouseEnabled());
  EXPECT_EQ(0xFF00FF00u, button.GetTextColor());
  // Masking with both flags also shows that centring is off, not just that right alignment is on.
  EXPECT_EQ(UINT{DT_RIGHT}, button.GetTextStyle() & (DT_CENTER | DT_RIGHT));
  EXPECT_STREQ(L"file='h.png'", button.GetHotImage());
  EXPECT_STREQ(L"u", button.GetUserData().GetData());
}

TEST_F(ControlAttributeTest, MalformedValuesKeepTheDefaultAndSaySo) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
  } const cases[] = {
      {L"width", L"wide"}, {L"height", L"-5"},       {L"bkcolor", L"#12"},   {L"padding", L"1,2"},
      {L"visible", L"yes"}, {L"bordersize", L"2.5"}, {L"textcolor", L"red"}, {L"align", L"middle"},
  };
  for (const Case& c : cases) {
    // Lines from the previous case would otherwise be counted with this one.
    win32::DebugOutput::Clear();
    CLabelUI label;
    label.SetName(L"lbl");
    label.SetAttribute(c.name, c.value);
    // Every property is checked for every row, so a bad value may not spill into another one
    // either. "-5" is a readable number, yet height refuses it. For align and bordersize the debug
    // line is the only evidence.
    EXPECT_EQ(0, label.GetFixedWidth()) << c.name;
    EXPECT_EQ(0, label.GetFixedHeight()) << c.name;
    EXPECT_EQ(0u, label.GetBkColor()) << c.name;
    EXPECT_TRUE(label.IsVisible()) << c.name;
    EXPECT_EQ(0, label.GetPadding().left) << c.name;
    EXPECT_EQ(0xFF000000u, label.GetTextColor()) << c.name;
    EXPECT_EQ(1u, DebugLinesWith({L"malformed", c.name, c.value, L"lbl"}).size()) << c.name;
  }
}

TEST_F(ControlAttributeTest, UnknownNamesAreIgnoredQuietly) {
  CControlUI control;
  control.SetAttribute(L"TabWidth", L"100");
  // "width" would be accepted, so the capital letter alone makes this name unknown.
  control.SetAttribute(L"Width", L"100");  // names are case-sensitive
  control.SetAttribute(nullptr, L"x");
  EXPECT_EQ(0, control.GetFixedWidth());
  EXPECT_TRUE(win32::DebugOutput::Lines().empty());
}

TEST_F(ControlAttributeTest, MalformedListAppliesWhatCameBefore) {
  CControlUI control;
  // The unquoted 100 ends the list: the name before it is applied, while the height after it is
  // lost although it is well formed itself.
  control.ApplyAttributeList(L"name=\"first\" width=100 height=\"5\"");
  EXPECT_STREQ(L"first", control.GetName().GetData());
  EXPECT_EQ(0, control.GetFixedWidth());
  EXPECT_EQ(0, control.GetFixedHeight());
  EXPECT_EQ(1u, DebugLinesWith({L"malformed attribute list"}).size());
}

}  // namespace
