// Activation on Wayland through xdg-activation, on the program's own connection
// to the compositor with an event queue of its own, so that Qt's dispatch never
// sees these objects. Qt's own request names the serial of the user's last
// input, which after a click is the button's release: mutter grants activation
// only on the serial under which the window got the keys, or of a press.
#include "platform/waylandactivation.h"

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <string>
#include <unistd.h>
#include <wayland-client.h>

namespace {

void* NativeResource(const char* name, QWindow* window = nullptr) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return nullptr;
  return window ? native->nativeResourceForWindow(name, window) : native->nativeResourceForIntegration(name);
}

// The surface that has the keys, and the serial it got them under.
struct TKeys {
  wl_surface* Surface = nullptr;
  uint32_t Serial = 0;
};

const wl_keyboard_listener KeysListener = {
    [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); },
    [](void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*) {
      *static_cast<TKeys*>(data) = {surface, serial};
    },
    [](void* data, wl_keyboard*, uint32_t, wl_surface*) { *static_cast<TKeys*>(data) = {}; },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

const xdg_activation_token_v1_listener TokenListener = {
    [](void* data, xdg_activation_token_v1*, const char* token) { *static_cast<std::string*>(data) = token; },
};

} // namespace

struct TWaylandActivation::TConnection {
  wl_display* Display = nullptr;
  wl_event_queue* Queue = nullptr;
  wl_registry* Registry = nullptr;
  xdg_activation_v1* Activation = nullptr;
  wl_seat* Seat = nullptr;

  explicit TConnection(wl_display* display) : Display(display), Queue(wl_display_create_queue(display)) {
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), Queue);
    Registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
          auto& self = *static_cast<TConnection*>(data);
          if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !self.Activation) {
            self.Activation = static_cast<xdg_activation_v1*>(
                wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
          } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self.Seat && version >= 3) {
            // The third version releases a keyboard.
            self.Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 3));
          }
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(Registry, &listener, this);
    wl_display_roundtrip_queue(Display, Queue);
  }
  ~TConnection() {
    if (Activation) xdg_activation_v1_destroy(Activation);
    if (Seat) wl_seat_destroy(Seat);
    wl_registry_destroy(Registry);
    wl_display_flush(Display);
    wl_event_queue_destroy(Queue);
  }

  // A keyboard of its own, made now, is told at once which surface of the
  // program has the keys and under which serial: the one that the compositor
  // takes for the user's own doing.
  TKeys Keys() {
    TKeys keys;
    wl_keyboard* keyboard = wl_seat_get_keyboard(Seat);
    wl_keyboard_add_listener(keyboard, &KeysListener, &keys);
    wl_display_roundtrip_queue(Display, Queue);
    wl_keyboard_release(keyboard);
    return keys;
  }

  std::string Token(const TKeys& keys) {
    std::string token;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(Activation);
    xdg_activation_token_v1_add_listener(request, &TokenListener, &token);
    xdg_activation_token_v1_set_serial(request, keys.Serial, Seat);
    xdg_activation_token_v1_set_surface(request, keys.Surface);
    xdg_activation_token_v1_commit(request);
    wl_display_roundtrip_queue(Display, Queue); // the compositor answers a commit at once
    xdg_activation_token_v1_destroy(request);
    return token;
  }
};

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

TWaylandActivation::TWaylandActivation() {
  if (!OnWayland()) return;
  if (auto* display = static_cast<wl_display*>(NativeResource("wl_display")))
    connection_ = std::make_unique<TConnection>(display);
}

TWaylandActivation::~TWaylandActivation() = default;

bool TWaylandActivation::Offered() const {
  return connection_ && connection_->Activation && connection_->Seat;
}

bool TWaylandActivation::Activate(QWindow& window) {
  if (!Offered()) return false;
  auto* surface = static_cast<wl_surface*>(NativeResource("surface", &window));
  if (!surface) return false;
  const TKeys keys = connection_->Keys();
  if (!keys.Surface) return false;
  const std::string token = connection_->Token(keys);
  if (token.empty()) return false;
  xdg_activation_v1_activate(connection_->Activation, token.c_str(), surface);
  wl_display_flush(connection_->Display);
  return true;
}

void RenewParent(QWindow& window) {
  if (!OnWayland() || !window.transientParent()) return;
  auto* child = static_cast<xdg_toplevel*>(NativeResource("xdg_toplevel", &window));
  auto* parent = static_cast<xdg_toplevel*>(NativeResource("xdg_toplevel", window.transientParent()));
  auto* display = static_cast<wl_display*>(NativeResource("wl_display"));
  if (!child || !parent || !display) return;
  xdg_toplevel_set_parent(child, nullptr);
  xdg_toplevel_set_parent(child, parent);
  wl_display_flush(display);
}
