/*
 * Builds a tree of controls from skin markup. Create loads the markup, sorts the children of a
 * Window root into settings and controls, and applies the settings before any control exists.
 * TreeBuilder then creates the controls recursively, each with its attributes first and its
 * children after. Bad values and unknown elements are reported to the debug output and skipped,
 * and the rest of the skin is still built.
 */
#include "uikit/dialog_builder.h"

#include <pugixml.hpp>
#include <win32/paths.h>

#include "control_factory.h"
#include "debug_log.h"
#include "uikit/container.h"
#include "uikit/paint_manager.h"
#include "uikit/value_parse.h"

namespace DuiLib {

namespace {

// Deeper skins are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

// A null pointer is converted as an empty string.
CDuiString Wide(const char* utf8) { return CDuiString(win32::Utf8ToWide(utf8 != nullptr ? utf8 : "").c_str()); }

// The settings of the root "Window" element.
void ApplyWindowAttributes(const pugi::xml_node& window, CPaintManagerUI& manager) {
  for (const pugi::xml_attribute& attr : window.attributes()) {
    const CDuiString name = Wide(attr.name());
    const CDuiString value = Wide(attr.value());
    // Unknown attribute names leave ok true and are passed over without a report.
    bool ok = true;
    SIZE sz;
    RECT rc;
    if (name == L"size") {
      // A size must parse and have no negative side, otherwise the manager keeps its earlier
      // initial size.
      if ((ok = ParseSizeValue(value, sz) && sz.cx >= 0 && sz.cy >= 0)) manager.SetInitSize(sz.cx, sz.cy);
    } else if (name == L"caption") {
      if ((ok = ParseRectValue(value, rc))) manager.SetCaptionRect(rc);
    } else if (name == L"sizebox") {
      if ((ok = ParseRectValue(value, rc))) manager.SetSizeBox(rc);
    } else if (name == L"roundcorner") {
      if ((ok = ParseSizeValue(value, sz))) manager.SetRoundCorner(sz.cx, sz.cy);
    } else if (name == L"mininfo") {
      if ((ok = ParseSizeValue(value, sz))) manager.SetMinInfo(sz.cx, sz.cy);
    } else if (name == L"maxinfo") {
      if ((ok = ParseSizeValue(value, sz))) manager.SetMaxInfo(sz.cx, sz.cy);
    } else if (name == L"showshadow") {
      bool on = false;
      if ((ok = ParseBoolValue(value, on))) manager.SetShowShadow(on);
    }
    // Other window settings (colours of a rendering display) change nothing
    // headless.
    if (!ok) {
      detail::DebugLine(L"malformed value \"%s\" for window attribute \"%s\"; kept the previous value",
                        value.GetData(), name.GetData());
    }
  }
}

// A <Font id= name= size= bold= underline= italic= default=> entry. A bad
// value is reported and the entry left out, so controls fall back to the
// default font rather than to half a font.
void ApplyFontEntry(const pugi::xml_node& entry, CPaintManagerUI& manager) {
  int id = 0;
  // Stays at 12 when the entry names no size.
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool is_default = false;
  CDuiString family;
  bool has_id = false;
  for (const pugi::xml_attribute& attr : entry.attributes()) {
    const CDuiString name = Wide(attr.name());
    const CDuiString value = Wide(attr.value());
    bool ok = true;
    if (name == L"id") {
      // has_id takes the parse result as well, so it is true only after a valid id was read.
      ok = has_id = ParseIntValue(value, id);
    } else if (name == L"name") {
      family = value;
      ok = !family.IsEmpty();
    } else if (name == L"size") {
      ok = ParseIntValue(value, size) && size > 0;
    } else if (name == L"bold") {
      ok = ParseBoolValue(value, bold);
    } else if (name == L"underline") {
      ok = ParseBoolValue(value, underline);
    } else if (name == L"italic") {
      ok = ParseBoolValue(value, italic);
    } else if (name == L"default") {
      ok = ParseBoolValue(value, is_default);
    }
    if (!ok) {
      detail::DebugLine(L"malformed value \"%s\" for font attribute \"%s\"; the font is left out",
                        value.GetData(), name.GetData());
      return;
    }
  }
  // Reached when every given attribute was valid but one of the two required ones is absent.
  if (!has_id || family.IsEmpty()) {
    detail::DebugLine(L"font entry without %s; left out", has_id ? L"a name" : L"an id");
    return;
  }
  if (!manager.AddFont(id, family, size, bold, underline, italic)) {
    detail::DebugLine(L"font %d: size %d is out of range; left out", id, size);
    return;
  }
  // Comes after AddFont, so a font the manager refused cannot become the default.
  if (is_default) {
    manager.SetDefaultFont(family, size, bold, underline, italic);
  }
}

// These children of Window are settings, so they are kept out of the list of controls to build.
bool IsWindowSetting(const CDuiString& name) { return name == L"Font" || name == L"Default" || name == L"Image"; }

class TreeBuilder {
 public:
  TreeBuilder(IDialogBuilderCallback* callback, CPaintManagerUI* manager) : callback_(callback), manager_(manager) {}

  CControlUI* Build(const pugi::xml_node& node, int depth) {
    const CDuiString name = Wide(node.name());
    // Top controls have depth 0, so depth 200 is still built and 201 is refused together with
    // everything below it.
    if (depth > kMaxDepth) {
      detail::DebugLine(L"skin element <%s> is nested deeper than %d levels; skipped with its children",
                        name.GetData(), kMaxDepth);
      return nullptr;
    }
    CControlUI* control = detail::CreateKitControl(name);
    // The kit's own names win; the callback is asked only for names the kit does not know.
    if (control == nullptr && callback_ != nullptr) {
      control = callback_->CreateControl(name);
    }
    if (control == nullptr) {
      detail::DebugLine(L"unknown skin element <%s>: no control created; skipped with its children",
                        name.GetData());
      return nullptr;
    }
    control->MarkBuiltFromSkin();
    if (manager_ != nullptr) {
      // Defaults are applied before the element's own attributes, so the latter override them.
      if (LPCTSTR defaults = manager_->GetDefaultAttributeList(name)) {
        control->ApplyAttributeList(defaults);
      }
    }
    for (const pugi::xml_attribute& attr : node.attributes()) {
      control->SetAttribute(Wide(attr.name()), Wide(attr.value()));
    }
    // GetInterface returns an untyped pointer, so a class answering to DUI_CTR_CONTAINER must
    // return it as a CContainerUI pointer for this cast to hold.
    auto* container = static_cast<CContainerUI*>(control->GetInterface(DUI_CTR_CONTAINER));
    for (const pugi::xml_node& child : node.children()) {
      // Comments and text between the elements are nodes too and are skipped.
      if (child.type() != pugi::node_element) {
        continue;
      }
      if (container == nullptr) {
        detail::DebugLine(L"skin element <%s> cannot hold children; <%s> skipped", name.GetData(),
                          Wide(child.name()).GetData());
        continue;
      }
      // Children are complete with their own subtrees before they are added. A null from a failed
      // Build is simply ignored by AddTo.
      AddTo(container, Build(child, depth + 1));
    }
    return control;
  }

  // Adds a built control; one the container refuses is deleted.
  static bool AddTo(CContainerUI* container, CControlUI* control) {
    if (control == nullptr) {
      return false;
    }
    if (container->Add(control)) {
      return true;
    }
    // A refused control has no owner and would leak. If it is the container itself or already one
    // of its children it must live on, because deleting it would leave a dangling pointer.
    if (control != container && container->GetItemIndex(control) < 0) {
      delete control;
    }
    return false;
  }

 private:
  IDialogBuilderCallback* callback_;
  CPaintManagerUI* manager_;
};

}  // namespace

CDialogBuilder::CDialogBuilder() = default;

CDialogBuilder::~CDialogBuilder() = default;

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR type, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
  if (xml.m_lpstr == nullptr) {
    detail::DebugLine(L"cannot build a skin without a file name or markup");
    return nullptr;
  }
  // A resource id is a small number stored in the pointer, so this test must come before the
  // pointer is read as text.
  if (IS_INTRESOURCE(xml.m_lpstr)) {
    detail::DebugLine(L"skin resource %d: skins are read from the skin folder, not from resources",
                      static_cast<int>(reinterpret_cast<ULONG_PTR>(xml.m_lpstr)));
    return nullptr;
  }
  const wchar_t* text = xml.m_lpstr;
  // Leading blanks and a byte order mark are skipped only to see whether markup starts here. A
  // first character of < means markup; anything else is taken as a file name and passed on
  // unchanged.
  while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n' || *text == 0xFEFF) {
    ++text;
  }
  const bool loaded = *text == L'<' ? markup_.Load(text) : markup_.LoadFromFile(xml.m_lpstr);
  if (!loaded) {
    return nullptr;
  }
  return Create(pCallback, pManager, pParent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  // This overload builds from the markup already held in markup_, so it needs a successful load
  // before it.
  callback_ = pCallback;
  auto* document = static_cast<pugi::xml_document*>(markup_.GetDocument());
  const pugi::xml_node root = document != nullptr ? document->document_element() : pugi::xml_node();
  if (!root) {
    detail::DebugLine(L"skin has no root element; nothing built");
    return nullptr;
  }
  // A parent that is not a container counts as no parent below, so only one top control is kept
  // then.
  auto* parent = pParent != nullptr ? static_cast<CContainerUI*>(pParent->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
  if (pParent != nullptr && parent == nullptr) {
    detail::DebugLine(L"skin parent %s \"%s\" is not a container; the controls are returned unparented",
                      pParent->GetClass(), pParent->GetName().GetData());
  }

  // Controls are collected first and built later, so fonts and defaults apply to them even when
  // they stand further down in the markup.
  std::vector<pugi::xml_node> tops;
  if (Wide(root.name()) == L"Window") {
    for (const pugi::xml_node& child : root.children()) {
      if (child.type() != pugi::node_element) {
        continue;
      }
      const CDuiString name = Wide(child.name());
      if (!IsWindowSetting(name)) {
        tops.push_back(child);
      } else if (name == L"Font" && pManager != nullptr) {
        ApplyFontEntry(child, *pManager);
      } else if (name == L"Default" && pManager != nullptr) {
        pManager->AddDefaultAttributeList(Wide(child.attribute("name").value()), Wide(child.attribute("value").value()));
      }
    }
    if (pManager != nullptr) {
      ApplyWindowAttributes(root, *pManager);
    }
  } else {
    // A root other than Window is itself the single control to build.
    tops.push_back(root);
  }

  TreeBuilder builder(pCallback, pManager);
  CControlUI* first = nullptr;
  for (const pugi::xml_node& node : tops) {
    CControlUI* control = builder.Build(node, 0);
    if (control == nullptr) {
      continue;
    }
    if (parent != nullptr) {
      // AddTo has already dealt with a refused control, so it must not be touched again here.
      if (!TreeBuilder::AddTo(parent, control)) {
        continue;
      }
    } else if (first != nullptr) {
      // Without a parent only one control can be returned, and further ones are deleted with their
      // children. The message needs the class name, so it comes before the delete.
      detail::DebugLine(L"skin has more than one root control; <%s> ignored", control->GetClass());
      delete control;
      continue;
    }
    // With a parent all top controls are added, but the first one is returned and stays in the
    // parent's list. Without a parent the caller receives a control that nothing else holds.
    if (first == nullptr) {
      first = control;
    }
  }
  if (first == nullptr) {
    detail::DebugLine(L"skin holds no control that could be built");
  }
  return first;
}

}  // namespace DuiLib
