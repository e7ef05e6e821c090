// Chooses, per icon, where it is shown. The item goes on the bus whenever
// there is a session bus, so that a watcher that starts later (a panel
// restarting, a desktop coming up after the program) still gets it; the
// XEmbed icon stands in only while no watcher has accepted the item.
#include "tray/tray_area.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tray/icon_images.h"
#include "tray/session_bus.h"
#include "tray/status_notifier_item.h"
#include "tray/tray_debug.h"
#include "tray/xembed_icon.h"
#include "win32/utf.h"

namespace win32::gtk {
namespace {

struct Entry {
  HWND hwnd = nullptr;
  UINT id = 0;
  HICON icon = nullptr;
  std::string tip;  // UTF-8.
  bool hidden = false;
  std::vector<PixbufPtr> pictures;
  std::unique_ptr<StatusNotifierItem> item;
  std::unique_ptr<XembedIcon> xembed;
};

std::string ProgramId() {
  const char* name = g_get_prgname();
  gchar* valid = g_utf8_make_valid(name != nullptr && *name != '\0' ? name : "korvel", -1);
  std::string id = valid;
  g_free(valid);
  return id;
}

// The biggest picture: GtkStatusIcon scales it down to the tray's size.
GdkPixbuf* Largest(const std::vector<PixbufPtr>& pictures) {
  return pictures.empty() ? nullptr : pictures.back().get();
}

class GtkTrayArea final : public TrayArea {
 public:
  explicit GtkTrayArea(TrayOptions options) : options_(std::move(options)) {}

  // TrayArea.
  bool Add(const TrayIcon& icon) override {
    if (Find(icon.hwnd, icon.id) != nullptr) return false;
    auto owned = std::make_unique<Entry>();
    Entry* entry = owned.get();
    entry->hwnd = icon.hwnd;
    entry->id = icon.id;
    entry->icon = icon.icon;
    entry->tip = utf::WideToUtf8Lenient(icon.tip);
    entry->hidden = icon.hidden;
    entry->pictures = IconPictures(icon.icon);
    // Listed before anything runs the main loop, so that a Remove reached
    // from inside that loop finds it.
    entries_.push_back(std::move(owned));
    SessionBusConnection connection = options_.connect_bus ? options_.connect_bus() : ConnectToSessionBus();
    std::string bus_problem =
        connection.bus == nullptr ? connection.problem : "no StatusNotifierWatcher on the session bus";
    if (connection.bus != nullptr) {
      entry->item = StatusNotifierItem::Create(connection.bus, icon.hwnd, icon.id, LookOf(icon, entry->pictures),
                                               [entry](bool shown) { StandIn(*entry, !shown); }, &bus_problem);
    }
    // A watcher that comes or goes after the connection was made is heard of
    // through the item's watch of the watcher's name.
    if (entry->item != nullptr &&
        (connection.watcher_present ? *connection.watcher_present : entry->item->WatcherPresent())) {
      return true;
    }
    // Shown while the tray is awaited: a hidden icon is never offered to one.
    std::unique_ptr<XembedIcon> xembed =
        XembedIcon::TrayManagerPresent()
            ? XembedIcon::Create(icon.hwnd, icon.id, Largest(entry->pictures), entry->tip, false)
            : nullptr;
    const bool embedded = xembed != nullptr && xembed->WaitForEmbedding(options_.embed_wait);
    if (!Listed(entry)) return false;  // Removed while the tray was awaited.
    if (embedded) {
      if (icon.hidden) xembed->Update(nullptr, entry->tip, true);
      // A watcher that came meanwhile has the item; one icon is enough.
      if (entry->item == nullptr || !entry->item->registered()) entry->xembed = std::move(xembed);
      return true;
    }
    TrayDebugLine(bus_problem + " and no system tray on the display; the icon \"" + entry->tip +
                  "\" is not shown" + (entry->item != nullptr ? " until a watcher appears" : ""));
    if (entry->item == nullptr) Erase(entry);
    return false;
  }

  bool Modify(const TrayIcon& icon) override {
    Entry* entry = Find(icon.hwnd, icon.id);
    if (entry == nullptr) return false;
    const bool new_icon = icon.icon != entry->icon;
    if (new_icon) {
      entry->icon = icon.icon;
      entry->pictures = IconPictures(icon.icon);
    }
    entry->tip = utf::WideToUtf8Lenient(icon.tip);
    entry->hidden = icon.hidden;
    if (entry->item != nullptr) entry->item->Update(LookOf(icon, entry->pictures));
    if (entry->xembed != nullptr) {
      // Without pictures the old one would stay: an empty icon says the truth.
      GdkPixbuf* picture = Largest(entry->pictures);
      PixbufPtr blank;
      if (new_icon && picture == nullptr) {
        blank.reset(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1));
        gdk_pixbuf_fill(blank.get(), 0);
        picture = blank.get();
      }
      entry->xembed->Update(new_icon ? picture : nullptr, entry->tip, entry->hidden);
    }
    return true;
  }

  bool Remove(HWND hwnd, UINT id) override {
    Entry* entry = Find(hwnd, id);
    if (entry == nullptr) return false;
    Erase(entry);
    return true;
  }

  TrayHost HostOf(HWND hwnd, UINT id) const override {
    const Entry* entry = Find(hwnd, id);
    if (entry == nullptr) return TrayHost::Nowhere;
    if (entry->item != nullptr && entry->item->registered()) return TrayHost::StatusNotifier;
    if (entry->xembed != nullptr && entry->xembed->embedded()) return TrayHost::Xembed;
    return TrayHost::Nowhere;
  }

  std::string BusNameOf(HWND hwnd, UINT id) const override {
    const Entry* entry = Find(hwnd, id);
    return entry != nullptr && entry->item != nullptr ? entry->item->bus_name() : std::string();
  }

  std::optional<RECT> ScreenRectOf(HWND hwnd, UINT id) const override {
    const Entry* entry = Find(hwnd, id);
    if (entry == nullptr || entry->xembed == nullptr) return std::nullopt;
    return entry->xembed->ScreenRect();
  }

 private:
  // The XEmbed icon stands in while no watcher shows the item: dropped when
  // one accepts it, offered to the tray again when that watcher leaves
  // (without waiting: it shows once a tray takes it, if one ever does).
  static void StandIn(Entry& entry, bool needed) {
    if (!needed) {
      entry.xembed.reset();
    } else if (entry.xembed == nullptr) {
      entry.xembed = XembedIcon::Create(entry.hwnd, entry.id, Largest(entry.pictures), entry.tip, entry.hidden);
    }
  }

  ItemLook LookOf(const TrayIcon& icon, const std::vector<PixbufPtr>& pictures) const {
    ItemLook look;
    look.id = ProgramId();
    look.tooltip = utf::WideToUtf8Lenient(icon.tip);
    look.title = look.tooltip.empty() ? look.id : look.tooltip;
    look.passive = icon.hidden;
    for (const PixbufPtr& picture : pictures) look.pixmaps.push_back(ToArgb(picture.get()));
    look.window_id = options_.window_id ? options_.window_id(icon.hwnd) : 0;
    return look;
  }

  Entry* Find(HWND hwnd, UINT id) const {
    for (const auto& entry : entries_) {
      if (entry->hwnd == hwnd && entry->id == id) return entry.get();
    }
    return nullptr;
  }

  bool Listed(const Entry* entry) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& other) { return other.get() == entry; });
  }

  void Erase(const Entry* entry) {
    // Taken out of the list before it is destroyed: destroying GTK and GDBus
    // objects must not find a half-removed entry.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& other) { return other.get() == entry; });
    if (it == entries_.end()) return;
    std::unique_ptr<Entry> doomed = std::move(*it);
    entries_.erase(it);
  }

  TrayOptions options_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace

std::unique_ptr<TrayArea> CreateTrayArea() { return CreateTrayArea(TrayOptions{}); }

std::unique_ptr<TrayArea> CreateTrayArea(TrayOptions options) {
  return std::make_unique<GtkTrayArea>(std::move(options));
}

}  // namespace win32::gtk
