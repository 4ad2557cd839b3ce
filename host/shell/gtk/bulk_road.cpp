#include "shell/gtk/bulk_road.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lib/command_table.h"
#include "platform/platform.h"
#include "platform/posix/shared_memory.h"
#include "shell/gtk/app_origin.h"
#include "shell/gtk/bulk_gate.h"
#include "shell/gtk/bulk_message.h"
#include "shell/gtk/gobject_owner.h"
#include "shell/gtk/sealed_body.h"

namespace orveli::gtk {

namespace {

// The most one write chunk may carry (the page sends 8 MiB).
constexpr size_t kBodyLimit = 256u << 20;

struct Answer {
  guint32 status = 200;
  std::string text;
  int fd = -1;  // raw bytes, when >= 0; closed with the answer unless it was sent
  Answer(guint32 status, std::string text, int fd) : status(status), text(std::move(text)), fd(fd) {}
  Answer(Answer&& other) noexcept : status(other.status), text(std::move(other.text)), fd(std::exchange(other.fd, -1)) {}
  Answer& operator=(Answer&&) = delete;
  ~Answer() {
    if (fd >= 0) close(fd);
  }
};

// A raw answer, whole, in a sealed memory file, made by the worker that ran the command: a
// file read's bytes are moved into it by the system where it can, else read through a buffer.
Answer raw_answer(BridgeReply& reply) {
  platform::SharedWriter writer;
  writer.append(reply.body.data(), reply.body.size());
  if (reply.rest) {
    bool ended = false;
    {
      platform::FileHandle into(writer.end_descriptor());
      struct Borrowed {
        platform::FileHandle& handle;
        ~Borrowed() { handle.release(); }  // the writer keeps its descriptor
      } borrowed{into};
      while (std::optional<size_t> moved = reply.rest->move_into(into, size_t(1) << 30)) {
        if (*moved == 0) {
          ended = true;
          break;
        }
        writer.added(*moved);
      }
    }
    if (!ended) {
      std::vector<char> buffer(1 << 20);
      while (size_t got = reply.rest->read(buffer.data(), buffer.size())) writer.append(buffer.data(), got);
    }
  }
  return Answer(200, {}, writer.seal());
}

Answer answer_of(BridgeReply reply) {
  if (reply.status != 200) return Answer{guint32(reply.status), std::move(reply.body), -1};
  if (reply.content_type.rfind("application/octet-stream", 0) != 0) return Answer{200, std::move(reply.body), -1};
  try {
    return raw_answer(reply);
  } catch (const CommandFailure& failure) {
    return Answer{400, failure.what(), -1};
  } catch (const std::exception& error) {
    return Answer{400, std::string("The answer could not be handed to the page: ") + error.what(), -1};
  }
}

void send_answer(WebKitUserMessage* message, Answer answer) {
  GVariant* parameters = g_variant_new("(usb)", answer.status, answer.text.c_str(), answer.fd >= 0);
  WebKitUserMessage* reply = nullptr;
  if (answer.fd >= 0) {
    int fd = std::exchange(answer.fd, -1);
    g_autoptr(GUnixFDList) fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
    reply = webkit_user_message_new_with_fd_list(kBulkMessage, parameters, fds);
  } else {
    reply = webkit_user_message_new(kBulkMessage, parameters);
  }
  webkit_user_message_send_reply(message, reply);  // takes the floating reply
}

void refuse(WebKitUserMessage* message, const std::string& text) { send_answer(message, Answer{403, text, -1}); }

// The write's tag, from its percent-encoded arguments ("" when there is none to read: the
// bridge then refuses the chunk itself).
std::string write_tag(const std::string& qz) {
  auto decoded = percent_decode(qz);
  if (!decoded) return "";
  Json args = Json::parse(*decoded, nullptr, false);
  if (!args.is_object()) return "";
  auto tag = args.find("tag");
  return tag != args.end() && tag->is_string() ? tag->get<std::string>() : "";
}

}  // namespace

BulkRoad::BulkRoad(Bridge& bridge, MainThreadQueue& queue, bool trace)
    : bridge_(bridge), queue_(queue), trace_(trace), main_thread_(std::this_thread::get_id()) {}

bool BulkRoad::load_extension(WebKitWebContext* context) {
  g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr);
  if (!program) return false;
  g_autofree char* folder = g_path_get_dirname(program);
  g_autofree char* extensions = g_build_filename(folder, kExtensionFolder, nullptr);
  g_autofree char* module = g_build_filename(extensions, kExtensionFile, nullptr);
  if (!g_file_test(module, G_FILE_TEST_IS_REGULAR)) return false;
  webkit_web_context_set_web_extensions_directory(context, extensions);
  return true;
}

void BulkRoad::set_web_view(WebKitWebView* view) {
  if (view && view != view_) g_signal_connect(view, "user-message-received", G_CALLBACK(&BulkRoad::on_message), this);
  view_ = view;
}

gboolean BulkRoad::on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  auto* self = static_cast<BulkRoad*>(data);
  if (g_strcmp0(webkit_user_message_get_name(message), kBulkMessage) != 0) return FALSE;
  self->take(view, message);
  return TRUE;
}

void BulkRoad::take(WebKitWebView* view, WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  int count = fds ? g_unix_fd_list_get_length(fds) : 0;
  const char *name = "", *args = "", *qz = "";
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)")))
    g_variant_get(parameters, "(&s&s&s)", &name, &args, &qz);
  // The shell's own view showing its own page, as for the scheme: the road serves no other.
  if (!bulk_road_admits(view_ && view == view_, webkit_web_view_get_uri(view), name, count)) {
    refuse(message, "Refused");
    return;
  }
  if (trace_) {
    std::fprintf(stderr, "command %s (bulk road)\n", name);
    std::fflush(stderr);
  }
  BridgeRequest request{name, args, qz};
  request.unread_answer = true;
  if (count == 1) {
    std::string why;
    request.held = SealedBody::take(g_unix_fd_list_get(fds, 0, nullptr), kBodyLimit, why);
    if (!request.held) {
      send_answer(message, Answer{400, why, -1});
      return;
    }
  }
  std::string tag = request.command == "fs_write" ? write_tag(request.qz_header) : "";
  if (tag.empty()) {
    start(message, std::move(request), tag);
    return;
  }
  // The chunks of one write land in the order they came, one at a time: the next may
  // travel while this one is written.
  auto held = std::make_shared<Owned<WebKitUserMessage>>(Owned<WebKitUserMessage>::add_ref(message));
  auto chunk = std::make_shared<BridgeRequest>(std::move(request));
  bool queued = writes_.submit(tag, [this, held, chunk, tag] { start(held->get(), std::move(*chunk), tag); });
  if (!queued) send_answer(message, Answer{400, "Too many chunks of one write at once", -1});
}

void BulkRoad::start(WebKitUserMessage* message, BridgeRequest request, std::string tag) {
  auto pending = std::make_shared<Owned<WebKitUserMessage>>(Owned<WebKitUserMessage>::add_ref(message));
  // The reply may come from a worker after this object is gone: the finish runs only through
  // the queue, which drops it once the window has closed.
  bridge_.handle(std::move(request), [this, queue = &queue_, main = main_thread_, pending, tag](BridgeReply reply) {
    auto answer = std::make_shared<Answer>(answer_of(std::move(reply)));
    auto finish = [this, pending, answer, tag]() {
      send_answer(pending->get(), std::move(*answer));
      if (!tag.empty()) writes_.finished(tag);
    };
    if (std::this_thread::get_id() == main) finish();
    else queue->post(std::move(finish));
  });
}

}  // namespace orveli::gtk
