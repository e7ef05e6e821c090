/*
 * Copies the root window of the X display pixel by pixel into a cairo image and writes it as a
 * PNG. The folder is found from the running executable: /b/bin/test gives /b/gui-screenshots.
 */
#include "screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <filesystem>

namespace korvel::testing {

std::string ScreenshotPath(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const fs::path folder = exe.parent_path().parent_path() / "gui-screenshots";
  // A folder that is there already is no error.
  fs::create_directories(folder, error);
  return error ? "" : (folder / (name + ".png")).string();
}

std::string SaveScreenshot(const std::string& name) {
  const std::string path = ScreenshotPath(name);
  if (path.empty()) return "";
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return "";
  const int width = DisplayWidth(dpy, DefaultScreen(dpy));
  const int height = DisplayHeight(dpy, DefaultScreen(dpy));
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  std::string written;
  if (image != nullptr) {
    // RGB24 keeps a pixel in 32 bits with the top byte unused, hence the 24-bit mask below.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      // The stride is in bytes and may include padding, so the row is found before the cast.
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    // Cairo has to be told that its pixels were written directly before it reads them again.
    cairo_surface_mark_dirty(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS) written = path;
    cairo_surface_destroy(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(dpy);
  return written;
}

}  // namespace korvel::testing
