// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/nsm/nsm_link.h"

#include <lo/lo.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <set>

namespace sidpanel {

namespace {

// The protocol's version this program speaks.
constexpr int kApiMajor = 1;
constexpr int kApiMinor = 2;

// The numeric addresses a host name stands for, to tell the manager's messages from others'.
std::set<std::string> Addresses(const char* host) {
  // Every form the host resolves to is kept, as text without duplicates. An empty set means the
  // name did not resolve, and ConnectNsm then refuses the URL.
  std::set<std::string> found;
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (host == nullptr || ::getaddrinfo(host, nullptr, &hints, &list) != 0) return found;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    char text[NI_MAXHOST];
    // NI_NUMERICHOST gives the address as digits instead of a looked-up name, so Handle can
    // compare it as a string with a sender's host. An address that cannot be turned into text is
    // skipped.
    if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) ==
        0) {
      found.insert(text);
    }
  }
  ::freeaddrinfo(list);
  return found;
}

// Gives argument i as a string, or an empty one when the message is too short or the argument is
// not of OSC type s, so callers need no check of their own. With types "sis", index 1 gives an
// empty string and index 2 the text.
std::string Text(lo_arg** argv, const char* types, int i, int argc) {
  if (i >= argc || types[i] != 's') return {};
  // liblo packs its arguments as the wire has them, so an argument need not be aligned for the
  // union it is typed as: read it as the bytes it is.
  return reinterpret_cast<const char*>(argv[i]);
}

// Owns the liblo server and the manager's address from construction on. Incoming messages run from
// Received through Handle into received_, and only while Take drives the server, so no other
// thread touches the queue.
class NsmLink final : public SessionLink {
 public:
  NsmLink(lo_server server, lo_address manager, std::string port, std::set<std::string> hosts)
      : server_(server), manager_(manager), port_(std::move(port)), hosts_(std::move(hosts)) {
    // A null path and null types match every message, so the sorting is left to Handle. The server
    // keeps this pointer, so the object must not move.
    lo_server_add_method(server_, nullptr, nullptr, &NsmLink::Received, this);
  }
  ~NsmLink() override {
    lo_address_free(manager_);
    lo_server_free(server_);
  }
  // A copy would free the server and the address twice.
  NsmLink(const NsmLink&) = delete;
  NsmLink& operator=(const NsmLink&) = delete;

  // The lone colon is an empty capability list: none of the protocol's optional abilities is
  // offered.
  void Announce(const SessionAnnouncement& a) override {
    // The replies go out from the socket the manager's messages come to, which is how the
    // manager knows this client.
    lo_send_from(manager_, server_, LO_TT_IMMEDIATE, "/nsm/server/announce", "sssiii",
                 a.appName.c_str(), ":", a.executable.c_str(), kApiMajor, kApiMinor, a.pid);
  }
  int WakeFd() const override { return lo_server_get_socket_fd(server_); }
  std::vector<SessionMessage> Take() override {
    // With a timeout of 0 the call returns at once. Each round hands waiting messages to Received,
    // until nothing is left.
    while (lo_server_recv_noblock(server_, 0) > 0) {
    }
    std::vector<SessionMessage> taken;
    // The swap leaves received_ empty, so each message is handed out once.
    taken.swap(received_);
    return taken;
  }
  void Reply(const std::string& what, const std::string& message) override {
    const std::string path = "/nsm/client/" + what;
    lo_send_from(manager_, server_, LO_TT_IMMEDIATE, "/reply", "ss", path.c_str(), message.c_str());
  }
  void Fail(const std::string& what, const std::string& message) override {
    const std::string path = "/nsm/client/" + what;
    // -1: the protocol's general error.
    lo_send_from(manager_, server_, LO_TT_IMMEDIATE, "/error", "sis", path.c_str(), -1,
                 message.c_str());
  }

 private:
  // liblo takes a plain function pointer, hence the static method with the object as user data.
  // Returning 0 tells liblo the message is dealt with, even when Handle dropped it.
  static int Received(const char* path, const char* types, lo_arg** argv, int argc,
                      lo_message message, void* self) {
    static_cast<NsmLink*>(self)->Handle(path, types, argv, argc, message);
    return 0;
  }

  void Handle(const char* path, const char* types, lo_arg** argv, int argc, lo_message message) {
    const lo_address from = lo_message_get_source(message);
    if (from == nullptr) return;
    const char* port = lo_address_get_port(from);
    const char* host = lo_address_get_hostname(from);
    // Port and host must both match. hosts_ holds all addresses of the name, as the manager may
    // answer from another one than the first.
    if (port == nullptr || host == nullptr || port_ != port || hosts_.count(host) == 0) return;
    const std::string p = path;
    SessionMessage m;
    // Only the count is checked here. A path that is no string arrives empty, and Join answers
    // that with a failure.
    if (p == "/nsm/client/open" && argc >= 3) {
      m.kind = SessionMessage::Kind::kOpen;
      m.path = Text(argv, types, 0, argc);
      m.name = Text(argv, types, 1, argc);
      m.clientId = Text(argv, types, 2, argc);
    } else if (p == "/nsm/client/save") {
      m.kind = SessionMessage::Kind::kSave;
    } else if (p == "/reply" && Text(argv, types, 0, argc) == "/nsm/server/announce") {
      // The first argument of a reply names the message it answers; replies to anything else are
      // dropped.
      m.kind = SessionMessage::Kind::kWelcome;
      m.text = Text(argv, types, 1, argc);
    } else if (p == "/error" && Text(argv, types, 0, argc) == "/nsm/server/announce") {
      m.kind = SessionMessage::Kind::kRefused;
      // An error carries its numeric code at index 1, so the words are at 2, not at 1 as in a
      // reply.
      m.text = Text(argv, types, 2, argc);
    } else {
      return;
    }
    received_.push_back(std::move(m));
  }

  lo_server server_;
  lo_address manager_;
  std::string port_;
  std::set<std::string> hosts_;
  std::vector<SessionMessage> received_;
};

// Swallows liblo's own error reports for the server; ConnectNsm reports a failure to open it
// through `error`.
void Quiet(int, const char*, const char*) {}

}  // namespace

std::unique_ptr<SessionLink> ConnectNsm(const std::string& url, std::string& error) {
  char* protocol = lo_url_get_protocol(url.c_str());
  const bool udp = protocol != nullptr && std::strcmp(protocol, "udp") == 0;
  std::free(protocol);
  if (!udp) {
    error = "NSM_URL '" + url + "' is no OSC address over UDP (osc.udp://HOST:PORT/)";
    return nullptr;
  }
  lo_address manager = lo_address_new_from_url(url.c_str());
  char* host = lo_url_get_hostname(url.c_str());
  char* port = lo_url_get_port(url.c_str());
  std::set<std::string> hosts = Addresses(host);
  const std::string portText = port != nullptr ? port : "";
  // liblo allocates these strings for the caller to free; portText and hosts are copies and stay
  // valid.
  std::free(host);
  std::free(port);
  if (manager == nullptr || hosts.empty() || portText.empty()) {
    if (manager != nullptr) lo_address_free(manager);
    error = "NSM_URL '" + url + "' names no host and port that can be reached";
    return nullptr;
  }
  // Any free port of our own: the manager learns it from the announcement.
  lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, &Quiet);
  if (server == nullptr) {
    // Until the link is made, the address belongs to this function, so a failure from here on has
    // to free it.
    lo_address_free(manager);
    error = "no UDP socket for the session manager";
    return nullptr;
  }
  return std::make_unique<NsmLink>(server, manager, portText, std::move(hosts));
}

}  // namespace sidpanel
