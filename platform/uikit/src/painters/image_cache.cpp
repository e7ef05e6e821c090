/*
 * Turns image paths into decoded Cairo surfaces and keeps every result, including failures, in one
 * map behind a mutex. On a miss, Decode reads the file into memory and runs Cairo's PNG reader
 * over the bytes. The lock is held meanwhile, so a path is never decoded twice at once, but other
 * lookups wait.
 */
#include "painters/image_cache.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <win32/file_read.h>
#include <win32/paths.h>

#include "debug_log.h"

namespace DuiLib::painters {

namespace {

// The bound the paint manager applies when it looks a file up.
constexpr std::size_t kMaxImageFileBytes = 32u << 20;

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct Cache {
  std::mutex mutex;
  std::map<std::wstring, SurfacePtr> images;  // null: the file was reported and is skipped
};

// The language makes the first initialization of a local static safe across threads.
Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Holds a reference, so the bytes must outlive the stream; `at` never passes their size.
struct ByteStream {
  const std::string& bytes;
  std::size_t at = 0;
};

cairo_status_t ReadFromBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* stream = static_cast<ByteStream*>(closure);
  // Gives all the requested bytes or none, so a truncated file ends in a read error.
  if (stream->bytes.size() - stream->at < length) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(data, stream->bytes.data() + stream->at, length);
  stream->at += length;
  return CAIRO_STATUS_SUCCESS;
}

SurfacePtr Decode(const CDuiString& path) {
  const std::optional<std::string> posix = win32::ToPosixPath(path.str());
  if (!posix) {
    detail::DebugLine(L"image file \"%s\" cannot be drawn: not a path of this machine", path.GetData());
    return nullptr;
  }
  const win32::FileContents contents = win32::ReadRegularFile(*posix, kMaxImageFileBytes);
  if (!contents.ok()) {
    detail::DebugLine(L"image file \"%s\" cannot be drawn: %S", path.GetData(), contents.problem.c_str());
    return nullptr;
  }
  ByteStream stream{contents.bytes};
  // Decoding finishes within this call, so the surface does not depend on `contents` afterwards.
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(&ReadFromBytes, &stream));
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    detail::DebugLine(L"image file \"%s\" cannot be drawn: not a readable PNG image (%S)", path.GetData(),
                      cairo_status_to_string(status));
    return nullptr;
  }
  return surface;
}

}  // namespace

cairo_surface_t* DecodedImage(const CDuiString& path) {
  if (path.IsEmpty()) {
    return nullptr;
  }
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // The key is the path's exact text; two spellings of one file are decoded separately.
  auto found = cache.images.find(path.str());
  if (found != cache.images.end()) {
    return found->second.get();
  }
  SurfacePtr surface = Decode(path);
  // Taken before the move empties `surface`. It stays valid as the map grows, because the map owns
  // the surface by pointer.
  cairo_surface_t* result = surface.get();
  cache.images.emplace(path.str(), std::move(surface));
  return result;
}

}  // namespace DuiLib::painters
