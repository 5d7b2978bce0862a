#include "shell/bridge.h"

#include <sodium.h>

#include <cstdio>
#include <exception>

#include "package/package_context.h"
#include "shell/bridge_answer.h"
#include "shell/bridge_script.h"
#include "shell/guard.h"
#include "shell/main_loop.h"

namespace shell {

std::string make_run_key() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

Bridge::Bridge(WebKitUserContentManager* manager, WebKitWebView* view, std::string window_label,
               std::unique_ptr<CommandRouter> router, const std::string& run_key)
    : m_manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      m_view(view),
      m_window_label(std::move(window_label)),
      m_router(std::move(router)) {
  const std::string script = bridge_script(run_key);
  g_autoptr(WebKitUserScript) user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(m_manager, user_script);

  const std::string name(kBridgeHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(m_manager, name.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + name;
  m_handler_id = g_signal_connect(m_manager, signal.c_str(), G_CALLBACK(&Bridge::on_message), this);
}

Bridge::~Bridge() {
  // Disconnect first so no message arrives while the rest is torn down.
  g_signal_handler_disconnect(m_manager, m_handler_id);
  withdraw_startup_documents();
  const std::string name(kBridgeHandlerName);
  webkit_user_content_manager_unregister_script_message_handler(m_manager, name.c_str());
  g_object_unref(m_manager);
}

void Bridge::offer_startup_documents(const std::string& documents_json) {
  expect_main_thread("bridge start-up documents");
  withdraw_startup_documents();
  // JSON is a JavaScript expression, so the array lands in the page without a parse step of
  // its own; the property can be deleted once the page has taken the documents.
  const std::string script =
      "Object.defineProperty(window, '__quillmereStartupDocuments', "
      "{ value: " +
      documents_json + ", writable: true, configurable: true, enumerable: false });\n";
  m_startup_documents =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(m_manager, m_startup_documents);
  // The view is held until the script is withdrawn, so the handler can always be disconnected.
  m_load_view = WEBKIT_WEB_VIEW(g_object_ref(m_view));
  m_load_changed_id =
      g_signal_connect(m_load_view, "load-changed", G_CALLBACK(&Bridge::on_load_changed), this);
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // The script ran when the document was made; later loads must not see the same texts again.
  if (event == WEBKIT_LOAD_FINISHED)
    guard_entry("load-changed", [&] { static_cast<Bridge*>(self)->withdraw_startup_documents(); });
}

void Bridge::withdraw_startup_documents() {
  if (m_load_view) {
    g_signal_handler_disconnect(m_load_view, m_load_changed_id);
    g_object_unref(m_load_view);
    m_load_view = nullptr;
    m_load_changed_id = 0;
  }
  if (!m_startup_documents) return;
  webkit_user_content_manager_remove_script(m_manager, m_startup_documents);
  webkit_user_script_unref(m_startup_documents);
  m_startup_documents = nullptr;
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self) {
  // The router answers every failure of a command itself; what is left is a failure before the
  // call could be routed, answered here.
  const bool routed = guard_entry_or("bridge", false, [&] {
    static_cast<Bridge*>(self)->handle(message, reply);
    return true;
  });
  if (!routed) webkit_script_message_reply_return_error_message(reply, "the call failed");
  return TRUE;
}

namespace {

bool is_local_page(const char* uri) {
  std::string_view u = uri ? uri : "";
  const std::string origin = std::string(package::kAssetOrigin) + "/";
  return u.substr(0, origin.size()) == origin;
}

}  // namespace

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  expect_main_thread("bridge call");
  g_autofree char* text = jsc_value_to_json(message, 0);
  Json parsed = Json::parse(text ? text : "null", nullptr, false);
  if (!m_router->has_run_key(parsed)) return;

  // The answer may come from any thread and later than this call; WebKit's reply and the script
  // context are kept alive until then and only touched on the main loop.
  auto* reply_ref = webkit_script_message_reply_ref(reply);
  auto* context_ref = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  auto deliver = [reply_ref, context_ref](const CommandResult& result) {
    run_on_main_loop([reply_ref, context_ref, answer = bridge_answer(result)] {
      expect_main_thread("bridge reply");
      if (answer.ok) {
        // The answer travels as JSON text and the page parses it: WebKit's own conversion of
        // objects between its processes does not keep their members in order.
        g_autoptr(JSCValue) value = jsc_value_new_string(context_ref, answer.text.c_str());
        webkit_script_message_reply_return_value(reply_ref, value);
      } else {
        webkit_script_message_reply_return_error_message(reply_ref, answer.text.c_str());
      }
      webkit_script_message_reply_unref(reply_ref);
      g_object_unref(context_ref);
    });
  };

  std::string command =
      parsed.is_object() && parsed.contains("command") && parsed["command"].is_string()
          ? parsed["command"].get<std::string>()
          : std::string();
  package::CallOrigin origin{m_window_label, is_local_page(webkit_web_view_get_uri(m_view))};
  m_router->route(parsed, origin, Reply(command, deliver));
}

}  // namespace shell
