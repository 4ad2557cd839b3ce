// The page's side of the desktop window's bulk road, loaded by WebKit into the web process.
// It gives the page of orveli://app (its main frame only) one function,
//
//   window.__orveliBulk(name, args, qz, body?) -> Promise<Uint8Array | string>
//
// which carries a command to the shell as a WebKit user message. A body travels as a sealed
// memory file, and a raw answer comes back as one, handed to the page as a Uint8Array over
// that file, mapped (see engine_memory.h): the bytes cross between the processes in one
// piece, instead of in the custom scheme's 8 KiB pieces, and are not copied on this side.
// A refusal or failure rejects with the shell's sentence as it is. The shell decides what
// the road may carry; this side only moves bytes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/posix/shared_memory.h"
#include "shell/gtk/app_origin.h"
#include "shell/gtk/bulk_message.h"
#include "shell/gtk/extension/engine_memory.h"

namespace {

using orveli::gtk::kBulkMessage;

struct PageRef {
  WebKitWebExtension* extension;
  guint64 page_id;
};

// One call waiting for the shell's reply.
struct PendingCall {
  JSCContext* context;
  JSCValue* resolve;
  JSCValue* reject;
};

void settle(PendingCall* call, bool ok, JSCValue* value) {
  JSCValue* result = jsc_value_function_call(ok ? call->resolve : call->reject, JSC_TYPE_VALUE, value, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(value);
  g_object_unref(call->resolve);
  g_object_unref(call->reject);
  g_object_unref(call->context);
  delete call;
}

void fail(PendingCall* call, const std::string& text) { settle(call, false, jsc_value_new_string(call->context, text.c_str())); }

// A mapping of an answer's memory file, given back when the engine frees the buffer over it.
struct Mapping {
  void* data;
  size_t size;
};

void release_mapping(gpointer held) {
  auto* mapping = static_cast<Mapping*>(held);
  orveli::gtk::release_engine_memory(mapping->data, mapping->size);
  delete mapping;
}

// The answer's memory file as a Uint8Array over the file itself, mapped into the engine's
// memory: no byte is copied and no memory new to this process is touched (on some machines
// a fresh page costs more than copying it). A write into the array changes this process's
// copy of that page alone. The shell seals the file, so it cannot be cut short under the
// mapping. Where the engine gives no memory for it, the bytes are read into a new array.
JSCValue* bytes_of(JSCContext* context, int fd, std::string& why) {
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  constexpr int kNeeded = F_SEAL_SHRINK | F_SEAL_WRITE;
  int seals = fcntl(fd, F_GET_SEALS);
  struct stat info{};
  if (seals < 0 || (seals & kNeeded) != kNeeded || fstat(fd, &info) != 0 || info.st_size < 0) {
    why = "the bytes did not come in sealed shared memory";
    return nullptr;
  }
  size_t size = size_t(info.st_size);
  if (void* data = orveli::gtk::map_into_engine_memory(fd, size)) {
    g_autoptr(JSCValue) buffer =
        jsc_value_new_array_buffer(context, data, size, release_mapping, new Mapping{data, size});
    JSCValue* array = buffer ? jsc_value_new_typed_array_with_buffer(buffer, JSC_TYPED_ARRAY_UINT8, 0, -1) : nullptr;
    if (array && !jsc_context_get_exception(context)) return array;
    jsc_context_clear_exception(context);
    if (array) g_object_unref(array);
    why = "the bytes could not be handed to the page";
    return nullptr;
  }
  JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
  if (!array || jsc_context_get_exception(context)) {
    jsc_context_clear_exception(context);
    if (array) g_object_unref(array);
    why = "not enough memory for " + std::to_string(size) + " bytes";
    return nullptr;
  }
  gsize length = 0;
  char* into = static_cast<char*>(jsc_value_typed_array_get_data(array, &length));
  // Large pages where the system gives them on request: a fresh page costs the same to get
  // whatever its size, and on some machines it is most of a read's time.
  constexpr uintptr_t kLarge = 2u << 20;
  uintptr_t from = (reinterpret_cast<uintptr_t>(into) + kLarge - 1) & ~(kLarge - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(into) + size) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  for (size_t done = 0; done < size;) {
    ssize_t got = pread(fd, into + done, size - done, off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      why = got < 0 ? std::strerror(errno) : "the bytes ended early";
      g_object_unref(array);
      return nullptr;
    }
    done += size_t(got);
  }
  return array;
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<PendingCall*>(data);
  g_autoptr(GError) error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    fail(call, std::string("Cannot reach the host: ") + (error ? error->message : "no reply"));
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  guint32 status = 0;
  const char* text = "";
  gboolean binary = FALSE;
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(usb)"))) {
    g_object_unref(reply);
    fail(call, "The host's answer could not be read");
    return;
  }
  g_variant_get(parameters, "(u&sb)", &status, &text, &binary);
  if (status != 200) {
    fail(call, text);
  } else if (!binary) {
    settle(call, true, jsc_value_new_string(call->context, text));
  } else {
    GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
    int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
    std::string why = "no bytes came with it";
    JSCValue* buffer = fd >= 0 ? bytes_of(call->context, fd, why) : nullptr;
    if (buffer) settle(call, true, buffer);
    else fail(call, "The host's answer could not be read: " + why);
  }
  g_object_unref(reply);
}

// The bytes of a typed array, a DataView-less view or an ArrayBuffer; false for anything else.
bool body_bytes(JSCValue* value, const void*& data, size_t& size) {
  if (jsc_value_is_typed_array(value)) {
    gsize length = 0;
    data = jsc_value_typed_array_get_data(value, &length);
    size = jsc_value_typed_array_get_size(value);
    return true;
  }
  if (jsc_value_is_array_buffer(value)) {
    gsize length = 0;
    data = jsc_value_array_buffer_get_data(value, &length);
    size = length;
    return true;
  }
  return false;
}

JSCValue* bulk_call(GPtrArray* arguments, gpointer data) {
  auto* ref = static_cast<PageRef*>(data);
  JSCContext* context = jsc_context_get_current();
  struct Executor {
    JSCValue* resolve = nullptr;
    JSCValue* reject = nullptr;
  } executor;
  JSCValue* promise = jsc_value_new_promise(
      context,
      [](JSCValue* resolve, JSCValue* reject, gpointer target) {
        auto* held = static_cast<Executor*>(target);
        held->resolve = JSC_VALUE(g_object_ref(resolve));
        held->reject = JSC_VALUE(g_object_ref(reject));
      },
      &executor);
  if (!executor.resolve) return promise;
  auto* call = new PendingCall{JSC_CONTEXT(g_object_ref(context)), executor.resolve, executor.reject};

  auto text_at = [arguments](guint index) -> std::string {
    if (index >= arguments->len) return "";
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(arguments, index));
    if (!jsc_value_is_string(value)) return "";
    g_autofree char* text = jsc_value_to_string(value);
    return text ? text : "";
  };
  std::string name = text_at(0), args = text_at(1), qz = text_at(2);
  WebKitWebPage* page = webkit_web_extension_get_page(ref->extension, ref->page_id);
  if (name.empty() || !page) {
    fail(call, "The host is not available");
    return promise;
  }
  g_autoptr(GUnixFDList) fds = nullptr;
  if (arguments->len > 3) {
    auto* body = static_cast<JSCValue*>(g_ptr_array_index(arguments, 3));
    const void* bytes = nullptr;
    size_t size = 0;
    if (!jsc_value_is_undefined(body) && !jsc_value_is_null(body)) {
      if (!body_bytes(body, bytes, size)) {
        fail(call, "The body must be bytes");
        return promise;
      }
      int fd = orveli::platform::sealed_copy(bytes, size);
      if (fd < 0) {
        fail(call, std::string("Cannot hand the bytes to the host: ") + std::strerror(errno));
        return promise;
      }
      fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
    }
  }
  GVariant* parameters = g_variant_new("(sss)", name.c_str(), args.c_str(), qz.c_str());
  WebKitUserMessage* message = fds ? webkit_user_message_new_with_fd_list(kBulkMessage, parameters, fds)
                                   : webkit_user_message_new(kBulkMessage, parameters);
  webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call);
  return promise;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
  // The program's own page alone, never a frame inside it.
  if (!webkit_frame_is_main_frame(frame)) return;
  const char* uri = webkit_frame_get_uri(frame);
  if (!uri || !orveli::gtk::is_app_uri(uri)) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* ref = new PageRef{WEBKIT_WEB_EXTENSION(data), webkit_web_page_get_id(page)};
  g_autoptr(JSCValue) function = jsc_value_new_function_variadic(
      context, "__orveliBulk", G_CALLBACK(bulk_call), ref, [](gpointer held) { delete static_cast<PageRef*>(held); },
      JSC_TYPE_VALUE);
  g_autoptr(JSCValue) global = jsc_context_get_global_object(context);
  // Neither writable nor configurable: a script of the page cannot put another in its place.
  jsc_value_object_define_property_data(global, "__orveliBulk", JSCValuePropertyFlags(0), function);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   extension);
}
